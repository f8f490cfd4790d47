/*
 * Checks the JSON records of the vocabulary test and of the study plan: the word bank with its
 * levels and words, per-level results, the overall result, and the overclaim rule. A table-driven
 * test feeds text to one decoder per case and expects it either to decode or to throw
 * JsonRecordError. This pins down which keys are required, which are optional, and which JSON
 * types each one takes. Further tests cover defaults for absent optional keys and fractional
 * numbers cut toward zero. They also cover the key order of written text, createdAt read back
 * through epoch milliseconds into local time, and the 35 percent threshold of isOverclaimed.
 */
#include "models/VocabTest.h"
#include "support/ParamName.h"
#include "support/ScopedTimeZone.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Parses a test literal. A parse failure is reported as a non-fatal expectation and the empty
// object from QJsonDocument::object() is returned, so the caller still runs.
QJsonObject vocabJson(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

// Which decoder a case feeds.
enum class Record { Bank, Level, Word, LevelResult, Result, Plan };

// Runs the chosen decoder and discards its record, because the table test cares only whether it
// throws.
void decode(Record record, const QJsonObject &json)
{
    switch (record) {
    case Record::Bank:
        VocabBank::fromJson(json);
        break;
    case Record::Level:
        VocabLevel::fromJson(json);
        break;
    case Record::Word:
        VocabBankWord::fromJson(json);
        break;
    case Record::LevelResult:
        LevelResult::fromJson(json);
        break;
    case Record::Result:
        VocabTestResult::fromJson(json);
        break;
    case Record::Plan:
        StudyPlan::fromJson(json);
        break;
    }
}

struct DecodeCase
{
    const char *name;
    Record record;
    const char *json;
    // True when the text must decode, false when it must throw JsonRecordError.
    bool decodes;
};

class VocabDecodeTest : public ::testing::TestWithParam<DecodeCase>
{
};

// The leading keys of a valid result, with no braces and no trailing comma. Cases wrap it in { and
// add their own keys after a comma, relying on adjacent string literals being joined.
#define RESULT_HEAD R"("vocabulary":4780,"tierName":"四级","tierDesc":"冲刺六级","falseAlarms":1,"nonwordTotal":5)"
// The leading keys of a valid plan, ending in a comma, so cases append the remaining keys
// directly.
#define PLAN_HEAD R"("goalId":"CET6_3","goalName":"六级","dailyNew":40,"targetVocab":6000,"currentVocab":4780,)"

} // namespace

TEST_P(VocabDecodeTest, DecodesOrThrows)
{
    const DecodeCase &c = GetParam();
    const QJsonObject json = vocabJson(c.json);
    // The JSON text is streamed on failure so the report shows which input broke.
    if (c.decodes)
        EXPECT_NO_THROW(decode(c.record, json)) << c.json;
    else
        EXPECT_THROW(decode(c.record, json), JsonRecordError) << c.json;
}

INSTANTIATE_TEST_SUITE_P(
    VocabRecords, VocabDecodeTest,
    ::testing::Values(
        DecodeCase{"BankWithoutLevelsOrNonwords", Record::Bank, R"({"version":1,"totalUnique":10})", true},
        DecodeCase{"BankVersionAsText", Record::Bank, R"({"version":"1","totalUnique":10})", false},
        DecodeCase{"BankWithoutVersion", Record::Bank, R"({"totalUnique":10})", false},
        DecodeCase{"BankWithoutTotal", Record::Bank, R"({"version":1})", false},
        DecodeCase{"BankLevelsNotAList", Record::Bank, R"({"version":1,"totalUnique":10,"levels":{}})", false},
        DecodeCase{"BankLevelNotAnObject", Record::Bank, R"({"version":1,"totalUnique":10,"levels":[3]})", false},
        DecodeCase{"BankLevelWithoutName", Record::Bank,
                   R"({"version":1,"totalUnique":10,"levels":[{"id":"a","book":"b","size":1}]})", false},
        DecodeCase{"BankNonwordNotText", Record::Bank, R"({"version":1,"totalUnique":10,"nonwords":[7]})", false},
        DecodeCase{"LevelWithoutWords", Record::Level, R"({"id":"a","name":"小学","book":"b","size":1})", true},
        DecodeCase{"LevelWithoutBook", Record::Level, R"({"id":"a","name":"小学","size":1})", false},
        DecodeCase{"LevelWithoutId", Record::Level, R"({"name":"小学","book":"b","size":1})", false},
        DecodeCase{"LevelSizeAsText", Record::Level, R"({"id":"a","name":"小学","book":"b","size":"1"})", false},
        DecodeCase{"LevelNameAsNumber", Record::Level, R"({"id":"a","name":1,"book":"b","size":1})", false},
        DecodeCase{"LevelWordNotAnObject", Record::Level,
                   R"({"id":"a","name":"小学","book":"b","size":1,"words":["apple"]})", false},
        DecodeCase{"WordWithoutKeys", Record::Word, R"({})", true},
        DecodeCase{"WordAsNumber", Record::Word, R"({"w":3,"d":"x"})", false},
        DecodeCase{"LevelResultComplete", Record::LevelResult, R"({"levelIndex":2,"tested":3,"known":2})", true},
        DecodeCase{"LevelResultWithoutKnown", Record::LevelResult, R"({"levelIndex":2,"tested":3})", false},
        DecodeCase{"ResultWithoutLists", Record::Result, "{" RESULT_HEAD R"(,"createdAt":1772352000123})", true},
        DecodeCase{"ResultWithoutTierDesc", Record::Result,
                   R"({"vocabulary":1,"tierName":"a","falseAlarms":0,"nonwordTotal":0,"createdAt":1})", false},
        DecodeCase{"ResultVocabularyAsText", Record::Result,
                   R"({"vocabulary":"1","tierName":"a","tierDesc":"b","falseAlarms":0,"nonwordTotal":0,"createdAt":1})",
                   false},
        DecodeCase{"ResultWithoutCreatedAt", Record::Result, "{" RESULT_HEAD "}", false},
        DecodeCase{"ResultCreatedAtAsText", Record::Result, "{" RESULT_HEAD R"(,"createdAt":"1772352000123"})", false},
        DecodeCase{"ResultLevelWithoutCounts", Record::Result,
                   "{" RESULT_HEAD R"(,"levels":[{"levelIndex":1}],"createdAt":1})", false},
        DecodeCase{"ResultUnknownWordNotText", Record::Result, "{" RESULT_HEAD R"(,"unknownWords":[3],"createdAt":1})",
                   false},
        DecodeCase{"PlanComplete", Record::Plan,
                   "{" PLAN_HEAD
                   R"("gap":1220,"days":31,"recommendBookId":"CET4_3","recommendBookName":"四级","createdAt":1})",
                   true},
        DecodeCase{"PlanWithoutDays", Record::Plan,
                   "{" PLAN_HEAD R"("gap":1220,"recommendBookId":"CET4_3","recommendBookName":"四级","createdAt":1})",
                   false},
        DecodeCase{"PlanBookIdAsNumber", Record::Plan,
                   "{" PLAN_HEAD
                   R"("gap":1220,"days":31,"recommendBookId":4,"recommendBookName":"四级","createdAt":1})",
                   false}),
    ParamName());

TEST(VocabRecords, AbsentOptionalKeysTakeTheirDefaults)
{
    // Absent levels, nonwords and words come back empty, as do the absent lists of a result, and
    // an absent d reads as an empty string.
    const VocabBank bank = VocabBank::fromJson(vocabJson(R"({"version":1,"totalUnique":10})"));
    EXPECT_EQ(bank.totalUnique, 10);
    EXPECT_TRUE(bank.levels.isEmpty());
    EXPECT_TRUE(bank.nonwords.isEmpty());

    const VocabLevel level = VocabLevel::fromJson(vocabJson(R"({"id":"a","name":"小学","book":"b","size":1})"));
    EXPECT_TRUE(level.words.isEmpty());

    const VocabBankWord word = VocabBankWord::fromJson(vocabJson(R"({"w":"apple"})"));
    EXPECT_EQ(word.w, QStringLiteral("apple"));
    EXPECT_EQ(word.d, QString());

    const VocabTestResult result = VocabTestResult::fromJson(vocabJson("{" RESULT_HEAD R"(,"createdAt":1})"));
    EXPECT_TRUE(result.levels.isEmpty());
    EXPECT_TRUE(result.unknownWords.isEmpty());
}

TEST(VocabRecords, NumbersAreTruncated)
{
    // version 1.9 is accepted, so integer fields take any JSON number. totalUnique 18309.99
    // becomes 18309 and size 12.7 becomes 12.
    const VocabBank bank = VocabBank::fromJson(vocabJson(
        R"({"version":1.9,"totalUnique":18309.99,"levels":[{"id":"a","name":"小学","book":"b","size":12.7}]})"));
    EXPECT_EQ(bank.totalUnique, 18309);
    EXPECT_EQ(bank.levels.at(0).size, 12);

    const VocabTestResult result = VocabTestResult::fromJson(
        vocabJson(R"({"vocabulary":4780.9,"tierName":"a","tierDesc":"b","falseAlarms":-1.5,"nonwordTotal":5.2,)"
                  R"("levels":[{"levelIndex":2.9,"tested":3.1,"known":1.99}],"createdAt":1772352000123.8})"));
    EXPECT_EQ(result.vocabulary, 4780);
    EXPECT_EQ(result.falseAlarms, -1);
    EXPECT_EQ(result.nonwordTotal, 5);
    EXPECT_EQ(result.levels.at(0), (LevelResult{2, 3, 1}));
    EXPECT_EQ(result.createdAt.toMSecsSinceEpoch(), Q_INT64_C(1772352000123));
}

TEST(VocabRecords, ResultTextKeepsTheKeyOrderAndReadsBackInLocalTime)
{
    // The zone is set up first, and the test skips when available reports no data for it, because
    // the expected local time depends on that zone's offset.
    ScopedTimeZone zone("Asia/Shanghai");
    if (!ScopedTimeZone::available("Asia/Shanghai"))
        GTEST_SKIP() << "no time zone data";
    VocabTestResult result;
    result.vocabulary = 4780;
    result.tierName = QStringLiteral("四级");
    result.tierDesc = QStringLiteral("具备大学英语基础，冲刺六级正合适");
    result.falseAlarms = 1;
    result.nonwordTotal = 4;
    result.levels = {LevelResult{1, 3, 3}, LevelResult{2, 3, 1}};
    // A word holding quotes checks that the writer escapes them as \" inside the list.
    result.unknownWords = {QStringLiteral("abate"), QStringLiteral("\"quoted\"")};
    // 08:00:00.123 local time in Shanghai is 00:00:00.123 UTC.
    result.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 123));
    // ms is the expected createdAt in the text, computed from the UTC instant so it does not
    // depend on the host's zone.
    const qint64 ms = QDateTime(QDate(2026, 3, 1), QTime(0, 0, 0, 123), Qt::UTC).toMSecsSinceEpoch();

    const QString text = result.toJsonString();
    // Keys come in field order, and levels and unknownWords are written inline in their list
    // order.
    EXPECT_EQ(text,
              QStringLiteral(R"({"vocabulary":4780,"tierName":"四级","tierDesc":"具备大学英语基础，冲刺六级正合适",)"
                             R"("falseAlarms":1,"nonwordTotal":4,"levels":[{"levelIndex":1,"tested":3,"known":3},)"
                             R"({"levelIndex":2,"tested":3,"known":1}],"unknownWords":["abate","\"quoted\""],)"
                             R"("createdAt":%1})")
                  .arg(ms));

    const VocabTestResult back = VocabTestResult::fromJson(QJsonDocument::fromJson(text.toUtf8()).object());
    EXPECT_EQ(back, result);
    // The read-back time is local rather than UTC and shows the same 08:00:00.123, so the epoch
    // value is converted into the current zone.
    EXPECT_EQ(back.createdAt.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(back.createdAt.time(), QTime(8, 0, 0, 123));
    // The object path through toJson must agree with the text path.
    EXPECT_EQ(VocabTestResult::fromJson(result.toJson()), result);
}

TEST(VocabRecords, LevelTextKeepsTheKeyOrder)
{
    // Aggregate order is id, name, book, size, words, which is also the written key order.
    const VocabLevel level{QStringLiteral("cet4"),
                           QStringLiteral("四级"),
                           QStringLiteral("CET4_3"),
                           1500,
                           {VocabBankWord{QStringLiteral("abate"), QStringLiteral("v. 减少")}}};
    EXPECT_EQ(level.toJsonText(),
              QStringLiteral(R"({"id":"cet4","name":"四级","book":"CET4_3","size":1500,)"
                             R"("words":[{"w":"abate","d":"v. 减少"}]})"));
    EXPECT_EQ(VocabLevel::fromJson(level.toJson()), level);
    // LevelResult's fields are levelIndex, tested and known, in that order.
    EXPECT_EQ(LevelResult::fromJson(LevelResult{4, 3, 2}.toJson()), (LevelResult{4, 3, 2}));
}

struct OverclaimCase
{
    const char *name;
    qint64 falseAlarms;
    qint64 nonwordTotal;
    bool overclaimed;
};

class OverclaimTest : public ::testing::TestWithParam<OverclaimCase>
{
};

// isOverclaimed compares falseAlarms out of nonwordTotal with 35 percent, and reaching the
// threshold counts as overclaiming.
TEST_P(OverclaimTest, ThirtyFivePercentOfMadeUpWordsIsTheLine)
{
    VocabTestResult result;
    result.falseAlarms = GetParam().falseAlarms;
    result.nonwordTotal = GetParam().nonwordTotal;
    EXPECT_EQ(result.isOverclaimed(), GetParam().overclaimed);
}

INSTANTIATE_TEST_SUITE_P(VocabRecords, OverclaimTest,
                         ::testing::Values(OverclaimCase{"OneOfThree", 1, 3, false},
                                           OverclaimCase{"TwoOfFive", 2, 5, true},
                                           OverclaimCase{"ExactlySevenOfTwenty", 7, 20, true},
                                           OverclaimCase{"SixOfTwenty", 6, 20, false},
                                           OverclaimCase{"NoneAnswered", 0, 0, false}),
                         ParamName());
