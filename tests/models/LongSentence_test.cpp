/*
 * Tests LongSentence's time parsing and formatting, and its conversion to and from database rows
 * keyed by the Schema::LongSentence column names. Zone-less times are read and written as local
 * time, so the time tests fix the zone to Asia/Shanghai (UTC+8) with ScopedTimeZone. FakeClock
 * supplies the "now" that fromMap uses when createdAt is missing. The map tests build rows with
 * row() and then check both fromMap and the toMap written back.
 */
#include "models/LongSentence.h"

#include "models/Schema.h"
#include "support/FakeClock.h"
#include "support/ParamName.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

namespace L = Schema::LongSentence;

namespace {

// Builds a base row with an id, a sentence, a translation and a createdAt time. Entries in extra
// are inserted afterwards, so they add new columns or replace the base values.
QVariantMap row(const QVariantMap &extra = {})
{
    QVariantMap map{{L::id, qint64(7)},
                    {L::sentence, QStringLiteral("It is what you do that defines you.")},
                    {L::translation, QStringLiteral("定义你的是你的所作所为。")},
                    {L::createdAt, QStringLiteral("2025-03-01T14:05:09.123")}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

// One accepted time text and the instant it must parse to.
struct TimeCase
{
    const char *name;
    const char *text;
    // Milliseconds since the epoch, for a local time zone of UTC+8.
    qint64 msecs;
};

// Lets gtest print a failing parameter by its case name.
void PrintTo(const TimeCase &c, std::ostream *os)
{
    *os << c.name;
}

// 2025-03-01 14:05:09 in UTC+8 is 06:05:09 UTC.
constexpr qint64 kBase = 1740809109000;

// Each text names the same instant in a different form. For example, 15:05:09+09:00 and
// 22:05:09.010-0800 on the 28th both reach 06:05:09 UTC. Digits beyond milliseconds are dropped,
// so .123456 gives +123. A missing seconds field reads as :00, so MinutesOnly is 9000 ms before
// kBase.
const TimeCase timeCases[] = {
    {"NoFraction", "2025-03-01T14:05:09", kBase},
    {"OneDigit", "2025-03-01T14:05:09.5", kBase + 500},
    {"ThreeDigits", "2025-03-01T14:05:09.123", kBase + 123},
    {"SixDigits", "2025-03-01T14:05:09.123456", kBase + 123},
    {"UtcZ", "2025-03-01T06:05:09.123Z", kBase + 123},
    {"UtcZSixDigits", "2025-03-01T06:05:09.123456Z", kBase + 123},
    {"PositiveOffset", "2025-03-01T15:05:09+09:00", kBase},
    {"NegativeOffsetNoColon", "2025-02-28T22:05:09.010-0800", kBase + 10},
    {"BlankSeparator", "2025-03-01 14:05:09", kBase},
    {"MinutesOnly", "2025-03-01T14:05", kBase - 9000},
};

class LongSentenceTimeTest : public ::testing::TestWithParam<TimeCase>
{
};

} // namespace

// Texts without a zone are read in the local zone, so the zone must be set before parseTime runs.
TEST_P(LongSentenceTimeTest, ReadsEveryIsoForm)
{
    ScopedTimeZone zone("Asia/Shanghai");
    const std::optional<QDateTime> parsed = LongSentence::parseTime(QString::fromLatin1(GetParam().text));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->toMSecsSinceEpoch(), GetParam().msecs);
}

INSTANTIATE_TEST_SUITE_P(Forms, LongSentenceTimeTest, ::testing::ValuesIn(timeCases), ParamName());

// Rejects an empty text, a word, month 13, a date without a time, hour 25 and offset +25:00. Each
// gives no value and does not throw.
TEST(LongSentenceTime, RefusesTextsThatAreNoDateTime)
{
    for (const char *text :
         {"", "yesterday", "2025-13-01T10:00:00", "2025-03-01", "2025-03-01T25:00:00", "2025-03-01T10:00:00+25:00"})
        EXPECT_FALSE(LongSentence::parseTime(QString::fromLatin1(text)).has_value()) << text;
}

// The UTC instant is shifted to UTC+8 local time, and milliseconds are padded to three digits.
// kBase+7 ms gives ".007", and kBase gives ".000".
TEST(LongSentenceTime, WritesLocalTimeWithThreeFractionDigitsAndNoZone)
{
    ScopedTimeZone zone("Asia/Shanghai");
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(kBase + 7, Qt::UTC);
    EXPECT_EQ(LongSentence::formatTime(utc), QStringLiteral("2025-03-01T14:05:09.007"));
    EXPECT_EQ(LongSentence::formatTime(QDateTime::fromMSecsSinceEpoch(kBase, Qt::UTC)),
              QStringLiteral("2025-03-01T14:05:09.000"));
}

// Only the integer 1 reads as true, so isMastered 2 becomes false. The missing context stays
// absent. toMap still writes all ten columns: createdAt keeps its millisecond text, isMastered is
// written as 0, and the absent context is an invalid QVariant.
TEST(LongSentenceMap, ReadsARowAndWritesAllTenColumns)
{
    const LongSentence s = LongSentence::fromMap(row({{L::source, QStringLiteral("Title")},
                                                      {L::isRemembered, qint64(1)},
                                                      {L::isMastered, qint64(2)},
                                                      {L::reviewCount, qint64(3)},
                                                      {L::lastReviewedAt, QStringLiteral("2025-03-02T08:00:00.000")}}));
    EXPECT_EQ(s.id, 7);
    EXPECT_EQ(s.source, QStringLiteral("Title"));
    EXPECT_FALSE(s.context.has_value());
    EXPECT_TRUE(s.isRemembered);
    EXPECT_FALSE(s.isMastered) << "only exactly 1 is true";
    EXPECT_EQ(s.reviewCount, 3);

    const QVariantMap map = s.toMap();
    EXPECT_EQ(map.size(), 10);
    EXPECT_EQ(map.value(L::createdAt).toString(), QStringLiteral("2025-03-01T14:05:09.123"));
    EXPECT_EQ(map.value(L::lastReviewedAt).toString(), QStringLiteral("2025-03-02T08:00:00.000"));
    EXPECT_EQ(map.value(L::isMastered).toInt(), 0);
    EXPECT_FALSE(map.value(L::context).isValid());
}

// Without createdAt, the row's creation time becomes FakeClock's now. A missing translation reads
// as an empty but non-null string, and it is written back the same way. A missing id stays absent
// and is written as an invalid value.
TEST(LongSentenceMap, NullsBecomeDefaults)
{
    FakeClock clock;
    const LongSentence s = LongSentence::fromMap({{L::sentence, QStringLiteral("A.")}});
    EXPECT_FALSE(s.id.has_value());
    EXPECT_TRUE(s.translation.isEmpty());
    EXPECT_FALSE(s.translation.isNull());
    EXPECT_EQ(s.createdAt, clock.now());
    EXPECT_FALSE(s.lastReviewedAt.has_value());
    EXPECT_EQ(s.reviewCount, 0);
    EXPECT_FALSE(s.toMap().value(L::id).isValid());
    EXPECT_EQ(s.toMap().value(L::translation).toString(), QString());
    EXPECT_FALSE(s.toMap().value(L::translation).toString().isNull());
}

// A missing sentence and a sentence that holds an integer both throw LongSentenceMapError.
TEST(LongSentenceMap, AMissingSentenceFails)
{
    EXPECT_THROW(LongSentence::fromMap({{L::translation, QStringLiteral("x")}}), LongSentenceMapError);
    EXPECT_THROW(LongSentence::fromMap(row({{L::sentence, qint64(5)}})), LongSentenceMapError);
}

// Unreadable times do not fail the row. createdAt becomes an invalid QDateTime and lastReviewedAt
// becomes absent. toMap then leaves out both columns, so 8 of the 10 keys remain.
TEST(LongSentenceMap, AnUnreadableTimeReadsAsAbsentAndIsNeverWrittenBack)
{
    const LongSentence s = LongSentence::fromMap(
        row({{L::createdAt, QStringLiteral("garbled")}, {L::lastReviewedAt, QStringLiteral("?")}}));
    EXPECT_FALSE(s.createdAt.isValid());
    EXPECT_FALSE(s.lastReviewedAt.has_value());
    const QVariantMap map = s.toMap();
    EXPECT_FALSE(map.contains(L::createdAt));
    EXPECT_FALSE(map.contains(L::lastReviewedAt));
    EXPECT_EQ(map.size(), 8);
}

// The first argument of copyWith replaces isRemembered and the second replaces isMastered.
// std::nullopt keeps the old value. All other fields, including id, createdAt and reviewCount, are
// carried over.
TEST(LongSentenceMap, CopyWithReplacesOnlyTheFlagsPassed)
{
    const LongSentence s = LongSentence::fromMap(row({{L::isRemembered, qint64(1)}, {L::reviewCount, qint64(4)}}));
    const LongSentence mastered = s.copyWith(std::nullopt, true);
    EXPECT_TRUE(mastered.isRemembered);
    EXPECT_TRUE(mastered.isMastered);
    EXPECT_EQ(mastered.reviewCount, 4);
    EXPECT_EQ(mastered.createdAt, s.createdAt);
    EXPECT_EQ(mastered.id, s.id);
    const LongSentence forgotten = s.copyWith(false);
    EXPECT_FALSE(forgotten.isRemembered);
    EXPECT_FALSE(forgotten.isMastered);
}
