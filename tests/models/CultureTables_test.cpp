/*
 * Checks the culture timeline and the quiz bank: the era count, order, names, colors and icons;
 * the entry count per era; the shape of every entry; and that each of the 25 questions has four
 * distinct options and an answer index inside them.
 */
#include "models/CultureTables.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(CultureTablesTest, SixErasWithTheirEntryCountsInOrder)
{
    const QList<CultureEra> &eras = cultureTimeline();
    ASSERT_EQ(eras.size(), 6);
    const QStringList names{
        QStringLiteral("古希腊文明"), QStringLiteral("古罗马时期"),         QStringLiteral("中世纪"),
        QStringLiteral("文艺复兴"),   QStringLiteral("启蒙时代与工业革命"), QStringLiteral("20世纪至今")};
    // The per-era counts add up to the 24 entries checked after the loop: 4+3+4+4+4+5.
    const QList<int> counts{4, 3, 4, 4, 4, 5};
    const QList<QRgb> colors{0xFF3B82F6, 0xFFEF4444, 0xFF8B5CF6, 0xFFF59E0B, 0xFF22C55E, 0xFFEC4899};
    int total = 0;
    for (int i = 0; i < eras.size(); ++i) {
        EXPECT_EQ(eras[i].name, names[i]);
        EXPECT_EQ(eras[i].entries.size(), counts[i]) << i;
        EXPECT_EQ(eras[i].color, colors[i]) << i;
        EXPECT_FALSE(eras[i].icon.isEmpty());
        total += int(eras[i].entries.size());
    }
    EXPECT_EQ(total, 24);
    EXPECT_EQ(eras[0].icon, QStringLiteral("account_balance"));
    EXPECT_EQ(eras[1].icon, QStringLiteral("shield"));
    EXPECT_EQ(eras[4].icon, QStringLiteral("lightbulb"));
}

TEST(CultureTablesTest, TheFirstEntryIsAthenianDemocracy)
{
    const CultureEntry &first = cultureTimeline().first().entries.first();
    EXPECT_EQ(first.title, QStringLiteral("雅典民主制度"));
    EXPECT_EQ(first.subtitle, QStringLiteral("Democracy — 西方民主的摇篮"));
    EXPECT_EQ(first.keywords,
              (QStringList{QStringLiteral("democracy"), QStringLiteral("citizen"), QStringLiteral("assembly"),
                           QStringLiteral("vote"), QStringLiteral("jury")}));
}

TEST(CultureTablesTest, EveryEntryHasItsShape)
{
    for (const CultureEra &era : cultureTimeline()) {
        for (const CultureEntry &entry : era.entries) {
            // SCOPED_TRACE adds the entry title to any failure inside this scope.
            SCOPED_TRACE(entry.title.toStdString());
            EXPECT_FALSE(entry.title.isEmpty());
            EXPECT_TRUE(entry.subtitle.contains(QStringLiteral(" — ")));
            // Detail lengths are QString sizes, in UTF-16 units, between 80 and 150 inclusive.
            EXPECT_GE(entry.detail.size(), 80);
            EXPECT_LE(entry.detail.size(), 150);
            ASSERT_EQ(entry.keywords.size(), 5);
            for (const QString &keyword : entry.keywords)
                EXPECT_FALSE(keyword.isEmpty());
        }
    }
}

TEST(CultureTablesTest, TwentyFiveQuestionsWithFourOptionsAndAValidAnswer)
{
    const QList<CultureQuestion> &bank = cultureQuizBank();
    ASSERT_EQ(bank.size(), 25);
    QSet<QString> texts;
    for (const CultureQuestion &q : bank) {
        SCOPED_TRACE(q.question.toStdString());
        EXPECT_EQ(q.options.size(), 4);
        // The answer index must be from 0 to 3, a position among the four options.
        EXPECT_GE(q.answerIndex, 0);
        EXPECT_LT(q.answerIndex, 4);
        EXPECT_FALSE(q.explanation.isEmpty());
        // Building a set from the options collapses duplicates, so a size of 4 means no option
        // repeats within a question.
        EXPECT_EQ(QSet<QString>(q.options.cbegin(), q.options.cend()).size(), 4);
        texts.insert(q.question);
    }
    // A set of 25 question texts means no question appears twice in the bank.
    EXPECT_EQ(texts.size(), 25);
    const CultureQuestion &rose = bank.first();
    EXPECT_EQ(rose.question, QStringLiteral("英国的国花是什么？"));
    EXPECT_EQ(rose.options,
              (QStringList{QStringLiteral("百合"), QStringLiteral("玫瑰"), QStringLiteral("郁金香"),
                           QStringLiteral("薰衣草")}));
    EXPECT_EQ(rose.answerIndex, 1);
    EXPECT_EQ(rose.explanation, QStringLiteral("玫瑰是英格兰的传统象征，源自15世纪的玫瑰战争。"));
}

} // namespace
