/*
 * Tests how ReviewItem is mapped from and to stored rows. The checks cover required and optional
 * keys, the defaults used for nulls, the older "interval" key, and due dates given as epoch
 * seconds or ISO text. The mapping fails on values of the wrong kind and writes an error that
 * names the key. toMap writes whole seconds, and copyWith replaces scheduling fields while keeping
 * id and wordId. FakeClock fixes "now" for the defaults and for unreadable due dates.
 */
#include "models/ReviewItem.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

// Builds a row from Latin-1 key literals, so cases can be written inline.
QVariantMap row(std::initializer_list<std::pair<const char *, QVariant>> entries)
{
    QVariantMap map;
    for (const auto &[key, value] : entries)
        map.insert(QString::fromLatin1(key), value);
    return map;
}

// An integer next_review_date is read as epoch seconds and yields a local-time QDateTime.
TEST(ReviewItem, FromStoredRow)
{
    const auto item = ReviewItem::fromMap(row({{"id", 7LL},
                                               {"word_id", 42LL},
                                               {"next_review_date", 1714557600LL},
                                               {"interval_days", 6LL},
                                               {"ease_factor", 2.36},
                                               {"repetitions", 2LL}}));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id, 7);
    EXPECT_EQ(item->wordId, 42);
    EXPECT_EQ(item->nextReviewDate.toSecsSinceEpoch(), 1714557600);
    EXPECT_EQ(item->nextReviewDate.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(item->interval, 6);
    EXPECT_DOUBLE_EQ(item->easeFactor, 2.36);
    EXPECT_EQ(item->repetitions, 2);
}

// A null id stays empty. A missing due date becomes now, a missing interval becomes 1, and a
// missing or null ease factor becomes 2.5.
TEST(ReviewItem, DefaultsWhenNullOrMissing)
{
    FakeClock clock;
    const auto item = ReviewItem::fromMap(row({{"id", QVariant()}, {"word_id", 3}, {"ease_factor", QVariant()}}));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->id);
    EXPECT_EQ(item->nextReviewDate, clock.now());
    EXPECT_EQ(item->interval, 1);
    EXPECT_DOUBLE_EQ(item->easeFactor, 2.5);
    EXPECT_EQ(item->repetitions, 0);
}

// interval_days wins when it holds a value. The older "interval" key is read only when
// interval_days is missing or null.
TEST(ReviewItem, IntervalFallsBackToOlderKey)
{
    auto item = ReviewItem::fromMap(row({{"word_id", 3}, {"interval", 4}}));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->interval, 4);

    item = ReviewItem::fromMap(row({{"word_id", 3}, {"interval_days", 9}, {"interval", 4}}));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->interval, 9);

    item = ReviewItem::fromMap(row({{"word_id", 3}, {"interval_days", QVariant()}, {"interval", 4}}));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->interval, 4);
}

TEST(ReviewItem, IntegerEaseFactorIsRead)
{
    const auto item = ReviewItem::fromMap(row({{"word_id", 3}, {"ease_factor", 2}}));
    ASSERT_TRUE(item);
    EXPECT_DOUBLE_EQ(item->easeFactor, 2.0);
}

// ISO text without a zone reads as local time, and a trailing Z gives a UTC time that keeps its
// milliseconds.
TEST(ReviewItem, DueDateFromIsoText)
{
    FakeClock clock;
    auto item = ReviewItem::fromMap(row({{"word_id", 3}, {"next_review_date", QStringLiteral("2024-01-02T08:00:00")}}));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->nextReviewDate, QDateTime(QDate(2024, 1, 2), QTime(8, 0)));

    item = ReviewItem::fromMap(row({{"word_id", 3}, {"next_review_date", QStringLiteral("2024-01-02T08:00:00.250Z")}}));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->nextReviewDate, QDateTime(QDate(2024, 1, 2), QTime(8, 0, 0, 250), Qt::UTC));
}

// Unreadable due dates make the word due now instead of failing the record.
TEST(ReviewItem, UnreadableDueDateIsNow)
{
    FakeClock clock(QDateTime(QDate(2024, 3, 9), QTime(7, 15)));
    // Text, a double, a bool and a null all count as unreadable here.
    for (const QVariant &due : {QVariant(QStringLiteral("tomorrow")), QVariant(12.5), QVariant(true), QVariant()}) {
        const auto item = ReviewItem::fromMap(row({{"word_id", 3}, {"next_review_date", due}}));
        ASSERT_TRUE(item) << due.typeName();
        EXPECT_EQ(item->nextReviewDate, clock.now()) << due.typeName();
    }
}

// Every case fails: a missing word_id, or an integer field holding text or a double. 3.0 is
// rejected even though its value is whole.
TEST(ReviewItem, WrongKindsFailTheMapping)
{
    const QVariantMap cases[] = {
        row({{"next_review_date", 1}}),
        row({{"word_id", QStringLiteral("3")}}),
        row({{"word_id", 3.0}}),
        row({{"word_id", 3}, {"id", QStringLiteral("x")}}),
        row({{"word_id", 3}, {"interval_days", 1.5}}),
        row({{"word_id", 3}, {"interval", QStringLiteral("4")}}),
        row({{"word_id", 3}, {"ease_factor", QStringLiteral("2.5")}}),
        row({{"word_id", 3}, {"repetitions", 2.0}}),
    };
    for (const QVariantMap &map : cases) {
        QString error;
        EXPECT_FALSE(ReviewItem::fromMap(map, &error)) << map.keys().join(QLatin1Char(',')).toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

// The message names the key and gives the Qt type name of the value it holds, or says that the key
// is missing.
TEST(ReviewItem, ErrorNamesTheWrongKey)
{
    QString error;
    EXPECT_FALSE(ReviewItem::fromMap(row({{"word_id", 3}, {"id", QStringLiteral("x")}}), &error));
    EXPECT_EQ(error, QStringLiteral("review item: \"id\" holds a QString"));
    EXPECT_FALSE(ReviewItem::fromMap(row({{"next_review_date", 1}}), &error));
    EXPECT_EQ(error, QStringLiteral("review item: \"word_id\" is missing"));
    EXPECT_FALSE(ReviewItem::fromMap(row({{"word_id", 3}, {"interval", 1.5}}), &error));
    EXPECT_EQ(error, QStringLiteral("review item: \"interval\" holds a double"));
}

// The time is 1900 ms after a whole second, so the seconds are floored to 1714557601 and 900 ms
// are lost. QVariantMap keeps its keys sorted, and an unset id is written as a null value. Reading
// the map back gives that whole second.
TEST(ReviewItem, ToMapRoundsSecondsDown)
{
    ReviewItem item;
    item.wordId = 5;
    item.nextReviewDate = QDateTime::fromMSecsSinceEpoch(1714557600LL * 1000 + 1900);
    const QVariantMap map = item.toMap();
    EXPECT_EQ(
        map.keys(),
        (QStringList{QStringLiteral("ease_factor"), QStringLiteral("id"), QStringLiteral("interval_days"),
                     QStringLiteral("next_review_date"), QStringLiteral("repetitions"), QStringLiteral("word_id")}));
    EXPECT_TRUE(map.value(QStringLiteral("id")).isNull());
    EXPECT_EQ(map.value(QStringLiteral("next_review_date")).toLongLong(), 1714557601LL);
    EXPECT_EQ(map.value(QStringLiteral("word_id")).toLongLong(), 5);

    const auto back = ReviewItem::fromMap(map);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->nextReviewDate.toMSecsSinceEpoch(), 1714557601LL * 1000);
}

// newFor sets interval 1, ease factor 2.5 and 0 repetitions. copyWith without the later arguments
// keeps those values, and id and wordId always carry over.
TEST(ReviewItem, CopyWithKeepsIdentity)
{
    ReviewItem item = ReviewItem::newFor(9, QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    item.id = 4;
    const QDateTime later(QDate(2024, 5, 7), QTime(10, 0));

    const ReviewItem onlyDate = item.copyWith(later);
    EXPECT_EQ(onlyDate.id, 4);
    EXPECT_EQ(onlyDate.wordId, 9);
    EXPECT_EQ(onlyDate.nextReviewDate, later);
    EXPECT_EQ(onlyDate.interval, 1);
    EXPECT_DOUBLE_EQ(onlyDate.easeFactor, 2.5);
    EXPECT_EQ(onlyDate.repetitions, 0);

    const ReviewItem all = item.copyWith(later, 6, 2.36, 2);
    EXPECT_EQ(all.id, 4);
    EXPECT_EQ(all.interval, 6);
    EXPECT_DOUBLE_EQ(all.easeFactor, 2.36);
    EXPECT_EQ(all.repetitions, 2);
}

} // namespace
