/*
 * Checks the static SleepText helpers against fixed tables, with no setup. The parameterised
 * suites pass one struct per row into a TEST_P and compare the result with the expected UTF-8
 * text, so a new case is one more Values entry.
 */
#include "providers/sleepmode/SleepText.h"

#include "support/ParamName.h"

#include <gtest/gtest.h>

namespace {

// One row of the formatTime table: a count of seconds and the exact text it must produce.
struct TimeCase
{
    const char *name;
    int seconds;
    const char *shown;
};

class FormatTime : public ::testing::TestWithParam<TimeCase>
{
};

// Below an hour only minutes and seconds are shown, and from an hour on the hours too, each part
// two digits: 247 is 4 min 7 s, so 04:07, while 3661 gives 01:01:01.
TEST_P(FormatTime, PadsEachPart)
{
    EXPECT_EQ(SleepText::formatTime(GetParam().seconds), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(SleepText, FormatTime,
                         ::testing::Values(TimeCase{"OneHour", 3600, "01:00:00"},
                                           TimeCase{"FifteenMinutes", 900, "15:00"},
                                           TimeCase{"FourMinutesSeven", 247, "04:07"}, TimeCase{"Zero", 0, "00:00"},
                                           TimeCase{"HourMinuteSecond", 3661, "01:01:01"},
                                           TimeCase{"JustUnderAnHour", 3599, "59:59"}),
                         ParamName{});

struct DefinitionCase
{
    const char *name;
    const char *text;
    const char *read;
};

class ExtractDefinition : public ::testing::TestWithParam<DefinitionCase>
{
};

// Only a bracketed tag at the very start is removed, together with the blanks after it. A later
// tag or a second tag stays, and a text that is only a tag and blanks ends up empty.
TEST_P(ExtractDefinition, DropsOnlyALeadingTag)
{
    EXPECT_EQ(SleepText::extractDefinition(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().read));
}

INSTANTIATE_TEST_SUITE_P(SleepText, ExtractDefinition,
                         ::testing::Values(DefinitionCase{"LeadingTagAndBlanks", "[医] 心脏", "心脏"},
                                           DefinitionCase{"LeadingTagWithoutBlank", "[计]程序", "程序"},
                                           DefinitionCase{"TagLaterInTheText", "n. 苹果 [植]", "n. 苹果 [植]"},
                                           DefinitionCase{"OnlyTheFirstTag", "[a] [b] 词", "[b] 词"},
                                           DefinitionCase{"Empty", "", ""}, DefinitionCase{"OnlyATag", "[n.]  ", ""},
                                           DefinitionCase{"NoTag", "v. 跑", "v. 跑"}),
                         ParamName{});

TEST(SleepText, BookNamesComeFromTheTableOrTheKeyItself)
{
    // Two different keys map to the same display name, so the table does not give one name per
    // key.
    EXPECT_EQ(SleepText::getBookDisplayName(QStringLiteral("__new_words__")), QStringLiteral("生词本"));
    EXPECT_EQ(SleepText::getBookDisplayName(QStringLiteral("wordbook")), QStringLiteral("生词本"));
    EXPECT_EQ(SleepText::getBookDisplayName(QStringLiteral("__mastered__")), QStringLiteral("熟记本"));
    EXPECT_EQ(SleepText::getBookDisplayName(QStringLiteral("__review__")), QStringLiteral("复习本"));
    EXPECT_EQ(SleepText::getBookDisplayName(QStringLiteral("CET4_3")), QStringLiteral("四级词库"));
    EXPECT_EQ(SleepText::getBookDisplayName(QStringLiteral("high_school")), QStringLiteral("高中英语"));
    // The shipped books without a card go by their catalogue names.
    EXPECT_EQ(SleepText::getBookDisplayName(QStringLiteral("common_supplement")), QStringLiteral("常用词汇补充"));
    EXPECT_EQ(SleepText::getBookDisplayName(QStringLiteral("proper_nouns")), QStringLiteral("专有名词"));
    EXPECT_EQ(SleepText::getBookDisplayName(QStringLiteral("all_slang")), QStringLiteral("美剧俚语大全"));
    // The lookup is case-sensitive: the lower-case form of a known key is not found, and the key
    // itself comes back unchanged.
    EXPECT_EQ(SleepText::getBookDisplayName(QStringLiteral("cet4_3")), QStringLiteral("cet4_3"));
}

TEST(SleepText, StatsLineEndsInTheTimeLeftOrTheEndlessMark)
{
    // 892 seconds are 14 minutes 52 seconds, shown after the played and total counts. With the
    // endless flag set, the endless mark replaces the time whatever seconds are passed.
    EXPECT_EQ(SleepText::statsLine(3, 120, false, 892), QStringLiteral("已播 3 个 | 共 120 个 | 剩余14:52"));
    EXPECT_EQ(SleepText::statsLine(0, 5, true, 0), QStringLiteral("已播 0 个 | 共 5 个 | 无限循环"));
}

TEST(SleepText, TheGapGrowsAfterTheTenthItem)
{
    // The gap is 800 for items up to and including the tenth, and 1300 from the eleventh on.
    EXPECT_EQ(SleepText::gapAfter(1), 800);
    EXPECT_EQ(SleepText::gapAfter(10), 800);
    EXPECT_EQ(SleepText::gapAfter(11), 1300);
}

} // namespace
