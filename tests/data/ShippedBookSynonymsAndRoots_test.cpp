// The synonyms and the root notes of the shipped word books as a teacher
// reads them: a synonym is another word, not the head word or a synonym
// before it in its British or American spelling or written open, closed or
// hyphenated ("colour" of "color", "organise" of "organize", "by-product" of
// "byproduct", "emphasize, emphasise"), nor an abbreviation ("lb" of
// "pound", "US" of "America"); a root note names its roots and affixes as a
// learner writes them, without the numbers ECDICT tells homographs apart
// with ("in-1", "-al2", "sent1"), its root first and its parts in the
// word's order.
#include "ShippedBookLines.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A word's spellings reduced to one: British -ise/-isation/-yse, -our,
// -tre, -ogue, a doubled l before an ending, the digraphs ae and oe, -ence,
// and the blanks and hyphens of a compound.
QString spellingKey(const QString &word)
{
    static const struct
    {
        QRegularExpression pattern;
        QString replacement;
    } folds[] = {
        {QRegularExpression(QStringLiteral("[\\s-]+")), QString()},
        {QRegularExpression(QStringLiteral("is(ation|ations|e|ed|es|ing|er|ers)$")), QStringLiteral("iz\\1")},
        {QRegularExpression(QStringLiteral("yse$")), QStringLiteral("yze")},
        {QRegularExpression(QStringLiteral("(?<=[a-z])our(?=(?:s|ed|ing|able|ably|ite|ites|er|ers|ful|less|al)?$)")),
         QStringLiteral("or")},
        {QRegularExpression(QStringLiteral("(?<=[a-z])tre(s?)$")), QStringLiteral("ter\\1")},
        {QRegularExpression(QStringLiteral("ogue$")), QStringLiteral("og")},
        {QRegularExpression(QStringLiteral("ll(?=(?:ed|ing|er|ers|or|ors|ment|ments)?$)")), QStringLiteral("l")},
        {QRegularExpression(QStringLiteral("^ae|(?<=[a-z])ae")), QStringLiteral("e")},
        {QRegularExpression(QStringLiteral("(?<=[a-z])oe|^oe")), QStringLiteral("e")},
        {QRegularExpression(QStringLiteral("ence$")), QStringLiteral("ense")},
    };
    QString key = word.toLower();
    for (const auto &fold : folds)
        key.replace(fold.pattern, fold.replacement);
    return key;
}

bool sameWordSpelled(const QString &other, const QString &word)
{
    return other.toLower() != word.toLower() && spellingKey(other) == spellingKey(word);
}

struct SpellingPair
{
    const char *a;
    const char *b;
    bool same;
};

class SpellingVariants : public testing::TestWithParam<SpellingPair>
{
};

// The rule the test below reads the books by tells spellings of one word
// from different words.
TEST_P(SpellingVariants, AreTheSameWordOnlyWhenSpelledDifferently)
{
    const SpellingPair &pair = GetParam();
    EXPECT_EQ(sameWordSpelled(QString::fromUtf8(pair.a), QString::fromUtf8(pair.b)), pair.same)
        << pair.a << " / " << pair.b;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SpellingVariants,
    testing::Values(SpellingPair{"colour", "color", true}, SpellingPair{"organise", "organize", true},
                    SpellingPair{"civilisation", "civilization", true}, SpellingPair{"analyse", "analyze", true},
                    SpellingPair{"centre", "center", true}, SpellingPair{"catalogue", "catalog", true},
                    SpellingPair{"traveller", "traveler", true}, SpellingPair{"counsellor", "counselor", true},
                    SpellingPair{"enrol", "enroll", true}, SpellingPair{"diarrhoea", "diarrhea", true},
                    SpellingPair{"aesthetic", "esthetic", true}, SpellingPair{"licence", "license", true},
                    SpellingPair{"by-product", "byproduct", true}, SpellingPair{"life style", "lifestyle", true},
                    SpellingPair{"favourite", "favorite", true}, SpellingPair{"color", "color", false},
                    SpellingPair{"pour", "pore", false}, SpellingPair{"metre", "meteor", false},
                    SpellingPair{"wise", "wide", false}, SpellingPair{"hall", "hale", false},
                    SpellingPair{"fence", "fend", false}, SpellingPair{"moment", "mo", false},
                    SpellingPair{"advertisement", "ad", false}));

// A word written without a vowel ("kg", "tv") or in capitals ("US").
bool isAbbreviation(const QString &word)
{
    static const QRegularExpression vowel(QStringLiteral("[aeiouy]"), QRegularExpression::CaseInsensitiveOption);
    for (const QString &part : word.split(u' ', Qt::SkipEmptyParts)) {
        if (!vowel.match(part).hasMatch())
            return true;
    }
    return word.size() > 1 && word == word.toUpper() && word != word.toLower();
}

TEST(SpellingVariants, AbbreviationsAreWrittenWithoutAVowelOrInCapitals)
{
    for (const char *word : {"lb", "ft", "kg", "tv", "US", "TV"})
        EXPECT_TRUE(isAbbreviation(QString::fromUtf8(word))) << word;
    for (const char *word : {"rhythm", "dry", "pound", "America", "a", "shopping centre"})
        EXPECT_FALSE(isAbbreviation(QString::fromUtf8(word))) << word;
}

// Across every book: no synonym is its head word, or a synonym before it in
// the same group, in another spelling (343 and 47 of them before: "colour" of
// "color", "realise" of "realize", "workforce" of "work force"; "emphasize,
// emphasise"), and none is an abbreviation beside a head word that is not one
// (19 before: "lb" of "pound", "ft" of "foot", "US" of "America").
TEST(ShippedBookSynonymsEverywhere, EverySynonymIsAnotherWordWrittenOut)
{
    if (!allShippedBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    int synonyms = 0;
    for (const ShippedLine &entry : shippedLines()) {
        const std::string where = entry.bookId.toStdString() + " " + entry.headWord.toStdString() + ": ";
        for (const QJsonValue &group :
             entry.content.value(QStringLiteral("syno")).toObject().value(QStringLiteral("synos")).toArray()) {
            QStringList before{entry.headWord};
            for (const QJsonValue &value : group.toObject().value(QStringLiteral("hwds")).toArray()) {
                const QString synonym = value.toObject().value(QStringLiteral("w")).toString();
                ++synonyms;
                for (const QString &other : before)
                    EXPECT_FALSE(sameWordSpelled(synonym, other))
                        << where << other.toStdString() << " / " << synonym.toStdString();
                EXPECT_FALSE(isAbbreviation(synonym) && !isAbbreviation(entry.headWord))
                    << where << synonym.toStdString();
                before << synonym;
            }
        }
    }
    EXPECT_GT(synonyms, 10000);
}

// The root note of an entry ("remMethod": "前缀 in-：in, into, on（Latin）；
// 词根 spect：look"), each of its parts.
QStringList rootNoteParts(const QJsonObject &body)
{
    const QString note = body.value(QStringLiteral("remMethod")).toObject().value(QStringLiteral("val")).toString();
    return note.split(u'；', Qt::SkipEmptyParts);
}

// Calls `visit` with every entry of `word` in the books; returns how many.
int forEachEntryOf(const char *word, const std::function<void(const ShippedLine &)> &visit)
{
    int held = 0;
    for (const ShippedLine &entry : shippedLines()) {
        if (entry.headWord != QLatin1String(word))
            continue;
        ++held;
        visit(entry);
    }
    return held;
}

// Across every book: no root or affix of a root note keeps ECDICT's number
// ("前缀 in-1", "后缀 -al2, -ial, -ual", "词根 cad, cas, cid2": 3,276 entries
// before), and every note names its kind, the spellings and their meaning.
TEST(ShippedBookRootNotes, NameTheRootsWithoutHomographNumbers)
{
    if (!allShippedBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    static const QRegularExpression part(QStringLiteral("^(前缀|后缀|词根) ([^：]+)：(.+)$"));
    static const QRegularExpression number(QStringLiteral("[A-Za-z\\-]\\d+(?=\\s*(?:,|\\)|$))"));
    int notes = 0;
    for (const ShippedLine &entry : shippedLines()) {
        for (const QString &text : rootNoteParts(entry.content)) {
            ++notes;
            const QRegularExpressionMatch m = part.match(text);
            ASSERT_TRUE(m.hasMatch()) << entry.bookId.toStdString() << " " << entry.headWord.toStdString() << ": "
                                      << text.toStdString();
            EXPECT_FALSE(number.match(m.captured(2)).hasMatch())
                << entry.bookId.toStdString() << " " << entry.headWord.toStdString() << ": " << text.toStdString();
        }
    }
    EXPECT_GT(notes, 10000);
}

// Across every book: a root note names a prefix before a root and a root
// before a suffix, as the word spells them ("disposal" showed "后缀 -al；
// 词根 pos"), and a word with a root of its own shows it rather than two
// affixes ("illusion" showed -ion and il- without lud, lus).
TEST(ShippedBookRootNotes, NameTheRootFirstAndThePartsInTheWordsOrder)
{
    if (!allShippedBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    const QStringList kinds{QStringLiteral("前缀"), QStringLiteral("词根"), QStringLiteral("后缀")};
    int notes = 0;
    for (const ShippedLine &entry : shippedLines()) {
        qsizetype last = 0;
        for (const QString &text : rootNoteParts(entry.content)) {
            ++notes;
            const qsizetype kind = kinds.indexOf(text.section(u' ', 0, 0));
            EXPECT_GE(kind, last) << entry.bookId.toStdString() << " " << entry.headWord.toStdString() << ": "
                                  << text.toStdString();
            last = kind;
        }
    }
    EXPECT_GT(notes, 10000);
    const struct
    {
        const char *word;
        const char *root;
    } cases[] = {{"illusion", "词根 lud, lus："}, {"aggregation", "词根 greg："}, {"annotate", "词根 not："}};
    for (const auto &c : cases) {
        const int held = forEachEntryOf(c.word, [&c](const ShippedLine &entry) {
            const QString note = rootNoteParts(entry.content).join(u'；');
            EXPECT_TRUE(note.contains(QString::fromUtf8(c.root)))
                << entry.bookId.toStdString() << " " << c.word << ": " << note.toStdString();
        });
        EXPECT_GT(held, 0) << c.word;
    }
}

// Roots a word only looks like, by GCIDE's etymology: "errand" is AS.
// aerende (message), not Latin errare; "ferry" AS. ferian; "axle" AS. eaxl;
// "dismal" perhaps OF. disme (tithe), not malus; "miniature" It. miniatura
// from miniare (to paint with minium), not minor.
TEST(ShippedBookRootNotes, NameNoRootTheWordDoesNotComeFrom)
{
    if (!allShippedBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    const struct
    {
        const char *word;
        const char *root;
    } cases[] = {{"errand", "词根 err："},
                 {"ferry", "词根 fer, lat, -late："},
                 {"axle", "词根 ax："},
                 {"dismal", "词根 mal, male："},
                 {"miniature", "词根 min："}};
    for (const auto &c : cases) {
        const int held = forEachEntryOf(c.word, [&c](const ShippedLine &entry) {
            for (const QString &part : rootNoteParts(entry.content))
                EXPECT_FALSE(part.startsWith(QString::fromUtf8(c.root)))
                    << entry.bookId.toStdString() << " " << c.word << ": " << part.toStdString();
        });
        EXPECT_GT(held, 0) << c.word;
    }
}

} // namespace
