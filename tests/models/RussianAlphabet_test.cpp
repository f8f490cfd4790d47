/*
 * Checks the 33-letter table that russianAlphabet() returns. The first test checks the order, the
 * grouping by type and the required fields of every letter. The second pins several rows exactly,
 * and the third checks the school names of selected consonants.
 */
#include "models/RussianAlphabet.h"

#include <gtest/gtest.h>

// byType joins each type's capitals in alphabet order. 10 vowels, 21 consonants and 2 signs make
// up all 33 letters.
TEST(RussianAlphabet, ThirtyThreeLettersInOrderByType)
{
    const QList<RussianLetter> &letters = russianAlphabet();
    ASSERT_EQ(letters.size(), 33);
    QString uppers;
    QHash<QString, QString> byType;
    for (const RussianLetter &letter : letters) {
        uppers += letter.upper;
        byType[letter.type] += letter.upper;
        // lower must be upper's lowercase form, and the example word must contain it.
        EXPECT_EQ(letter.lower, letter.upper.toLower());
        EXPECT_FALSE(letter.name.isEmpty());
        EXPECT_FALSE(letter.sound.isEmpty());
        EXPECT_FALSE(letter.ipa.isEmpty());
        EXPECT_TRUE(letter.example.contains(letter.lower)) << letter.example.toStdString();
        EXPECT_FALSE(letter.exampleTranslit.isEmpty());
        EXPECT_FALSE(letter.meaning.isEmpty());
    }
    EXPECT_EQ(uppers, QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"));
    EXPECT_EQ(byType.value(QStringLiteral("vowel")), QStringLiteral("АЕЁИОУЫЭЮЯ"));
    EXPECT_EQ(byType.value(QStringLiteral("consonant")), QStringLiteral("БВГДЖЗЙКЛМНПРСТФХЦЧШЩ"));
    EXPECT_EQ(byType.value(QStringLiteral("sign")), QStringLiteral("ЪЬ"));
    EXPECT_EQ(byType.size(), 3);
}

TEST(RussianAlphabet, QuotedRowsStayAsGiven)
{
    const QList<RussianLetter> &letters = russianAlphabet();
    // Indices 27 and 29 are the hard and soft signs. The hard sign has no IPA and uses the dash.
    const RussianLetter &a = letters[0];
    EXPECT_EQ(a.name, QStringLiteral("а"));
    EXPECT_EQ(a.sound, QStringLiteral("ah (like fAther)"));
    EXPECT_EQ(a.ipa, QStringLiteral("/a/"));
    EXPECT_EQ(a.example, QStringLiteral("мама"));
    EXPECT_EQ(a.exampleTranslit, QStringLiteral("mama"));
    EXPECT_EQ(a.meaning, QStringLiteral("妈妈"));
    EXPECT_EQ(letters[1].name, QStringLiteral("бэ"));
    EXPECT_EQ(letters[1].example, QStringLiteral("банан"));
    EXPECT_EQ(letters[27].upper, QStringLiteral("Ъ"));
    EXPECT_EQ(letters[27].name, QStringLiteral("твёрдый знак"));
    EXPECT_EQ(letters[27].ipa, QStringLiteral("—"));
    EXPECT_EQ(letters[29].upper, QStringLiteral("Ь"));
    EXPECT_EQ(letters[29].ipa, QStringLiteral("◌ʲ"));
    // The soft sign is an apostrophe in every transliteration.
    EXPECT_EQ(letters[29].exampleTranslit, QStringLiteral("sol'"));
}

TEST(RussianAlphabet, ConsonantNamesAreTheUsualOnes)
{
    // The names a Russian school teaches; Ч is "че", not "чэ", unlike its neighbour Ц.
    const QHash<QString, QString> expected{
        {QStringLiteral("Б"), QStringLiteral("бэ")},  {QStringLiteral("Ж"), QStringLiteral("жэ")},
        {QStringLiteral("Ц"), QStringLiteral("цэ")},  {QStringLiteral("Ч"), QStringLiteral("че")},
        {QStringLiteral("Ш"), QStringLiteral("ша")},  {QStringLiteral("Щ"), QStringLiteral("ща")},
        {QStringLiteral("Л"), QStringLiteral("эль")}, {QStringLiteral("Й"), QStringLiteral("и краткое")},
    };
    // checked confirms that every expected letter was found, not just that the found ones matched.
    int checked = 0;
    for (const RussianLetter &letter : russianAlphabet()) {
        const auto it = expected.constFind(letter.upper);
        if (it == expected.constEnd())
            continue;
        EXPECT_EQ(letter.name, *it) << letter.upper.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, expected.size());
}
