/*
 * Tests the long-sentence repository against a test database. Each test seeds rows either through
 * the repository or through raw SQL that mimics rows another writer left behind. It waits on every
 * repository call through the fixture's await and then reads the row back as a raw column map, so
 * checks compare stored text rather than parsed values. Together the tests cover newest-first
 * ordering, loading of unparseable times, and partial updates that must leave the other columns
 * untouched.
 */
#include "data/LongSentenceRepository.h"

#include "models/Schema.h"
#include "support/FakeClock.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace L = Schema::LongSentence;

namespace {

// Builds on DatabaseTest, whose execute, scalar, query and await helpers every test uses; one
// repository instance serves the whole test.
class LongSentenceRepositoryTest : public DatabaseTest
{
protected:
    // A row as another writer (the sync, an older version) may have stored it.
    qint64 insertRaw(const QString &sentence, const QVariant &createdAt, const QVariantMap &extra = {})
    {
        // Every raw row gets sentence and createdAt; keys in extra are used as column names
        // exactly as given.
        QStringList columns{L::sentence, L::createdAt};
        QVariantList values{sentence, createdAt};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
            columns << it.key();
            values << it.value();
        }
        // One placeholder per column so the values bind by position; with one extra column the
        // marks are "?,?,?".
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        execute(QStringLiteral("INSERT INTO long_sentence (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u',')),
                values);
        // Takes the new row's id as the largest id in the table, which holds because this test is
        // the table's only writer.
        return scalar(QStringLiteral("SELECT MAX(id) FROM long_sentence")).toLongLong();
    }
    QVariantMap stored(qint64 id)
    {
        // SELECT * gives every column; an absent id gives an empty map, which the removal test
        // relies on.
        const Rows rows = query(QStringLiteral("SELECT * FROM long_sentence WHERE id = ?"), {id});
        return rows.isEmpty() ? QVariantMap() : rows.first();
    }
    QStringList sentencesOf(const QList<LongSentence> &list)
    {
        QStringList texts;
        for (const LongSentence &s : list)
            texts << s.sentence;
        return texts;
    }

    // Shared by all tests in the fixture; each test talks to the database only through this object
    // and the raw helpers.
    LongSentenceRepository repo;
};

} // namespace

TEST_F(LongSentenceRepositoryTest, AnEmptyTableGivesNothing)
{
    // Each read on an empty table gives an empty, zero or absent result rather than an error.
    EXPECT_TRUE(await(repo.getAll()).isEmpty());
    EXPECT_EQ(await(repo.getCount()), 0);
    EXPECT_TRUE(await(repo.getAllWithTimestamps()).isEmpty());
    EXPECT_FALSE(await(repo.getById(1)).has_value());
}

TEST_F(LongSentenceRepositoryTest, InsertRoundTripsWithAnEmptyTranslationAndNewestFirst)
{
    // The 5 ms in the start time shows that createdAt is stored with its millisecond part; the 60
    // s advance makes the second insert the newer one.
    FakeClock clock(QDateTime(QDate(2025, 3, 1), QTime(9, 0, 0, 5)));
    const qint64 first = await(repo.insert(LongSentence::create(QStringLiteral("First."), QString())));
    clock.advanceSecs(60);
    await(repo.insert(LongSentence::create(QStringLiteral("Second."), QStringLiteral("第二"), QStringLiteral("Title"),
                                           QStringLiteral("Context..."))));

    // An empty translation is stored as an empty text, not NULL, which the isNull check separates.
    EXPECT_EQ(stored(first).value(L::translation), QVariant(QString()));
    EXPECT_FALSE(stored(first).value(L::translation).isNull());
    EXPECT_EQ(stored(first).value(L::createdAt).toString(), QStringLiteral("2025-03-01T09:00:00.005"));
    // The source left out at creation reads back as no value.
    EXPECT_FALSE(stored(first).value(L::source).isValid());

    const QList<LongSentence> all = await(repo.getAll());
    // Newest first: the later insert comes before the earlier one.
    EXPECT_EQ(sentencesOf(all), (QStringList{QStringLiteral("Second."), QStringLiteral("First.")}));
    EXPECT_EQ(all.at(0).source, QStringLiteral("Title"));
    EXPECT_EQ(all.at(0).context, QStringLiteral("Context..."));
    EXPECT_EQ(all.at(1).translation, QString());
    EXPECT_FALSE(all.at(1).translation.isNull());
    EXPECT_EQ(await(repo.getCount()), 2);
}

TEST_F(LongSentenceRepositoryTest, RowsWithOtherTimeFormsLoadAndAGarbledOneDoesNotStopTheOthers)
{
    // Four time forms: UTC with microseconds, an explicit offset, unreadable text and a plain time
    // without fraction.
    insertRaw(QStringLiteral("zulu"), QStringLiteral("2025-03-01T06:00:00.123456Z"));
    insertRaw(QStringLiteral("offset"), QStringLiteral("2025-03-02T10:00:00+08:00"),
              {{L::lastReviewedAt, QStringLiteral("2025-03-03T01:02:03.456789")}});
    const qint64 garbled = insertRaw(QStringLiteral("garbled"), QStringLiteral("not a time"),
                                     {{L::lastReviewedAt, QStringLiteral("also not")}});
    insertRaw(QStringLiteral("plain"), QStringLiteral("2025-03-01T00:00:00"));

    const QList<LongSentence> all = await(repo.getAll());
    // The expected order is what a descending comparison of the stored createdAt texts gives: "not
    // a time" ranks above any "2025…", then 03-02 above 03-01T06 above 03-01T00.
    EXPECT_EQ(sentencesOf(all),
              (QStringList{QStringLiteral("garbled"), QStringLiteral("offset"), QStringLiteral("zulu"),
                           QStringLiteral("plain")}));
    // The unreadable row still loads, with an invalid createdAt.
    EXPECT_FALSE(all.at(0).createdAt.isValid());
    // Six fraction digits come back as 456 ms.
    EXPECT_EQ(all.at(1).lastReviewedAt->toUTC(), QDateTime(QDate(2025, 3, 3), QTime(1, 2, 3, 456)).toUTC());
    // The Z suffix is read as UTC and .123456 becomes 123 ms.
    EXPECT_EQ(all.at(2).createdAt.toUTC(), QDateTime(QDate(2025, 3, 1), QTime(6, 0, 0, 123), Qt::UTC));

    // Writing the unreadable record back keeps its stored texts.
    await(repo.update(all.at(0).copyWith(true)));
    // The unreadable texts survive the write-back unchanged, while the flag set through copyWith
    // is stored.
    EXPECT_EQ(stored(garbled).value(L::createdAt).toString(), QStringLiteral("not a time"));
    EXPECT_EQ(stored(garbled).value(L::lastReviewedAt).toString(), QStringLiteral("also not"));
    EXPECT_EQ(stored(garbled).value(L::isRemembered).toInt(), 1);
}

TEST_F(LongSentenceRepositoryTest, UpdateWritesTheWholeRowAndNothingWithoutId)
{
    const qint64 id = await(repo.insert(LongSentence::create(QStringLiteral("A."), QStringLiteral("甲"))));
    // A row read back carries its id, so update can find it.
    LongSentence changed = await(repo.getAll()).first();
    changed.sentence = QStringLiteral("B.");
    changed.isMastered = true;
    await(repo.update(changed));
    EXPECT_EQ(stored(id).value(L::sentence).toString(), QStringLiteral("B."));
    EXPECT_EQ(stored(id).value(L::isMastered).toInt(), 1);

    // A freshly created record has no id, so updating it neither inserts a row nor touches the
    // existing one.
    LongSentence unsaved = LongSentence::create(QStringLiteral("C."), QString());
    await(repo.update(unsaved));
    EXPECT_EQ(await(repo.getCount()), 1);
    EXPECT_EQ(stored(id).value(L::sentence).toString(), QStringLiteral("B."));
}

TEST_F(LongSentenceRepositoryTest, UpdateStateOnlyChangesItsFourColumnsAndKeepsTheTimeTextVerbatim)
{
    const qint64 id = insertRaw(QStringLiteral("S."), QStringLiteral("2025-03-01T10:00:00.000"),
                                {{L::translation, QStringLiteral("译")},
                                 {L::source, QStringLiteral("Src")},
                                 {L::context, QStringLiteral("Ctx")}});
    const QVariantMap before = stored(id);
    // The review time is passed as text and must be stored exactly, microseconds and offset
    // included.
    await(repo.updateStateOnly(id, true, false, QStringLiteral("2025-04-01T08:09:10.123456+02:00"), 5));
    const QVariantMap after = stored(id);
    EXPECT_EQ(after.value(L::isMastered).toInt(), 1);
    EXPECT_EQ(after.value(L::isRemembered).toInt(), 0);
    EXPECT_EQ(after.value(L::lastReviewedAt).toString(), QStringLiteral("2025-04-01T08:09:10.123456+02:00"));
    EXPECT_EQ(after.value(L::reviewCount).toInt(), 5);
    // Every column outside the four state columns must compare equal to its value before the call.
    for (const QString &column : {L::sentence, L::translation, L::source, L::context, L::createdAt})
        EXPECT_EQ(after.value(column), before.value(column)) << column.toStdString();

    // A missing id changes nothing and does not fail.
    await(repo.updateStateOnly(id + 100, false, true, QStringLiteral("x"), 1));
    EXPECT_EQ(stored(id), after);
    EXPECT_FALSE(await(repo.getById(id + 100)).has_value());
}

TEST_F(LongSentenceRepositoryTest, GetByIdAndTimestampsGiveTheColumnsAsStored)
{
    // Only the second and third rows have a flag set, so only they belong in the flagged list.
    const qint64 plain = insertRaw(QStringLiteral("plain"), QStringLiteral("2025-03-01T10:00:00.000"));
    const qint64 remembered = insertRaw(QStringLiteral("remembered"), QStringLiteral("2025-03-01T10:00:01.000"),
                                        {{L::isRemembered, 1}, {L::lastReviewedAt, QStringLiteral("2025-03-05Z")}});
    const qint64 mastered = insertRaw(QStringLiteral("mastered"), QStringLiteral("2025-03-01T10:00:02.000"),
                                      {{L::isMastered, 1}, {L::reviewCount, 3}});

    const std::optional<QVariantMap> row = await(repo.getById(plain));
    ASSERT_TRUE(row.has_value());
    // getById returns every column of the row, ten in all.
    EXPECT_EQ(row->size(), 10);
    EXPECT_EQ(row->value(L::sentence).toString(), QStringLiteral("plain"));

    // Only rows with a remembered or mastered flag come back, and only the seven listed columns;
    // QVariantMap gives its keys in sorted order.
    const QList<QVariantMap> flagged = await(repo.getAllWithTimestamps());
    ASSERT_EQ(flagged.size(), 2);
    EXPECT_EQ(flagged.at(0).keys(),
              (QStringList{L::id, L::isMastered, L::isRemembered, L::lastReviewedAt, L::modifiedAt, L::reviewCount,
                           L::sentence}));
    EXPECT_EQ(flagged.at(0).value(L::id).toLongLong(), remembered);
    EXPECT_EQ(flagged.at(0).value(L::lastReviewedAt).toString(), QStringLiteral("2025-03-05Z"));
    EXPECT_EQ(flagged.at(1).value(L::id).toLongLong(), mastered);
    // The mastered row has no review time, so that column reads as no value.
    EXPECT_FALSE(flagged.at(1).value(L::lastReviewedAt).isValid());
    EXPECT_EQ(flagged.at(1).value(L::reviewCount).toLongLong(), 3);
}

TEST_F(LongSentenceRepositoryTest, UpdateFlagsAndRemoveTouchOnlyTheirRow)
{
    // Seeds a review time and count so the test can show that updateFlags leaves them alone.
    const qint64 a = insertRaw(QStringLiteral("a"), QStringLiteral("2025-03-01T10:00:00.000"),
                               {{L::lastReviewedAt, QStringLiteral("sync text")}, {L::reviewCount, 9}});
    const qint64 b = insertRaw(QStringLiteral("b"), QStringLiteral("2025-03-01T10:00:01.000"));
    await(repo.updateFlags(a, true, true));
    EXPECT_EQ(stored(a).value(L::isRemembered).toInt(), 1);
    EXPECT_EQ(stored(a).value(L::isMastered).toInt(), 1);
    EXPECT_EQ(stored(a).value(L::lastReviewedAt).toString(), QStringLiteral("sync text"));
    EXPECT_EQ(stored(a).value(L::reviewCount).toInt(), 9);
    EXPECT_EQ(stored(b).value(L::isRemembered).toInt(), 0);

    await(repo.remove(a));
    // Removing an id that does not exist changes nothing and does not fail.
    await(repo.remove(a + 100));
    EXPECT_TRUE(stored(a).isEmpty());
    EXPECT_EQ(await(repo.getCount()), 1);
}
