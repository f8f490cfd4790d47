/*
 * Checks the fixed Russian lesson data: 16 phrases in a set order with transliteration and Chinese
 * and English glosses, and the numbers 0 to 10 with their words and transliteration.
 */
#include "providers/russian/RussianLessons.h"

#include <gtest/gtest.h>

// Every phrase must have all three texts. The transliteration must use only ASCII characters,
// which allows the apostrophe used for the soft sign.
TEST(RussianLessons, SixteenPhrasesInOrder)
{
    const QStringList order{"Привет",       "Доброе утро",   "Добрый день",  "Добрый вечер", "Спасибо",   "Пожалуйста",
                            "Да",           "Нет",           "Извините",     "До свидания",  "Как дела?", "Хорошо",
                            "Я тебя люблю", "Меня зовут...", "Я не понимаю", "Сколько?"};
    const QList<RussianPhrase> &phrases = RussianLessons::phrases();
    ASSERT_EQ(phrases.size(), order.size());
    for (int i = 0; i < phrases.size(); ++i) {
        EXPECT_EQ(phrases[i].ru, order[i]);
        EXPECT_FALSE(phrases[i].translit.isEmpty());
        EXPECT_FALSE(phrases[i].cn.isEmpty());
        EXPECT_FALSE(phrases[i].en.isEmpty());
        // Latin letters only (and the apostrophe of the soft sign).
        for (const QChar c : phrases[i].translit)
            EXPECT_TRUE(c.unicode() < 0x80) << phrases[i].translit.toStdString();
    }
    EXPECT_EQ(phrases[0].translit, QStringLiteral("Privet"));
    EXPECT_EQ(phrases[0].cn, QStringLiteral("你好"));
    EXPECT_EQ(phrases[0].en, QStringLiteral("Hello"));
}

// Each num field is the decimal string of its index. The transliteration keeps the apostrophe, as
// in "nol'".
TEST(RussianLessons, NumbersZeroToTen)
{
    const QStringList words{"ноль",  "один", "два",    "три",    "четыре", "пять",
                            "шесть", "семь", "восемь", "девять", "десять"};
    const QList<RussianNumber> &numbers = RussianLessons::numbers();
    ASSERT_EQ(numbers.size(), 11);
    for (int i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(numbers[i].num, QString::number(i));
        EXPECT_EQ(numbers[i].ru, words[i]);
        EXPECT_FALSE(numbers[i].translit.isEmpty());
    }
    EXPECT_EQ(numbers[0].translit, QStringLiteral("nol'"));
}
