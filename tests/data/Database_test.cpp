#include "data/Database.h"
#include "data/WriteAheadLog.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class DatabaseLayerTest : public EnvTest
{
protected:
    void SetUp() override
    {
        path = QDir(env.root()).filePath(QStringLiteral("layer.db"));
        db = Database::forPath(path);
        // Durability is not under test here; skipping the syncs keeps the many small writes quick.
        await(db->query(QStringLiteral("PRAGMA synchronous = OFF")));
        await(db->execute(
            QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT UNIQUE, n INTEGER)")));
    }

    qint64 count() { return await(db->scalar(QStringLiteral("SELECT COUNT(*) FROM t"))).toLongLong(); }

    QString path;
    DatabasePtr db;
};

struct ValueCase
{
    const char *label;
    QVariant bound;
    QVariant expected;
};

class ValueRoundTrip : public DatabaseLayerTest, public ::testing::WithParamInterface<ValueCase>
{
};

TEST_P(ValueRoundTrip, ComesBackWithTheDocumentedType)
{
    const ValueCase &c = GetParam();
    const QVariant value = await(db->scalar(QStringLiteral("SELECT ?"), {c.bound}));
    EXPECT_EQ(value.isValid(), c.expected.isValid());
    EXPECT_EQ(value.typeId(), c.expected.typeId()) << value.typeName();
    EXPECT_EQ(value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ValueRoundTrip,
    ::testing::Values(ValueCase{"int", QVariant(42), QVariant(qint64(42))},
                      ValueCase{"int64max", QVariant(std::numeric_limits<qint64>::max()),
                                QVariant(std::numeric_limits<qint64>::max())},
                      ValueCase{"bool", QVariant(true), QVariant(qint64(1))},
                      ValueCase{"real", QVariant(2.5), QVariant(2.5)},
                      ValueCase{"text", QVariant(QStringLiteral("苹果 apple")), QVariant(QStringLiteral("苹果 apple"))},
                      ValueCase{"emptyText", QVariant(QString()), QVariant(QString())},
                      ValueCase{"null", QVariant(), QVariant()},
                      ValueCase{"typedNull", QVariant(QMetaType::fromType<qint64>()), QVariant()},
                      ValueCase{"blob", QVariant(QByteArray("a\0b\xff", 4)), QVariant(QByteArray("a\0b\xff", 4))}),
    [](const ::testing::TestParamInfo<ValueCase> &info) { return std::string(info.param.label); });

TEST_F(DatabaseLayerTest, RowsMapColumnNamesToValues)
{
    await(db->execute(QStringLiteral("INSERT INTO t(name, n) VALUES (?, ?)"), {QStringLiteral("a"), 1}));
    await(db->execute(QStringLiteral("INSERT INTO t(name, n) VALUES (?, ?)"), {QStringLiteral("b"), QVariant()}));
    const Rows rows = await(db->query(QStringLiteral("SELECT name, n FROM t ORDER BY name")));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("name")).toString(), QStringLiteral("a"));
    EXPECT_EQ(rows[0].value(QStringLiteral("n")), QVariant(qint64(1)));
    EXPECT_TRUE(rows[1].contains(QStringLiteral("n")));
    EXPECT_FALSE(rows[1].value(QStringLiteral("n")).isValid());
}

TEST_F(DatabaseLayerTest, RowReaderGivesEachColumnByPositionAsQueryDoes)
{
    const QByteArray blob("a\0b\xff", 4);
    await(db->execute(QStringLiteral("INSERT INTO t(name, n) VALUES (?, ?)"), {QStringLiteral("苹果"), 7}));
    QList<QVariantList> rows;
    await(db->run([&rows, &blob](SqlConnection &c) {
        c.forEachRowReader(QStringLiteral("SELECT name, n, ?, NULL, 2.5 FROM t"), {blob},
                           [&rows](const RowReader &row) {
                               QVariantList values;
                               for (int i = 0; i < row.columnCount(); ++i)
                                   values << row.value(i);
                               rows << values;
                           });
    }));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], (QVariantList{QStringLiteral("苹果"), qint64(7), blob, QVariant(), 2.5}));
}

TEST_F(DatabaseLayerTest, ScalarIsInvalidWithoutARow)
{
    EXPECT_FALSE(await(db->scalar(QStringLiteral("SELECT n FROM t WHERE id = ?"), {99})).isValid());
}

TEST_F(DatabaseLayerTest, BoundTextIsStoredLiterally)
{
    const QString hostile = QStringLiteral("O'Brien\"; DROP TABLE t; -- ?");
    await(db->execute(QStringLiteral("INSERT INTO t(name) VALUES (?)"), {hostile}));
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT name FROM t"))).toString(), hostile);
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE name = ?"), {hostile})).toLongLong(), 1);
}

TEST_F(DatabaseLayerTest, RefusesASecondStatementInOneCall)
{
    EXPECT_THROW(await(db->execute(QStringLiteral("INSERT INTO t(name) VALUES ('x'); DROP TABLE t"))), SqlError);
    EXPECT_EQ(count(), 0);
}

TEST_F(DatabaseLayerTest, RefusesAWrongNumberOfParameters)
{
    EXPECT_THROW(await(db->execute(QStringLiteral("INSERT INTO t(name, n) VALUES (?, ?)"), {QStringLiteral("x")})),
                 SqlError);
    EXPECT_THROW(await(db->query(QStringLiteral("SELECT 1"), {1})), SqlError);
    EXPECT_EQ(count(), 0);
}

TEST_F(DatabaseLayerTest, ConstraintFailureCarriesTheSqliteCode)
{
    await(db->execute(QStringLiteral("INSERT INTO t(name) VALUES (?)"), {QStringLiteral("x")}));
    try {
        await(db->execute(QStringLiteral("INSERT INTO t(name) VALUES (?)"), {QStringLiteral("x")}));
        FAIL() << "duplicate accepted";
    } catch (const SqlError &error) {
        EXPECT_EQ(error.code(), SQLITE_CONSTRAINT);
        EXPECT_TRUE(error.message().contains(QStringLiteral("UNIQUE"))) << error.message().toStdString();
    }
}

TEST_F(DatabaseLayerTest, ExecuteCountsChangedRowsOnly)
{
    const qint64 firstId = await(db->run([](SqlConnection &c) {
        c.execute(QStringLiteral("INSERT INTO t(name, n) VALUES ('a', 1)"));
        return c.lastInsertId();
    }));
    EXPECT_GT(firstId, 0);
    await(db->execute(QStringLiteral("INSERT INTO t(name, n) VALUES ('b', 1)")));
    await(db->execute(QStringLiteral("INSERT INTO t(name, n) VALUES ('c', 2)")));
    EXPECT_EQ(await(db->execute(QStringLiteral("UPDATE t SET n = 5 WHERE n = ?"), {1})), 2);
    EXPECT_EQ(await(db->execute(QStringLiteral("UPDATE t SET n = 5 WHERE n = ?"), {42})), 0);
    EXPECT_EQ(await(db->execute(QStringLiteral("CREATE TABLE other (x)"))), 0);
    EXPECT_EQ(await(db->execute(QStringLiteral("DELETE FROM t"))), 3);
}

TEST_F(DatabaseLayerTest, ExceptionsFromAJobComeOutAsSqlError)
{
    QFuture<int> failed = db->run([](SqlConnection &) -> int { throw std::runtime_error("boom"); });
    try {
        await(failed);
        FAIL() << "no exception";
    } catch (const SqlError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("boom"));
    }
    // The worker goes on with the next job.
    EXPECT_EQ(count(), 0);
}

TEST_F(DatabaseLayerTest, TransactionCommitsOrRollsBackWhole)
{
    await(db->run([](SqlConnection &c) {
        c.transaction([&] {
            c.execute(QStringLiteral("INSERT INTO t(name) VALUES ('kept1')"));
            c.execute(QStringLiteral("INSERT INTO t(name) VALUES ('kept2')"));
        });
    }));
    EXPECT_EQ(count(), 2);

    EXPECT_THROW(await(db->run([](SqlConnection &c) {
                     c.transaction([&] {
                         c.execute(QStringLiteral("INSERT INTO t(name) VALUES ('gone')"));
                         c.execute(QStringLiteral("INSERT INTO t(name) VALUES ('kept1')"));
                     });
                 })),
                 SqlError);
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(await(db->run([](SqlConnection &c) { return c.inTransaction(); })));
}

TEST_F(DatabaseLayerTest, NestedTransactionRollsBackOnlyItsOwnPart)
{
    await(db->run([](SqlConnection &c) {
        c.transaction([&] {
            c.execute(QStringLiteral("INSERT INTO t(name) VALUES ('outer')"));
            try {
                c.transaction([&] {
                    c.execute(QStringLiteral("INSERT INTO t(name) VALUES ('inner')"));
                    throw SqlError(QStringLiteral("inner failed"));
                });
            } catch (const SqlError &) {
            }
            c.transaction([&] { c.execute(QStringLiteral("INSERT INTO t(name) VALUES ('second')")); });
        });
    }));
    const Rows rows = await(db->query(QStringLiteral("SELECT name FROM t ORDER BY id")));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("name")).toString(), QStringLiteral("outer"));
    EXPECT_EQ(rows[1].value(QStringLiteral("name")).toString(), QStringLiteral("second"));
}

TEST_F(DatabaseLayerTest, CachedStatementsFollowSchemaChangesAndEviction)
{
    await(db->run([](SqlConnection &c) {
        c.execute(QStringLiteral("INSERT INTO t(name, n) VALUES ('a', 1)"));
        EXPECT_EQ(c.query(QStringLiteral("SELECT * FROM t")).first().size(), 3);
        c.execute(QStringLiteral("ALTER TABLE t ADD COLUMN extra TEXT DEFAULT 'e'"));
        const Row row = c.query(QStringLiteral("SELECT * FROM t")).first();
        EXPECT_EQ(row.value(QStringLiteral("extra")).toString(), QStringLiteral("e"));
        // More distinct statements than the cache holds, then the first again.
        for (int i = 0; i < 150; ++i)
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT %1 + ?").arg(i), {1}).toLongLong(), i + 1);
        EXPECT_EQ(c.query(QStringLiteral("SELECT * FROM t")).size(), 1);
    }));
}

TEST_F(DatabaseLayerTest, JobsRunOneAtATimeInOrderOnOneWorkerThread)
{
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> onCaller{0};
    QList<QFuture<Qt::HANDLE>> futures;
    const Qt::HANDLE caller = QThread::currentThreadId();
    for (int i = 0; i < 200; ++i) {
        futures.append(db->run([&, i](SqlConnection &c) {
            if (running.fetch_add(1) != 0)
                overlaps.fetch_add(1);
            if (QThread::currentThreadId() == caller)
                onCaller.fetch_add(1);
            c.execute(QStringLiteral("INSERT INTO t(n) VALUES (?)"), {i});
            order.push_back(i);
            running.fetch_sub(1);
            return QThread::currentThreadId();
        }));
    }
    for (auto &future : futures)
        await(future);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(onCaller.load(), 0);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[size_t(i)], i);
    for (auto &future : futures)
        EXPECT_EQ(future.result(), futures.first().result());
}

TEST_F(DatabaseLayerTest, JobsFromManyThreadsAreSerialised)
{
    std::atomic<int> running{0};
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    std::vector<QFuture<void>> futures(8 * 25);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                futures[size_t(t * 25 + i)] = db->run([&, t, i](SqlConnection &c) {
                    if (running.fetch_add(1) != 0)
                        overlaps.fetch_add(1);
                    c.execute(QStringLiteral("INSERT INTO t(name, n) VALUES (?, ?)"),
                              {QStringLiteral("%1-%2").arg(t).arg(i), t});
                    running.fetch_sub(1);
                });
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    for (auto &future : futures)
        await(future);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(count(), 200);
}

// Continuations attached on this thread right after the request, while the
// worker may be finishing it, run once each: Qt 6.4 runs a continuation twice
// when it is attached at the moment another thread finishes the future.
TEST_F(DatabaseLayerTest, ChainedContinuationsRunOnceEachWhileTheWorkerFinishes)
{
    constexpr int chains = 3000;
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    QList<QFuture<int>> futures;
    for (int i = 0; i < chains; ++i) {
        futures.append(db->run([i](SqlConnection &) { return i; })
                           .then([&first](int value) {
                               first.fetch_add(1);
                               return value * 2;
                           })
                           .then([&second](int value) {
                               second.fetch_add(1);
                               return value + 1;
                           }));
    }
    for (int i = 0; i < chains; ++i)
        EXPECT_EQ(await(futures.at(i)), i * 2 + 1);
    EXPECT_EQ(first.load(), chains);
    EXPECT_EQ(second.load(), chains);
}

// A request made on the application's thread is finished there, through its
// event loop, with its result there before; one made on another thread is
// finished by the worker, so that thread may block on it.
TEST_F(DatabaseLayerTest, ARequestIsFinishedOnTheThreadThatMadeIt)
{
    QFuture<int> here = db->run([](SqlConnection &) { return 7; });
    EXPECT_EQ(here.result(), 7); // waits for the result, not the finish
    EXPECT_FALSE(here.isFinished());
    EXPECT_EQ(await(here), 7);

    std::atomic<bool> finishedUnserved{false};
    std::thread other([&] {
        QFuture<int> there = db->run([](SqlConnection &) { return 8; });
        there.waitForFinished();
        finishedUnserved = there.isFinished() && there.result() == 8;
    });
    other.join(); // no events served here meanwhile
    EXPECT_TRUE(finishedUnserved.load());
}

TEST_F(DatabaseLayerTest, OneHandlePerPath)
{
    EXPECT_EQ(Database::forPath(path).get(), db.get());
    EXPECT_EQ(Database::forPath(QDir(env.root()).filePath(QStringLiteral("./sub/../layer.db"))).get(), db.get());
    EXPECT_NE(Database::forPath(QDir(env.root()).filePath(QStringLiteral("other.db"))).get(), db.get());

    std::vector<DatabasePtr> seen(16);
    std::vector<std::thread> threads;
    const QString fresh = QDir(env.root()).filePath(QStringLiteral("fresh.db"));
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = Database::forPath(fresh); });
    for (auto &thread : threads)
        thread.join();
    for (const DatabasePtr &handle : seen)
        EXPECT_EQ(handle.get(), seen.front().get());
}

TEST_F(DatabaseLayerTest, AReleasedHandleClosesAndTheFileReopens)
{
    await(db->execute(QStringLiteral("INSERT INTO t(name) VALUES ('persisted')")));
    db.reset();
    const DatabasePtr again = Database::forPath(path);
    EXPECT_NE(again.get(), nullptr);
    EXPECT_EQ(await(again->scalar(QStringLiteral("SELECT name FROM t"))).toString(), QStringLiteral("persisted"));
}

TEST_F(DatabaseLayerTest, FailedOpenFailsTheJobAndALaterJobRetries)
{
    const QString folder = QDir(env.root()).filePath(QStringLiteral("later"));
    const DatabasePtr pending = Database::forPath(QDir(folder).filePath(QStringLiteral("x.db")));
    try {
        await(pending->query(QStringLiteral("SELECT 1")));
        FAIL() << "opened a file in a missing folder";
    } catch (const SqlError &error) {
        EXPECT_EQ(error.code(), SQLITE_CANTOPEN);
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(await(pending->scalar(QStringLiteral("SELECT 7"))).toLongLong(), 7);
}

TEST_F(DatabaseLayerTest, CloseThenUseReopens)
{
    await(db->execute(QStringLiteral("INSERT INTO t(name) VALUES ('a')")));
    await(db->close());
    EXPECT_FALSE(await(db->run([](SqlConnection &c) { return c.isOpen(); })));
    EXPECT_EQ(count(), 1);
}

} // namespace

TEST_F(DatabaseLayerTest, AnIdleWorkerFreesItsPageCache)
{
    Database::setIdleReleaseForTests(std::chrono::milliseconds(50));
    await(db->run([](SqlConnection &connection) {
        connection.transaction([&connection] {
            for (int i = 0; i < 2000; ++i)
                connection.execute(QStringLiteral("INSERT INTO t (name, n) VALUES (?, ?)"),
                                   {QString(QString(500, QLatin1Char(char('a' + i % 26))) + QString::number(i)), i});
        });
    }));
    const auto cacheUsed = [](sqlite3 *raw) {
        int current = 0;
        int highest = 0;
        sqlite3_db_status(raw, SQLITE_DBSTATUS_CACHE_USED, &current, &highest, 0);
        return current;
    };
    // A read through the whole table fills the cache.
    const auto [handle, filled] = await(db->run([&cacheUsed](SqlConnection &connection) {
        connection.query(QStringLiteral("SELECT SUM(LENGTH(name)) FROM t"));
        return std::pair(connection.raw(), cacheUsed(connection.raw()));
    }));
    EXPECT_GT(filled, 500 * 1024);
    sqlite3 *raw = handle;
    EXPECT_TRUE(waitUntil([&] { return cacheUsed(raw) < 100 * 1024; }, 5000));
    // The statements stay prepared and the next job reads as before.
    EXPECT_EQ(count(), 2000);
    Database::setIdleReleaseForTests(Database::defaultIdleRelease);
}

namespace {
// The size of the write-ahead log beside `path` (0 when there is none).
qint64 walBytes(const QString &path)
{
    return QFileInfo(path + QStringLiteral("-wal")).size();
}

// One transaction of about 8 MB: twice the log's limit.
void writeEightMegabytes(SqlConnection &connection)
{
    connection.transaction([&connection] {
        for (int i = 0; i < 2000; ++i)
            connection.execute(QStringLiteral("INSERT INTO t (name, n) VALUES (?, ?)"),
                               {QString(QString(2000, QLatin1Char(char('a' + i % 26))) + QString::number(i)), i});
    });
}
} // namespace

// A large transaction grows the log; once it starts over (the next write
// after a checkpoint), it is cut back to the limit instead of keeping that
// size on disk for as long as the file is open.
TEST_F(DatabaseLayerTest, TheLogShrinksToItsLimitOnceItStartsOver)
{
    await(db->query(QStringLiteral("PRAGMA journal_mode = WAL")));
    await(db->run([](SqlConnection &connection) { writeEightMegabytes(connection); }));
    ASSERT_GT(walBytes(path), 2 * WriteAheadLog::sizeLimitBytes);
    // The automatic checkpoint after that commit copied the log into the file.
    await(db->execute(QStringLiteral("INSERT INTO t (name, n) VALUES ('after', 1)")));
    EXPECT_LE(walBytes(path), WriteAheadLog::sizeLimitBytes);
    EXPECT_EQ(count(), 2001);
}

TEST_F(DatabaseLayerTest, TruncatingTheLogEmptiesItAndKeepsEveryRow)
{
    await(db->query(QStringLiteral("PRAGMA journal_mode = WAL")));
    EXPECT_TRUE(await(db->run([](SqlConnection &connection) {
        writeEightMegabytes(connection);
        return WriteAheadLog::truncate(connection);
    })));
    EXPECT_EQ(walBytes(path), 0);
    EXPECT_EQ(count(), 2000);
}

// A reader on another connection holding an older state keeps the log: the
// truncation gives up (at once: it never waits) and a later one empties it.
TEST_F(DatabaseLayerTest, TruncatingTheLogLeavesItToAReaderOfAnOlderState)
{
    await(db->query(QStringLiteral("PRAGMA journal_mode = WAL")));
    await(db->execute(QStringLiteral("INSERT INTO t (name, n) VALUES ('first', 1)")));
    SqlConnection reader(path);
    reader.execute(QStringLiteral("BEGIN"));
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toLongLong(), 1);
    EXPECT_FALSE(await(db->run([](SqlConnection &connection) {
        writeEightMegabytes(connection);
        return WriteAheadLog::truncate(connection);
    })));
    reader.execute(QStringLiteral("COMMIT"));
    EXPECT_EQ(count(), 2001);
    EXPECT_TRUE(await(db->run([](SqlConnection &connection) { return WriteAheadLog::truncate(connection); })));
    EXPECT_EQ(walBytes(path), 0);
}

namespace {
// Closing the app stops work marked abandonable that would never end on its
// own: its statement is interrupted (or, between two statements, the next one
// is refused), its transaction rolls back, and the learner's write queued
// behind it still lands. The handle then goes without waiting, and the file
// holds exactly what was committed before.
struct AbandonCase
{
    const char *name;
    // True: the abandon comes while the endless statement runs; false: while
    // the job is between two statements.
    bool midStatement;
};

class AbandonedWork : public DatabaseLayerTest, public ::testing::WithParamInterface<AbandonCase>
{
protected:
    void TearDown() override { Database::resumeLongWorkForTests(); }
};

TEST_P(AbandonedWork, StopsRollsBackAndLetsTheQueuedWriteLand)
{
    await(db->execute(QStringLiteral("INSERT INTO t(name) VALUES ('before')")));
    const bool midStatement = GetParam().midStatement;
    std::atomic<sqlite3 *> running{nullptr};
    std::atomic_bool betweenStatements{false};
    QFuture<void> endless = db->run([&](SqlConnection &connection) {
        const AbandonableWork abandonable(connection);
        connection.transaction([&] {
            connection.execute(QStringLiteral("INSERT INTO t(name) VALUES ('half')"));
            running = connection.raw();
            if (midStatement) {
                // Counts for ever: only an interrupt ends it.
                connection.execute(QStringLiteral("INSERT INTO t(n) SELECT COUNT(*) FROM (WITH RECURSIVE c(x) AS "
                                                  "(SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c)"));
            } else {
                betweenStatements = true;
                while (!Database::isAbandoningLongWork())
                    std::this_thread::yield();
                connection.execute(QStringLiteral("INSERT INTO t(name) VALUES ('after the close')"));
            }
        });
    });
    QFuture<qint64> learnerWrite = db->execute(QStringLiteral("INSERT INTO t(name) VALUES ('marked')"));
    ASSERT_TRUE(waitUntil([&] { return running.load() != nullptr && (midStatement || betweenStatements); }));

    Database::abandonLongWork();
    const bool stopped = waitUntil([&] { return endless.isFinished(); }, 20000);
    // A failing run still ends: the job is interrupted from here.
    if (!stopped) {
        Database::resumeLongWorkForTests();
        sqlite3_interrupt(running.load());
        waitUntil([&] { return endless.isFinished(); }, 20000);
    }
    ASSERT_TRUE(stopped) << "the abandoned job went on";
    try {
        endless.waitForFinished();
        ADD_FAILURE() << "the abandoned job reported success";
    } catch (const SqlError &error) {
        EXPECT_EQ(error.code(), SQLITE_INTERRUPT) << error.message().toStdString();
    }
    EXPECT_EQ(await(learnerWrite), 1);
    db.reset();

    SqlConnection reopened(path);
    EXPECT_EQ(reopened.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(reopened.scalar(QStringLiteral("SELECT GROUP_CONCAT(name, ',') FROM t")).toString(),
              QStringLiteral("before,marked"));
}

const AbandonCase kAbandonCases[] = {
    {"WhileAStatementRuns", true},
    {"BetweenTwoStatements", false},
};

INSTANTIATE_TEST_SUITE_P(Database, AbandonedWork, ::testing::ValuesIn(kAbandonCases),
                         [](const ::testing::TestParamInfo<AbandonCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(DatabaseLayerTest, WorkMarkedAfterTheCloseDoesNotStart)
{
    Database::abandonLongWork();
    QFuture<void> late = db->run([](SqlConnection &connection) {
        const AbandonableWork abandonable(connection);
        connection.execute(QStringLiteral("INSERT INTO t(name) VALUES ('late')"));
    });
    EXPECT_THROW(await(late), SqlError);
    // Unmarked work still runs.
    EXPECT_EQ(await(db->execute(QStringLiteral("INSERT INTO t(name) VALUES ('own')"))), 1);
    Database::resumeLongWorkForTests();
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT GROUP_CONCAT(name) FROM t"))).toString(), QStringLiteral("own"));
}

} // namespace

namespace {

// The close's last step: every database thread ends before main returns,
// so none is left to read what the process tears down after it. A read
// still running stops at once; a learner's write under way lands whole, and
// so does one queued behind it; a job asked for afterwards fails at once on
// the caller's thread.
class EndedWorkers : public DatabaseLayerTest
{
protected:
    void TearDown() override { Database::resumeLongWorkForTests(); }

    // Ends the workers from here; should a running statement not stop, it is
    // interrupted after 20 s so that a failing run still ends. True when it
    // stopped on its own.
    bool endWithin20s()
    {
        std::atomic_bool ended{false};
        std::atomic_bool rescued{false};
        std::thread rescue([&] {
            for (int i = 0; i < 2000 && !ended; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!ended) {
                rescued = true;
                sqlite3_interrupt(running.load());
            }
        });
        Database::endWorkers();
        ended = true;
        rescue.join();
        return !rescued;
    }

    std::atomic<sqlite3 *> running{nullptr};
};

TEST_F(EndedWorkers, AReadStopsAndWritesLandWhole)
{
    await(db->execute(QStringLiteral("INSERT INTO t(name) VALUES ('before')")));
    // A read that would count for ever.
    std::atomic<int> readCode{0};
    QFuture<void> endless = db->run([&](SqlConnection &connection) {
        running = connection.raw();
        try {
            connection.scalar(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                             "SELECT COUNT(*) FROM c"));
        } catch (const SqlError &error) {
            readCode = error.code();
        }
    });
    // The learner's write under way when the close comes: many steps, one
    // transaction.
    std::atomic_bool writeLanded{false};
    QFuture<void> write = db->run([&](SqlConnection &connection) {
        connection.transaction([&] {
            connection.execute(QStringLiteral("INSERT INTO t(n) WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT "
                                              "x + 1 FROM c WHERE x < 200000) SELECT x FROM c"));
            connection.execute(QStringLiteral("INSERT INTO t(name) VALUES ('marked')"));
        });
        writeLanded = true;
    });
    QFuture<qint64> queued = db->execute(QStringLiteral("INSERT INTO t(name) VALUES ('queued')"));
    ASSERT_TRUE(waitUntil([&] { return running.load() != nullptr; }));

    const auto begun = std::chrono::steady_clock::now();
    EXPECT_TRUE(endWithin20s()) << "the read went on after the close";
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(10));
    EXPECT_EQ(readCode.load(), SQLITE_INTERRUPT);
    EXPECT_TRUE(writeLanded.load());

    // Asked for after the end: refused here, at once, on this thread.
    std::thread::id ranOn;
    QFuture<void> late = db->run([&](SqlConnection &connection) {
        ranOn = std::this_thread::get_id();
        connection.execute(QStringLiteral("INSERT INTO t(name) VALUES ('late')"));
    });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    try {
        await(late);
        ADD_FAILURE() << "a job after the end ran";
    } catch (const SqlError &error) {
        EXPECT_EQ(error.code(), SQLITE_INTERRUPT);
    }
    EXPECT_EQ(await(queued), 1);
    db.reset();

    // Read as the next start does.
    Database::resumeLongWorkForTests();
    SqlConnection reopened(path);
    EXPECT_EQ(reopened.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(reopened.scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE n IS NOT NULL")).toLongLong(), 200000);
    EXPECT_EQ(
        reopened.scalar(QStringLiteral("SELECT GROUP_CONCAT(name, ',') FROM t WHERE name IS NOT NULL")).toString(),
        QStringLiteral("before,marked,queued"));
}

// A handle made after the end starts no thread: its jobs are refused too.
TEST_F(EndedWorkers, AHandleMadeAfterwardsRunsNothing)
{
    Database::endWorkers();
    const DatabasePtr later = Database::forPath(QDir(env.root()).filePath(QStringLiteral("later.db")));
    EXPECT_THROW(await(later->execute(QStringLiteral("CREATE TABLE u (x)"))), SqlError);
    EXPECT_FALSE(QFileInfo::exists(QDir(env.root()).filePath(QStringLiteral("later.db"))));

    // Tests start them again.
    Database::resumeLongWorkForTests();
    EXPECT_EQ(await(later->execute(QStringLiteral("CREATE TABLE u (x)"))), 0);
    EXPECT_EQ(await(db->execute(QStringLiteral("INSERT INTO t(name) VALUES ('again')"))), 1);
}

} // namespace
