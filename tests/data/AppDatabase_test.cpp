/*
 * Tests AppDatabase, which opens the app's SQLite file, creates or upgrades its schema and hands
 * out one shared handle. The fresh-file group uses a fixture that has already opened a database at
 * the current version. It checks table order, columns, defaults, index SQL, uniqueness, foreign
 * keys and the contentless full-text index. The opening group starts from an empty support folder.
 * It checks that concurrent requests share one handle, that continuations all run, that newer
 * files are left alone and that failed opens are not cached. The upgrade group writes old-version
 * files with raw SQL scripts, opens them and checks that the missing steps ran, the data survived
 * and the repair flag was set in Preferences.
 */
#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "data/AppDatabase.h"
#include "data/NdjsonWordParser.h"
#include "models/Schema.h"
#include "support/FakeClock.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <sqlite3.h>

#include <thread>
#include <vector>

namespace {

QString mainDbPath()
{
    // The path the app opens, so tests can seed the file here before the first request.
    return QDir(AppPaths::appSupportDir()).filePath(Schema::fileName);
}

QStringList columnsOf(const DatabasePtr &db, const QString &table)
{
    QStringList names;
    const Rows rows = await(db->query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table}));
    for (const Row &row : rows)
        names.append(row.value(QStringLiteral("name")).toString());
    return names;
}

bool hasTable(const DatabasePtr &db, const QString &name)
{
    // Counts any object type in sqlite_master with that name and is true only at exactly one
    // match.
    return await(db->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"), {name})).toLongLong()
        == 1;
}

QList<qint64> ftsMatches(const DatabasePtr &db, const QString &match)
{
    QList<qint64> ids;
    // word_fts is contentless, so only the rowid of a match can be read back, never its text.
    const Rows rows = await(
        db->query(QStringLiteral("SELECT rowid FROM word_fts WHERE word_fts MATCH ? ORDER BY rowid"), {match}));
    for (const Row &row : rows)
        ids.append(row.value(QStringLiteral("rowid")).toLongLong());
    return ids;
}

bool repairFlagWritten()
{
    // Only the presence of the key is checked; upgrades write it, while fresh, reopened and newer
    // files must not.
    return Preferences::instance().contains(PrefKeys::vocabRepairV10Needed);
}

// --- A new file ------------------------------------------------------------

using FreshDatabaseTest = DatabaseTest;

TEST_F(FreshDatabaseTest, CreatesEveryTableAndIndexInOrderAtVersion13)
{
    // sqlite_master's rowid follows creation order. The ESCAPE clauses are needed because `_` is a
    // LIKE wildcard, and they drop only SQLite's internal objects and the full-text index's shadow
    // tables.
    const Rows rows = query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type IN ('table', 'index') "
        "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE 'word\\_fts\\_%' ESCAPE '\\' ORDER BY rowid"));
    QStringList names;
    for (const Row &row : rows)
        names.append(row.value(QStringLiteral("name")).toString());
    // The last index name embeds WordRowBuilder's data version, so changing that version renames
    // the index.
    const QStringList expected = {
        Schema::Book::table,
        Schema::Word::table,
        Schema::Word::indexByWord,
        Schema::Word::indexByBook,
        Schema::WordDefinition::table,
        Schema::WordSentence::table,
        Schema::WordSynonym::table,
        Schema::WordPhrase::table,
        Schema::WordRel::table,
        Schema::WordExam::table,
        Schema::ReviewItem::table,
        Schema::Checkin::table,
        Schema::DailyStats::table,
        Schema::LongSentence::table,
        Schema::ProvisionalStamp::table,
        Schema::WordFts::table,
        Schema::Word::indexMastered,
        Schema::Word::indexRemembered,
        Schema::Word::indexInWordBook,
        Schema::Word::indexReviewed,
        QStringLiteral("idx_word_older_v%1").arg(WordRowBuilder::dataVersion),
    };
    EXPECT_EQ(names, expected);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::version);
    // The file uses the write-ahead log, and foreign keys are on for this connection.
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    EXPECT_FALSE(repairFlagWritten());
}

TEST_F(FreshDatabaseTest, TablesHaveTheirColumns)
{
    using namespace Schema;
    const QList<std::pair<QString, QStringList>> tables = {
        {Book::table, {Book::id, Book::name, Book::wordCount}},
        {Word::table,
         {Word::id,
          Word::word,
          Word::usPhonetic,
          Word::ukPhonetic,
          Word::usSpeech,
          Word::ukSpeech,
          Word::definition,
          Word::bookId,
          Word::source,
          Word::createdAt,
          Word::lastReviewedAt,
          Word::reviewCount,
          Word::memoryLevel,
          Word::isInWordbook,
          Word::isRemembered,
          Word::isMastered,
          Word::dataVersion,
          Word::detailJson,
          Word::originalBookId,
          Word::modifiedAt,
          Word::wordBookModifiedAt,
          Word::rememberedModifiedAt,
          Word::masteredModifiedAt,
          Word::reviewModifiedAt}},
        {WordDefinition::table,
         {WordDetail::id, WordDetail::wordId, WordDefinition::pos, WordDefinition::tranCn, WordDefinition::tranOther,
          WordDefinition::sortOrder}},
        {WordSentence::table,
         {WordDetail::id, WordDetail::wordId, WordSentence::english, WordSentence::chinese, WordSentence::sortOrder}},
        {WordSynonym::table,
         {WordDetail::id, WordDetail::wordId, WordSynonym::pos, WordSynonym::synonym, WordSynonym::synonymCn}},
        {WordPhrase::table, {WordDetail::id, WordDetail::wordId, WordPhrase::phrase, WordPhrase::phraseCn}},
        {WordRel::table,
         {WordDetail::id, WordDetail::wordId, WordRel::pos, WordRel::relatedWord, WordRel::translation}},
        {WordExam::table,
         {WordDetail::id, WordDetail::wordId, WordExam::question, WordExam::choices, WordExam::correctIndex,
          WordExam::explanation}},
        {ReviewItem::table,
         {ReviewItem::id, ReviewItem::wordId, ReviewItem::nextReviewDate, ReviewItem::intervalDays,
          ReviewItem::easeFactor, ReviewItem::repetitions, ReviewItem::modifiedAt}},
        {Checkin::table, {Checkin::id, Checkin::date, Checkin::streak}},
        {DailyStats::table,
         {DailyStats::date, DailyStats::wordsLearned, DailyStats::wordsMastered, DailyStats::wordsReviewed}},
        {LongSentence::table,
         {LongSentence::id, LongSentence::sentence, LongSentence::translation, LongSentence::source,
          LongSentence::context, LongSentence::isRemembered, LongSentence::isMastered, LongSentence::createdAt,
          LongSentence::lastReviewedAt, LongSentence::reviewCount, LongSentence::modifiedAt}},
        {WordFts::table, {WordFts::word, WordFts::definition, WordFts::translations}},
    };
    for (const auto &[table, columns] : tables)
        EXPECT_EQ(columnsOf(db, table), columns) << table.toStdString();
}

TEST_F(FreshDatabaseTest, ColumnDefaultsAndIndexDefinitions)
{
    // Only the NOT NULL columns are given, so every other column shows its declared default.
    execute(QStringLiteral(
        "INSERT INTO word(word, definition, book_id, created_at) VALUES ('apple', 'n. 苹果', 'CET4_3', 1)"));
    const Row word = query(QStringLiteral("SELECT * FROM word")).first();
    EXPECT_EQ(word.value(Schema::Word::source).toString(), QStringLiteral("builtin"));
    for (const QString &zero : {Schema::Word::reviewCount, Schema::Word::memoryLevel, Schema::Word::isInWordbook,
                                Schema::Word::isRemembered, Schema::Word::isMastered})
        EXPECT_EQ(word.value(zero), QVariant(qint64(0))) << zero.toStdString();
    EXPECT_EQ(word.value(Schema::Word::dataVersion), QVariant(qint64(1)));
    // SQL NULL comes back as an invalid QVariant.
    EXPECT_FALSE(word.value(Schema::Word::lastReviewedAt).isValid());
    EXPECT_FALSE(word.value(Schema::Word::originalBookId).isValid());

    execute(QStringLiteral("INSERT INTO review_item(word_id, next_review_date) VALUES (?, 100)"),
            {word.value(Schema::Word::id)});
    const Row item = query(QStringLiteral("SELECT * FROM review_item")).first();
    EXPECT_EQ(item.value(Schema::ReviewItem::intervalDays), QVariant(qint64(1)));
    EXPECT_EQ(item.value(Schema::ReviewItem::easeFactor), QVariant(2.5));
    EXPECT_EQ(item.value(Schema::ReviewItem::repetitions), QVariant(qint64(0)));

    execute(QStringLiteral("INSERT INTO checkin(date) VALUES ('2024-05-01')"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT streak FROM checkin")), QVariant(qint64(1)));
    execute(QStringLiteral("INSERT INTO long_sentence(sentence, created_at) VALUES ('s', 't')"));
    // translation defaults to an empty string, not NULL.
    EXPECT_EQ(scalar(QStringLiteral("SELECT translation FROM long_sentence")), QVariant(QString()));
    execute(QStringLiteral("INSERT INTO daily_stats(date) VALUES ('2024-05-01')"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT words_learned + words_mastered + words_reviewed FROM daily_stats")),
              QVariant(qint64(0)));

    // The exact stored SQL pins the case-insensitive word index and the plain book index.
    EXPECT_EQ(scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'idx_word_word'")).toString(),
              QStringLiteral("CREATE INDEX idx_word_word ON word(word COLLATE NOCASE)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'idx_word_book'")).toString(),
              QStringLiteral("CREATE INDEX idx_word_book ON word(book_id)"));
}

TEST_F(FreshDatabaseTest, WordIsUniquePerBookComparedAsStored)
{
    const QString insert = QStringLiteral(
        "INSERT INTO word(word, definition, book_id, created_at) VALUES (?, 'd', ?, 1)");
    // The uniqueness of (word, book_id) compares with the default binary collation: "Apple" next
    // to "apple" in CET4_3 is allowed, and so is "apple" in another book. Only the exact repeat at
    // the EXPECT_THROW fails, and the NOCASE count then finds 3 rows.
    execute(insert, {QStringLiteral("apple"), QStringLiteral("CET4_3")});
    execute(insert, {QStringLiteral("Apple"), QStringLiteral("CET4_3")});
    execute(insert, {QStringLiteral("apple"), QStringLiteral("IELTS_2")});
    EXPECT_THROW(execute(insert, {QStringLiteral("apple"), QStringLiteral("CET4_3")}), SqlError);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE word = ? COLLATE NOCASE"), {QStringLiteral("APPLE")})
            .toInt(),
        3);
}

TEST_F(FreshDatabaseTest, ForeignKeysCascadeAndRefuseOrphans)
{
    execute(QStringLiteral("INSERT INTO word(word, definition, book_id, created_at) VALUES ('apple', 'd', 'b', 1)"));
    const qint64 id = scalar(QStringLiteral("SELECT id FROM word")).toLongLong();
    execute(QStringLiteral("INSERT INTO review_item(word_id, next_review_date) VALUES (?, 1)"), {id});
    execute(QStringLiteral("INSERT INTO word_definition(word_id, tran_cn) VALUES (?, '苹果')"), {id});

    try {
        // The row points at an id that does not exist, so the foreign key must reject it with a
        // constraint error.
        execute(QStringLiteral("INSERT INTO review_item(word_id, next_review_date) VALUES (?, 1)"), {id + 100});
        FAIL() << "review record for a missing word accepted";
    } catch (const SqlError &error) {
        EXPECT_EQ(error.code(), SQLITE_CONSTRAINT);
    }

    // `execute` returns the number of changed rows, here the one word, and the cascade removes its
    // dependent rows.
    EXPECT_EQ(execute(QStringLiteral("DELETE FROM word WHERE id = ?"), {id}), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM review_item")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word_definition")).toInt(), 0);
}

TEST_F(FreshDatabaseTest, BoundWordTextIsStoredLiterally)
{
    const QString hostile = QStringLiteral("it's; DROP TABLE word; --");
    // Quotes and semicolons travel as bound parameters, so they are stored as text and never run
    // as SQL.
    execute(QStringLiteral("INSERT INTO word(word, definition, book_id, created_at) VALUES (?, ?, 'b', 1)"),
            {hostile, QStringLiteral("\"quoted\" ' ;")});
    const Row row = query(QStringLiteral("SELECT word, definition FROM word WHERE word = ?"), {hostile}).first();
    EXPECT_EQ(row.value(Schema::Word::word).toString(), hostile);
    EXPECT_EQ(row.value(Schema::Word::definition).toString(), QStringLiteral("\"quoted\" ' ;"));
    EXPECT_TRUE(hasTable(db, Schema::Word::table));
}

TEST_F(FreshDatabaseTest, SearchIndexTakesContentlessEntries)
{
    execute(QStringLiteral(
        "INSERT INTO word_fts(rowid, word, definition, translations) VALUES (5, 'apple', 'n. fruit', '苹果 苹果树')"));
    EXPECT_EQ(ftsMatches(db, QStringLiteral("translations:苹果树")), QList<qint64>{5});
    EXPECT_EQ(ftsMatches(db, QStringLiteral("word:apple")), QList<qint64>{5});
    // Contentless: the text is not kept.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT word FROM word_fts WHERE rowid = 5")).isValid());
}

TEST_F(FreshDatabaseTest, LaterRequestsShareTheHandleAndAReopenKeepsTheData)
{
    // The app's request gets the very handle the fixture holds.
    EXPECT_EQ(await(AppDatabase::instance().database()).get(), db.get());
    execute(QStringLiteral("INSERT INTO book(id, name) VALUES ('CET4_3', '四级')"));

    AppDatabase::resetForTests();
    // Both the cached handle and the fixture's copy are dropped, so the next request really opens
    // the file again.
    db.reset();
    const DatabasePtr reopened = await(AppDatabase::instance().database());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(await(reopened->scalar(QStringLiteral("SELECT name FROM book"))).toString(), QStringLiteral("四级"));
    EXPECT_EQ(await(reopened->scalar(QStringLiteral("PRAGMA user_version"))).toInt(), Schema::version);
    // Reopening a file already at the current version must not ask for the vocabulary repair.
    EXPECT_FALSE(repairFlagWritten());
}

// A file of the current version written before the flag indexes existed gets
// them when it is opened, and the counts and lists by a flag then read them
// instead of every row of table word.
TEST_F(FreshDatabaseTest, AFileWithoutTheFlagIndexesGetsThemAndTheFlagReadsUseThem)
{
    // Dropping the four flag indexes makes this file look like a current-version file written
    // before they existed.
    for (const QString &index : {Schema::Word::indexMastered, Schema::Word::indexRemembered,
                                 Schema::Word::indexInWordBook, Schema::Word::indexReviewed})
        execute(QStringLiteral("DROP INDEX ") % index);
    execute(QStringLiteral("INSERT INTO word(word, definition, book_id, created_at, is_remembered, is_mastered)"
                           " VALUES ('apple', 'n.', 'CET4_3', 1, 1, 0), ('pear', 'n.', 'CET4_3', 1, 0, 1)"));

    AppDatabase::resetForTests();
    db.reset();
    // The reopen has to put the indexes back; the query plans below prove it.
    db = await(AppDatabase::instance().database());
    ASSERT_TRUE(db);

    // Joins the `detail` column of every EXPLAIN QUERY PLAN row with '|', so a single contains()
    // finds the index name in any step.
    const auto plan = [this](const QString &statement) {
        QStringList steps;
        for (const Row &row : query(QStringLiteral("EXPLAIN QUERY PLAN ") % statement))
            steps.append(row.value(QStringLiteral("detail")).toString());
        return steps.join(u'|');
    };
    const struct
    {
        QString statement;
        // The index name expected in the plan; the sum over review counts must use it as a
        // covering index, reading no table rows.
        QString index;
    } reads[] = {
        {QStringLiteral("SELECT COUNT(*) FROM word WHERE is_remembered = 1"), Schema::Word::indexRemembered},
        {QStringLiteral("SELECT id FROM word WHERE is_remembered = 1 AND is_mastered = 0"),
         Schema::Word::indexRemembered},
        {QStringLiteral("SELECT id, word FROM word WHERE is_mastered = 1 ORDER BY word"), Schema::Word::indexMastered},
        {QStringLiteral("SELECT id, word FROM word WHERE is_in_wordbook = 1 ORDER BY word"),
         Schema::Word::indexInWordBook},
        {QStringLiteral("SELECT COUNT(*) FROM word WHERE id NOT IN (SELECT id FROM word WHERE is_mastered = 1)"),
         Schema::Word::indexMastered},
        {QStringLiteral("SELECT COALESCE(SUM(review_count), 0) FROM word WHERE review_count <> 0"),
         QStringLiteral("COVERING INDEX ") % Schema::Word::indexReviewed},
    };
    for (const auto &read : reads)
        EXPECT_TRUE(plan(read.statement).contains(read.index))
            << qPrintable(read.statement) << " read as " << qPrintable(plan(read.statement));
    // A book's words still go through the index by book.
    EXPECT_TRUE(plan(QStringLiteral("SELECT id FROM word WHERE book_id = 'CET4_3' AND is_in_wordbook = 0"
                                    " AND is_remembered = 0 AND is_mastered = 0"))
                    .contains(Schema::Word::indexByBook));
    // The seeded rows give one remembered word (apple) and one mastered word (pear), so each count
    // is 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE is_remembered = 1")).toInt(), 1);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE id NOT IN (SELECT id FROM word WHERE is_mastered = 1)"))
            .toInt(),
        1);
}

// --- Opening -----------------------------------------------------------------

using AppDatabaseTest = EnvTest;

TEST_F(AppDatabaseTest, ConcurrentFirstRequestsGetOneHandle)
{
    QList<QFuture<DatabasePtr>> futures;
    futures.append(AppDatabase::instance().database());
    futures.append(AppDatabase::instance().database());
    // Six requests come from plain threads, with each thread writing only its own slot.
    std::vector<QFuture<DatabasePtr>> fromThreads(6);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < fromThreads.size(); ++i)
        threads.emplace_back([&, i] { fromThreads[i] = AppDatabase::instance().database(); });
    // All threads are joined before their futures are read.
    for (auto &thread : threads)
        thread.join();
    futures.append(QList<QFuture<DatabasePtr>>(fromThreads.begin(), fromThreads.end()));

    const DatabasePtr first = await(futures.first());
    ASSERT_TRUE(first);
    for (auto &future : futures)
        EXPECT_EQ(await(future).get(), first.get());
    // The one shared handle points at the main file in the support folder.
    EXPECT_EQ(first->path(), mainDbPath());
}

// A future takes one continuation: two jobs chained onto requests made while
// the file is still opening must both run, not the last one only.
TEST_F(AppDatabaseTest, JobsChainedWhileOpeningAllRun)
{
    QList<QFuture<int>> jobs;
    for (int i = 0; i < 3; ++i) {
        // Three continuations are chained before the file finishes opening, and each job returns
        // its index so a lost or mixed-up continuation shows.
        jobs.append(AppDatabase::instance()
                        .database()
                        .then([i](DatabasePtr db) { return db->run([i](SqlConnection &) { return i; }); })
                        .unwrap());
    }
    for (int i = 0; i < 3; ++i) {
        // A job that never finishes fails here rather than blocking the await below.
        ASSERT_TRUE(waitUntil([&] { return jobs[i].isFinished(); }));
        // A cancelled job would mean its continuation was dropped.
        EXPECT_FALSE(jobs[i].isCanceled()) << i;
        EXPECT_EQ(await(jobs[i]), i);
    }
}

TEST_F(AppDatabaseTest, NewerFileIsOpenedAsItIs)
{
    // user_version 14 stands for a file newer than this code's schema.
    runSqlScript(mainDbPath(),
                 QStringLiteral("CREATE TABLE future_thing (x TEXT);"
                                "INSERT INTO future_thing VALUES ('keep');"
                                "PRAGMA user_version = 14;"));
    const DatabasePtr db = await(AppDatabase::instance().database());
    ASSERT_TRUE(db);
    EXPECT_EQ(await(db->scalar(QStringLiteral("PRAGMA user_version"))).toInt(), 14);
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT x FROM future_thing"))).toString(), QStringLiteral("keep"));
    // Nothing is created in a newer file: no book table, no version change, no repair flag.
    EXPECT_FALSE(hasTable(db, Schema::Book::table));
    EXPECT_FALSE(repairFlagWritten());

    // Still 14 on the next start.
    AppDatabase::resetForTests();
    const DatabasePtr again = await(AppDatabase::instance().database());
    EXPECT_EQ(await(again->scalar(QStringLiteral("PRAGMA user_version"))).toInt(), 14);
}

TEST_F(AppDatabaseTest, MissingFullTextModuleAloneIsIgnored)
{
    // A leftover shadow table makes creating the full-text index fail, as an
    // SQLite without FTS5 would.
    runSqlScript(mainDbPath(), QStringLiteral("CREATE TABLE word_fts_data (id INTEGER PRIMARY KEY, block BLOB);"));
    const DatabasePtr db = await(AppDatabase::instance().database());
    ASSERT_TRUE(db);
    EXPECT_EQ(await(db->scalar(QStringLiteral("PRAGMA user_version"))).toInt(), Schema::version);
    EXPECT_FALSE(hasTable(db, Schema::WordFts::table));
    EXPECT_TRUE(hasTable(db, Schema::LongSentence::table));
}

// One way to break an open. `breakIt` sets the fault up, the second function undoes it, and
// `afterFailure` inspects the file between the two.
struct FailureCase
{
    const char *label;
    // Makes the next open fail; `support` is the app-support folder.
    std::function<void(const QString &support)> breakIt;
    std::function<void(const QString &support)> fixIt;
    // Checks the file after the failed open (may be empty).
    std::function<void(const QString &dbPath)> afterFailure;
};

class FailedOpenTest : public AppDatabaseTest, public ::testing::WithParamInterface<FailureCase>
{
};

// A failed open must throw a SqlError with a message and leave nothing cached, so the request
// after the fault is undone opens and builds the full schema.
TEST_P(FailedOpenTest, FailsWithoutCachingAndALaterRequestSucceeds)
{
    const FailureCase &c = GetParam();
    const QString support = env.appSupport();
    c.breakIt(support);

    try {
        const DatabasePtr db = await(AppDatabase::instance().database());
        FAIL() << "opened: " << (db ? db->path().toStdString() : "null");
    } catch (const SqlError &error) {
        // The message text is not pinned, only that there is one.
        EXPECT_FALSE(error.message().isEmpty());
    }
    if (c.afterFailure)
        c.afterFailure(QDir(support).filePath(Schema::fileName));

    c.fixIt(support);
    const DatabasePtr db = await(AppDatabase::instance().database());
    ASSERT_TRUE(db);
    EXPECT_EQ(await(db->scalar(QStringLiteral("PRAGMA user_version"))).toInt(), Schema::version);
    EXPECT_TRUE(hasTable(db, Schema::Checkin::table));
    EXPECT_TRUE(hasTable(db, Schema::WordFts::table));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedOpenTest,
    ::testing::Values(FailureCase{"SupportFolderIsAFile",
                                  [](const QString &support) {
                                      // The support folder is replaced by an empty file of the
                                      // same name, so no database can be made inside it.
                                      ASSERT_TRUE(QDir(support).removeRecursively());
                                      QFile file(support);
                                      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                                  },
                                  [](const QString &support) { ASSERT_TRUE(QFile::remove(support)); },
                                  {}},
                      FailureCase{"DatabasePathIsAFolder",
                                  [](const QString &support) { ASSERT_TRUE(QDir(support).mkdir(Schema::fileName)); },
                                  [](const QString &support) { ASSERT_TRUE(QDir(support).rmdir(Schema::fileName)); },
                                  {}},
                      FailureCase{"CreationStatementFails",
                                  [](const QString &support) {
                                      // A checkin table with other columns already exists, so
                                      // creating the schema fails partway. The check after the
                                      // failure shows the earlier tables were not kept and the
                                      // version stayed 0.
                                      runSqlScript(QDir(support).filePath(Schema::fileName),
                                                   QStringLiteral("CREATE TABLE checkin (x);"));
                                  },
                                  [](const QString &support) {
                                      runSqlScript(QDir(support).filePath(Schema::fileName),
                                                   QStringLiteral("DROP TABLE checkin;"));
                                  },
                                  [](const QString &dbPath) {
                                      // The tables created before the failure were rolled back.
                                      const DatabasePtr raw = Database::forPath(dbPath);
                                      // `Database::forPath` opens the file directly, bypassing
                                      // AppDatabase's cache.
                                      EXPECT_FALSE(hasTable(raw, Schema::Book::table));
                                      EXPECT_FALSE(hasTable(raw, Schema::Word::table));
                                      EXPECT_EQ(await(raw->scalar(QStringLiteral("PRAGMA user_version"))).toInt(), 0);
                                  }}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.label); });

// --- Upgrades ----------------------------------------------------------------

// The schema as version 2 had it: no detail_json, original_book_id,
// long_sentence, daily_stats or full-text index.
const QString version2Schema = QStringLiteral(
    "CREATE TABLE book (id TEXT PRIMARY KEY, name TEXT NOT NULL, word_count INTEGER DEFAULT 0);"
    "CREATE TABLE word (id INTEGER PRIMARY KEY AUTOINCREMENT, word TEXT NOT NULL, us_phonetic TEXT, uk_phonetic TEXT,"
    " us_speech TEXT, uk_speech TEXT, definition TEXT NOT NULL, book_id TEXT NOT NULL, source TEXT DEFAULT 'builtin',"
    " created_at INTEGER NOT NULL, last_reviewed_at INTEGER, review_count INTEGER DEFAULT 0,"
    " memory_level INTEGER DEFAULT 0, is_in_wordbook INTEGER DEFAULT 0, is_remembered INTEGER DEFAULT 0,"
    " is_mastered INTEGER DEFAULT 0, data_version INTEGER DEFAULT 1, UNIQUE(word, book_id));"
    "CREATE INDEX idx_word_word ON word(word COLLATE NOCASE);"
    "CREATE INDEX idx_word_book ON word(book_id);"
    "CREATE TABLE word_definition (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " word_id INTEGER NOT NULL REFERENCES word(id) ON DELETE CASCADE, pos TEXT, tran_cn TEXT NOT NULL,"
    " tran_other TEXT, sort_order INTEGER DEFAULT 0);"
    "CREATE TABLE word_sentence (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " word_id INTEGER NOT NULL REFERENCES word(id) ON DELETE CASCADE, english TEXT NOT NULL, chinese TEXT NOT NULL,"
    " sort_order INTEGER DEFAULT 0);"
    "CREATE TABLE review_item (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " word_id INTEGER NOT NULL REFERENCES word(id) ON DELETE CASCADE, next_review_date INTEGER NOT NULL,"
    " interval_days INTEGER DEFAULT 1, ease_factor REAL DEFAULT 2.5, repetitions INTEGER DEFAULT 0, UNIQUE(word_id));"
    "CREATE TABLE checkin (id INTEGER PRIMARY KEY AUTOINCREMENT, date TEXT NOT NULL UNIQUE, streak INTEGER DEFAULT 1);"
    "INSERT INTO book VALUES ('CET4_3', '四级', 2);"
    "INSERT INTO word(id, word, definition, book_id, created_at, is_remembered) VALUES"
    " (1, 'apple', 'n. 苹果', 'CET4_3', 1700000000000, 1), (2, 'Banana', 'n. 香蕉', 'CET4_3', 1700000000000, 0);"
    "INSERT INTO word_definition(word_id, pos, tran_cn, sort_order) VALUES (1, 'n', '苹果', 0), (1, 'n', '苹果树', 1);"
    "INSERT INTO review_item(word_id, next_review_date, interval_days, ease_factor, repetitions)"
    " VALUES (1, 1700000000, 6, 2.36, 2);"
    "INSERT INTO checkin(date, streak) VALUES ('2024-05-01', 3);");

// Version 3 added detail_json; this file already holds long_sentence too, so
// the version-4 step fails and is skipped.
const QString version3Additions = QStringLiteral(
    "ALTER TABLE word ADD COLUMN detail_json TEXT;"
    "UPDATE word SET detail_json = '{\"x\":1}' WHERE id = 1;"
    "CREATE TABLE long_sentence (id INTEGER PRIMARY KEY AUTOINCREMENT, sentence TEXT NOT NULL,"
    " translation TEXT NOT NULL DEFAULT '', source TEXT, context TEXT, is_remembered INTEGER DEFAULT 0,"
    " is_mastered INTEGER DEFAULT 0, created_at TEXT NOT NULL, last_reviewed_at TEXT, review_count INTEGER DEFAULT 0);"
    "INSERT INTO long_sentence(sentence, created_at) VALUES ('A long sentence.', '2024-05-01T10:00:00');");

// Versions 5 to 8: original_book_id, daily_stats and the index as step 8 made
// it, holding an entry that no word row explains.
const QString version8Additions = QStringLiteral(
    "ALTER TABLE word ADD COLUMN original_book_id TEXT;"
    "UPDATE word SET original_book_id = 'CET4_3' WHERE id = 1;"
    "CREATE TABLE daily_stats (date TEXT PRIMARY KEY, words_learned INTEGER DEFAULT 0,"
    " words_mastered INTEGER DEFAULT 0, words_reviewed INTEGER DEFAULT 0);"
    "INSERT INTO daily_stats VALUES ('2024-05-01', 4, 1, 2);"
    "CREATE VIRTUAL TABLE word_fts USING fts5(word, definition, translations, content='',"
    " tokenize='unicode61 remove_diacritics 0');"
    "INSERT INTO word_fts(rowid, word, definition, translations) VALUES (77, 'stale', 'old entry', '旧');");

struct UpgradeCase
{
    const char *label;
    int version;
    QString script;
    // Whether the open rebuilds the full-text index from the word rows. The two counts are the
    // expected long_sentence and daily_stats rows.
    bool indexRebuilt;
    int longSentences;
    int dailyStats;
};

class UpgradeTest : public AppDatabaseTest, public ::testing::WithParamInterface<UpgradeCase>
{
};

TEST_P(UpgradeTest, KeepsDataAndRunsTheMissingSteps)
{
    const UpgradeCase &c = GetParam();
    // Each script ends by setting user_version to the case's version, which tells the open which
    // steps to run.
    runSqlScript(mainDbPath(), c.script + QStringLiteral("PRAGMA user_version = %1;").arg(c.version));

    const DatabasePtr db = await(AppDatabase::instance().database());
    ASSERT_TRUE(db);
    EXPECT_EQ(await(db->scalar(QStringLiteral("PRAGMA user_version"))).toInt(), Schema::version);
    // Every upgraded version in the table sets the vocabulary repair flag.
    EXPECT_TRUE(Preferences::instance().get(PrefKeys::vocabRepairV10Needed));

    const QStringList wordColumns = columnsOf(db, Schema::Word::table);
    EXPECT_TRUE(wordColumns.contains(Schema::Word::detailJson));
    EXPECT_TRUE(wordColumns.contains(Schema::Word::originalBookId));
    EXPECT_TRUE(wordColumns.contains(Schema::Word::modifiedAt));
    EXPECT_TRUE(columnsOf(db, Schema::ReviewItem::table).contains(Schema::ReviewItem::modifiedAt));
    for (const QString &table : {Schema::LongSentence::table, Schema::DailyStats::table, Schema::WordFts::table})
        EXPECT_TRUE(hasTable(db, table)) << table.toStdString();

    // Data kept.
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT COUNT(*) FROM word"))).toInt(), 2);
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT is_remembered FROM word WHERE id = 1"))).toInt(), 1);
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT name FROM book"))).toString(), QStringLiteral("四级"));
    // Existing values survive unchanged, with real numbers such as 2.36 kept exact.
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT ease_factor FROM review_item WHERE word_id = 1"))),
              QVariant(2.36));
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT streak FROM checkin"))), QVariant(qint64(3)));
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT COUNT(*) FROM word_definition"))).toInt(), 2);
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT COUNT(*) FROM long_sentence"))).toInt(), c.longSentences);
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT COUNT(*) FROM daily_stats"))).toInt(), c.dailyStats);
    const QVariant detail = await(db->scalar(QStringLiteral("SELECT detail_json FROM word WHERE id = 1")));
    // From version 3 on the script stored detail_json for word 1; a version-2 file gets the column
    // added with NULL.
    if (c.version >= 3)
        EXPECT_EQ(detail.toString(), QStringLiteral("{\"x\":1}"));
    else
        EXPECT_FALSE(detail.isValid());

    if (c.indexRebuilt) {
        // A rebuild indexes word 1 through its second definition row, "苹果树", and word 2 through
        // its word and its definition. The stale entry 77 that no word row explains is gone.
        EXPECT_EQ(ftsMatches(db, QStringLiteral("translations:苹果树")), QList<qint64>{1});
        EXPECT_EQ(ftsMatches(db, QStringLiteral("word:banana")), QList<qint64>{2});
        EXPECT_EQ(ftsMatches(db, QStringLiteral("definition:香蕉")), QList<qint64>{2});
        EXPECT_TRUE(ftsMatches(db, QStringLiteral("stale")).isEmpty());
    } else {
        // Version 9 already had the index and keeps it as it is: the stale entry stays and the
        // words are not indexed.
        EXPECT_EQ(ftsMatches(db, QStringLiteral("stale")), QList<qint64>{77});
        EXPECT_TRUE(ftsMatches(db, QStringLiteral("banana")).isEmpty());
    }

    // Foreign keys are on for upgraded files too.
    await(db->execute(QStringLiteral("DELETE FROM word WHERE id = 1")));
    // Deleting word 1 cascades to its review_item row, so foreign keys are on for the upgraded
    // file as well.
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT COUNT(*) FROM review_item"))).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, UpgradeTest,
    ::testing::Values(UpgradeCase{"Version2", 2, version2Schema, true, 0, 0},
                      UpgradeCase{"Version3", 3, version2Schema + version3Additions, true, 1, 0},
                      UpgradeCase{"Version8", 8, version2Schema + version3Additions + version8Additions, true, 1, 1},
                      UpgradeCase{"Version9", 9, version2Schema + version3Additions + version8Additions, false, 1, 1}),
    [](const ::testing::TestParamInfo<UpgradeCase> &info) { return std::string(info.param.label); });

// Version 11: the change times, one of them pinned far in the future by a
// reply an older release believed.
const QString version11Additions = QStringLiteral("ALTER TABLE word ADD COLUMN modified_at INTEGER;"
                                                  "ALTER TABLE review_item ADD COLUMN modified_at INTEGER;"
                                                  "ALTER TABLE long_sentence ADD COLUMN modified_at INTEGER;"
                                                  "UPDATE word SET modified_at = 9000000000000000 WHERE id = 1;"
                                                  "UPDATE word SET modified_at = 1714557000000 WHERE id = 2;"
                                                  "UPDATE review_item SET modified_at = 9000000000000000;");

TEST_F(AppDatabaseTest, Version11GetsTheFieldChangeTimesAndLosesTimesFarAhead)
{
    // The clock is fixed at 2024-05-01 10:00 UTC, and times beyond it are compared against
    // `clock.nowMs()`.
    const FakeClock clock(QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()));
    runSqlScript(mainDbPath(),
                 version2Schema + version3Additions + version8Additions + version11Additions
                     + QStringLiteral("PRAGMA user_version = 11;"));
    const DatabasePtr db = await(AppDatabase::instance().database());
    ASSERT_TRUE(db);
    EXPECT_EQ(await(db->scalar(QStringLiteral("PRAGMA user_version"))).toInt(), Schema::version);
    const QStringList wordColumns = columnsOf(db, Schema::Word::table);
    // The per-field change-time columns are added to word.
    for (const QString &column : {Schema::Word::wordBookModifiedAt, Schema::Word::rememberedModifiedAt,
                                  Schema::Word::masteredModifiedAt, Schema::Word::reviewModifiedAt})
        EXPECT_TRUE(wordColumns.contains(column)) << column.toStdString();
    const Rows words = await(db->query(QStringLiteral("SELECT modified_at FROM word ORDER BY id")));
    // Word 1's time far ahead of the clock is replaced by the current time.
    EXPECT_EQ(words.at(0).value(QStringLiteral("modified_at")).toLongLong(), clock.nowMs());
    // 1714557000000 ms is 600 s before the fixed clock (10:00 UTC is 1714557600000), so a time in
    // the past is kept as it was.
    EXPECT_EQ(words.at(1).value(QStringLiteral("modified_at")).toLongLong(), 1714557000000);
    // The review_item time far ahead is replaced by the current time as well.
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT modified_at FROM review_item"))).toLongLong(), clock.nowMs());
}

} // namespace
