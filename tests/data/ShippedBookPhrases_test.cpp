// The phrases of the shipped word books as a teacher reads them: a few of each
// word, each meaning once; their Chinese plain, with no markup a reader takes
// for part of the meaning. (The phrases the rules leave out, a form of another
// word's or a specialist's term, are the PhraseRules cases of the content test.)
#include "ShippedBookLines.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The most phrases an entry shows.
constexpr int maxPhrases = 4;
// The most meanings a phrase's Chinese shows, and the longest a meaning is
// (its brackets left out) before it explains rather than translates.
constexpr qsizetype maxMeanings = 3;
constexpr qsizetype maxMeaningChars = 14;

// The meanings of a phrase's Chinese: split at commas and semicolons outside
// brackets ("（在海滨，游泳池等玩的）大充气球" is one).
QStringList meaningsOf(const QString &gloss)
{
    QStringList out;
    QString current;
    int depth = 0;
    for (const QChar ch : gloss) {
        if (ch == u'（' || ch == u'(')
            ++depth;
        else if ((ch == u'）' || ch == u')') && depth > 0)
            --depth;
        if (depth == 0 && (ch == u'，' || ch == u',' || ch == u'；' || ch == u';')) {
            out << current;
            current.clear();
            continue;
        }
        current += ch;
    }
    out << current;
    return out;
}

// Every phrase's Chinese is plain Chinese: no word class in front of it
// ("fringe benefit" n. 额外福利), no label of register or field ("<语法>从句",
// "<美>小溪流的水", "[体]保龄瓶"), no second reading in square brackets
// ("情报通[公]报"), no explanation after a colon, no English ("参见：elementary
// school"), every bracket closed ("then again" …，（引出另外情况), one kind of
// ellipsis ("与….和解"); a few short meanings, none said twice.
TEST(ShippedBookPhrases, APhraseGlossIsPlainChinese)
{
    if (!allShippedBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    static const QRegularExpression wordClass(
        QStringLiteral("^(?:n|v|vt|vi|adj|adv|prep|conj|pron|abbr|interj|num|art)\\.\\s"));
    static const QRegularExpression markup(
        QStringLiteral("[<>‹›〈〉\\[\\]【】〔〕：:]|[A-Za-z]{2,}|…\\.|\\.{2,}|。{2,}"));
    static const QRegularExpression bracketed(QStringLiteral("（[^（）]*）|\\([^()]*\\)"));
    int phrases = 0;
    for (const ShippedLine &entry : shippedLines()) {
        for (const QString &gloss : fieldTexts(entry.content, Field::PhraseChinese)) {
            ++phrases;
            const std::string where = entry.bookId.toStdString() + " / " + entry.headWord.toStdString() + ": "
                + gloss.toStdString();
            EXPECT_FALSE(wordClass.match(gloss).hasMatch()) << where;
            EXPECT_FALSE(markup.match(gloss).hasMatch()) << where;
            EXPECT_EQ(gloss.count(u'（'), gloss.count(u'）')) << where;
            EXPECT_EQ(gloss.count(u'('), gloss.count(u')')) << where;
            const QStringList meanings = meaningsOf(gloss);
            EXPECT_LE(meanings.size(), maxMeanings) << where;
            EXPECT_EQ(QSet<QString>(meanings.begin(), meanings.end()).size(), meanings.size()) << where;
            for (const QString &meaning : meanings) {
                EXPECT_FALSE(meaning.trimmed().isEmpty()) << where;
                EXPECT_LE(QString(meaning).remove(bracketed).size(), maxMeaningChars) << where;
            }
        }
    }
    EXPECT_GT(phrases, 10000);
}

// An entry shows a few phrases, no two with one Chinese ("tool case", "tool
// chest", "tool kit" 工具箱), and each begins with the head word as written.
TEST(ShippedBookPhrases, AnEntryShowsAFewPhrasesEachMeaningOnce)
{
    if (!allShippedBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    int entries = 0;
    for (const ShippedLine &entry : shippedLines()) {
        const QStringList phrases = fieldTexts(entry.content, Field::Phrase);
        if (phrases.isEmpty())
            continue;
        ++entries;
        const std::string where = entry.bookId.toStdString() + " / " + entry.headWord.toStdString();
        EXPECT_LE(phrases.size(), maxPhrases) << where;
        const QStringList glosses = fieldTexts(entry.content, Field::PhraseChinese);
        EXPECT_EQ(QSet<QString>(glosses.begin(), glosses.end()).size(), glosses.size())
            << where << ": " << glosses.join(u" | ").toStdString();
        for (const QString &phrase : phrases)
            EXPECT_TRUE(phrase.toLower().startsWith(entry.headWord.toLower() + u' '))
                << where << ": " << phrase.toStdString();
    }
    EXPECT_GT(entries, 10000);
}

// The markup the teachers read as part of a phrase's meaning is gone and the
// meaning stays.
TEST(ShippedBookPhrases, TheMarkupTeachersFoundIsGoneAndTheMeaningStays)
{
    if (!allShippedBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    expectMended(
        {
            {"CET6_3", "fringe", "n. 额外福利", "额外福利"},
            {"CET6_3", "subordinate", "<语法>", "从句"},
            {"CET6_3", "reconcile", "与….和解", "与…和解"},
            {"primary_school", "information", "情报通[公]报", ""},
            {"KaoYan_2", "roof", "n. 上腭", "上腭"},
            {"GRE_2", "beam", "v. 微笑", "微笑"},
            {"IELTS_2", "branch", "<美>", ""},
            {"middle_school", "hire", "贳", "出租，受雇"},
            {"CET4_3", "apartment", "<美>", "公寓"},
        },
        [](const ShippedLine &line) { return fieldTexts(line.content, Field::PhraseChinese).join(u'\n'); });
}

} // namespace
