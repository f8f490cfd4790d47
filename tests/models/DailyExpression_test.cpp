/*
 * Checks the daily-expression table against a local table of expected shapes: each entry's phrase,
 * its group labels, and the number of expressions in each group, in order. It also checks that the
 * intros end with a colon, that expression texts and notes are non-blank, and that no text repeats
 * within one entry.
 */
#include "models/DailyExpression.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

struct EntryShape
{
    const char *phrase;
    // Each pair holds a group label and the number of expressions that group must have.
    QList<QPair<QString, int>> groups;
};

const QList<EntryShape> &shapes()
{
    // Built once, on the first call, and reused by every test.
    static const QList<EntryShape> table{
        {"你可以走了",
         {{"中性 / 一般允许", 6},
          {"结束对话 / 委婉让人走", 4},
          {"不耐烦 / 逐客令 / 冷淡", 5},
          {"愤怒 / 粗暴 / 让人滚", 5},
          {"上级对下级 / 正式解散", 2},
          {"玩笑 / 轻松语气", 3},
          {"分手 / 情感决绝", 3}}},
        {"随便你", {{"真正让对方选择", 4}, {"无所谓 / 不在乎", 5}, {"赌气 / 生气", 4}}},
        {"加油", {{"比赛 / 体育", 5}, {"考试 / 面试", 5}, {"日常鼓励", 5}, {"告别时", 2}}},
        {"辛苦了", {{"对同事 / 工作场合", 6}, {"朋友帮忙后", 3}, {"长辈 / 服务人员", 3}}},
        {"算了", {{"放弃争论", 4}, {"不想做了", 4}, {"妥协 / 让步", 3}}},
        {"不好意思", {{"轻微道歉", 4}, {"打扰 / 插话", 4}, {"婉拒 / 客气", 3}, {"尴尬 / 过意不去", 3}}},
    };
    return table;
}

} // namespace

TEST(DailyExpression, EntriesGroupsAndSizesFollowTheTable)
{
    const QList<DailyExpressionEntry> &entries = dailyExpressions();
    ASSERT_EQ(entries.size(), shapes().size());
    int groups = 0;
    int expressions = 0;
    for (int i = 0; i < entries.size(); ++i) {
        const DailyExpressionEntry &entry = entries[i];
        const EntryShape &shape = shapes()[i];
        SCOPED_TRACE(shape.phrase);
        EXPECT_EQ(entry.phrase, QString::fromUtf8(shape.phrase));
        // Accepts either a full-width or an ASCII colon.
        EXPECT_TRUE(entry.intro.endsWith(QChar(u'：')) || entry.intro.endsWith(QLatin1Char(':')));
        ASSERT_EQ(entry.groups.size(), shape.groups.size());
        for (int g = 0; g < entry.groups.size(); ++g) {
            EXPECT_EQ(entry.groups[g].label, shape.groups[g].first);
            EXPECT_EQ(entry.groups[g].items.size(), shape.groups[g].second) << shape.groups[g].first.toStdString();
            for (const Expression &expression : entry.groups[g].items) {
                EXPECT_FALSE(expression.text.trimmed().isEmpty());
                // trimmed() makes a text or note of only whitespace count as empty.
                EXPECT_FALSE(expression.note.trimmed().isEmpty()) << expression.text.toStdString();
            }
        }
        groups += entry.groups.size();
        for (const ExpressionGroup &group : entry.groups)
            expressions += group.items.size();
    }
    // The group counts per entry are 7+3+4+3+3+4 = 24, and the expression counts over all groups
    // add up to 95.
    EXPECT_EQ(groups, 24);
    EXPECT_EQ(expressions, 95);
}

TEST(DailyExpression, FirstExpressionIsTheQuotedOne)
{
    const Expression &first = dailyExpressions()[0].groups[0].items[0];
    EXPECT_EQ(first.text, QStringLiteral("You can go now."));
    EXPECT_EQ(first.note, QStringLiteral("最常用的直译，不带感情色彩"));
}

TEST(DailyExpression, NoExpressionRepeatsWithinAnEntry)
{
    for (const DailyExpressionEntry &entry : dailyExpressions()) {
        // The seen set restarts for each entry, so the same text may appear in two different
        // entries.
        QSet<QString> seen;
        for (const ExpressionGroup &group : entry.groups) {
            for (const Expression &expression : group.items) {
                EXPECT_FALSE(seen.contains(expression.text)) << expression.text.toStdString();
                seen.insert(expression.text);
            }
        }
    }
}
