#include "data/AppDatabase.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "data/NdjsonWordParser.h"
#include "models/Schema.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <sqlite3.h>

namespace {

// Table definitions of the current version. Steps 4 and 6 of the upgrade
// create their tables with the same statements.
const QString createBook = QStringLiteral("CREATE TABLE book ("
                                          "id TEXT PRIMARY KEY, "
                                          "name TEXT NOT NULL, "
                                          "word_count INTEGER DEFAULT 0)");

const QString createWord = QStringLiteral("CREATE TABLE word ("
                                          "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                          "word TEXT NOT NULL, "
                                          "us_phonetic TEXT, "
                                          "uk_phonetic TEXT, "
                                          "us_speech TEXT, "
                                          "uk_speech TEXT, "
                                          "definition TEXT NOT NULL, "
                                          "book_id TEXT NOT NULL, "
                                          "source TEXT DEFAULT 'builtin', "
                                          "created_at INTEGER NOT NULL, "
                                          "last_reviewed_at INTEGER, "
                                          "review_count INTEGER DEFAULT 0, "
                                          "memory_level INTEGER DEFAULT 0, "
                                          "is_in_wordbook INTEGER DEFAULT 0, "
                                          "is_remembered INTEGER DEFAULT 0, "
                                          "is_mastered INTEGER DEFAULT 0, "
                                          "data_version INTEGER DEFAULT 1, "
                                          "detail_json TEXT, "
                                          "original_book_id TEXT, "
                                          "UNIQUE(word, book_id))");

const QString createIndexWordWord = QStringLiteral("CREATE INDEX idx_word_word ON word(word COLLATE NOCASE)");
const QString createIndexWordBook = QStringLiteral("CREATE INDEX idx_word_book ON word(book_id)");

// The word rows carry each word's detail, so counting or picking words by a
// progress flag would read every page of the table. These partial indexes
// hold only the rows whose flag is set (none right after an import). They are
// kept apart from the versioned schema: a file without them, written by an
// earlier release or where creating them failed, answers the same, only
// slower. The statements that use them spell the flag's test as written here.
const QStringList createFlagIndexes = {
    QStringLiteral("CREATE INDEX IF NOT EXISTS idx_word_mastered ON word(is_mastered) WHERE is_mastered = 1"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS idx_word_remembered ON word(is_mastered) WHERE is_remembered = 1"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS idx_word_wordbook ON word(is_in_wordbook) WHERE is_in_wordbook = 1"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS idx_word_reviewed ON word(review_count) WHERE review_count <> 0"),
};

QString createDetailTable(const QString &table, const QString &columns)
{
    return QStringLiteral("CREATE TABLE %1 ("
                          "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                          "word_id INTEGER NOT NULL REFERENCES word(id) ON DELETE CASCADE, %2)")
        .arg(table, columns);
}

const QString createReviewItem = QStringLiteral("CREATE TABLE review_item ("
                                                "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                                "word_id INTEGER NOT NULL REFERENCES word(id) ON DELETE CASCADE, "
                                                "next_review_date INTEGER NOT NULL, "
                                                "interval_days INTEGER DEFAULT 1, "
                                                "ease_factor REAL DEFAULT 2.5, "
                                                "repetitions INTEGER DEFAULT 0, "
                                                "UNIQUE(word_id))");

const QString createCheckin = QStringLiteral("CREATE TABLE checkin ("
                                             "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                             "date TEXT NOT NULL UNIQUE, "
                                             "streak INTEGER DEFAULT 1)");

const QString createDailyStats = QStringLiteral("CREATE TABLE daily_stats ("
                                                "date TEXT PRIMARY KEY, "
                                                "words_learned INTEGER DEFAULT 0, "
                                                "words_mastered INTEGER DEFAULT 0, "
                                                "words_reviewed INTEGER DEFAULT 0)");

const QString createProvisionalStamp = QStringLiteral("CREATE TABLE IF NOT EXISTS provisional_stamp ("
                                                      "table_name TEXT NOT NULL, "
                                                      "row_id INTEGER NOT NULL, "
                                                      "column_name TEXT NOT NULL, "
                                                      "stamp_ms INTEGER NOT NULL, "
                                                      "run TEXT NOT NULL, "
                                                      "monotonic_ms INTEGER NOT NULL, "
                                                      "wall_offset_ms INTEGER NOT NULL, "
                                                      "PRIMARY KEY (table_name, row_id, column_name))");

const QString createLongSentence = QStringLiteral("CREATE TABLE long_sentence ("
                                                  "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                                  "sentence TEXT NOT NULL, "
                                                  "translation TEXT NOT NULL DEFAULT '', "
                                                  "source TEXT, "
                                                  "context TEXT, "
                                                  "is_remembered INTEGER DEFAULT 0, "
                                                  "is_mastered INTEGER DEFAULT 0, "
                                                  "created_at TEXT NOT NULL, "
                                                  "last_reviewed_at TEXT, "
                                                  "review_count INTEGER DEFAULT 0)");

const QString createWordFts = QStringLiteral(
    "CREATE VIRTUAL TABLE IF NOT EXISTS word_fts USING fts5("
    "word, definition, translations, "
    "content='', content_rowid='id', tokenize='unicode61 remove_diacritics 0')");

// Files upgraded through steps 8 and 9 get the index without content_rowid,
// which makes no difference to a contentless table.
const QString createWordFtsIfMissingNoRowid = QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS word_fts USING fts5("
                                                             "word, definition, translations, "
                                                             "content='', tokenize='unicode61 remove_diacritics 0')");

const QString createWordFtsNoRowid = QStringLiteral("CREATE VIRTUAL TABLE word_fts USING fts5("
                                                    "word, definition, translations, "
                                                    "content='', tokenize='unicode61 remove_diacritics 0')");

const QString dropWordFts = QStringLiteral("DROP TABLE IF EXISTS word_fts");

const QString fillWordFts = QStringLiteral(
    "INSERT INTO word_fts(rowid, word, definition, translations) "
    "SELECT w.id, w.word, w.definition, COALESCE(GROUP_CONCAT(d.tran_cn, ' '), '') "
    "FROM word w LEFT JOIN word_definition d ON d.word_id = w.id GROUP BY w.id");

// The change times the sync compares: one column on each table whose rows
// two installations may both change. Run by the create path and by step 11.
void addModifiedAtColumns(SqlConnection &db)
{
    for (const QString &table : {Schema::Word::table, Schema::ReviewItem::table, Schema::LongSentence::table}) {
        bool present = false;
        for (const Row &column : db.query(QStringLiteral("PRAGMA table_info(") % table % u')'))
            present = present || column.value(QStringLiteral("name")).toString() == Schema::Word::modifiedAt;
        if (!present)
            db.execute(QStringLiteral("ALTER TABLE ") % table % QStringLiteral(" ADD COLUMN ")
                       % Schema::Word::modifiedAt % QStringLiteral(" INTEGER"));
    }
}

// The change time of each field group of a word the sync merges on its own.
// Run by the create path and by step 12.
void addFieldChangeTimes(SqlConnection &db)
{
    namespace W = Schema::Word;
    QSet<QString> present;
    for (const Row &column : db.query(QStringLiteral("PRAGMA table_info(") % W::table % u')'))
        present.insert(column.value(QStringLiteral("name")).toString());
    for (const QString &column :
         {W::wordBookModifiedAt, W::rememberedModifiedAt, W::masteredModifiedAt, W::reviewModifiedAt}) {
        if (!present.contains(column))
            db.execute(QStringLiteral("ALTER TABLE ") % W::table % QStringLiteral(" ADD COLUMN ") % column
                       % QStringLiteral(" INTEGER"));
    }
}

// Earlier releases took any change time from the server, so a row may hold
// one far in the future that would outrank every later change for good.
// Such times are brought back to now; a day ahead is still a clock's error.
void bringBackFutureChangeTimes(SqlConnection &db, qint64 nowMs)
{
    const qint64 limit = nowMs + 24LL * 3600 * 1000;
    for (const QString &table : {Schema::Word::table, Schema::ReviewItem::table, Schema::LongSentence::table}) {
        db.execute(QStringLiteral("UPDATE ") % table % QStringLiteral(" SET ") % Schema::Word::modifiedAt
                       % QStringLiteral(" = ? WHERE ") % Schema::Word::modifiedAt % QStringLiteral(" > ?"),
                   {nowMs, limit});
    }
}

struct OpenOutcome
{
    // The version-10 step ran: start-up must re-import the shipped books once.
    bool vocabRepairNeeded = false;
};

void onCreate(SqlConnection &db)
{
    const QStringList statements = {
        createBook,
        createWord,
        createIndexWordWord,
        createIndexWordBook,
        createDetailTable(
            QStringLiteral("word_definition"),
            QStringLiteral("pos TEXT, tran_cn TEXT NOT NULL, tran_other TEXT, sort_order INTEGER DEFAULT 0")),
        createDetailTable(QStringLiteral("word_sentence"),
                          QStringLiteral("english TEXT NOT NULL, chinese TEXT NOT NULL, sort_order INTEGER DEFAULT 0")),
        createDetailTable(QStringLiteral("word_synonym"),
                          QStringLiteral("pos TEXT, synonym TEXT NOT NULL, synonym_cn TEXT")),
        createDetailTable(QStringLiteral("word_phrase"), QStringLiteral("phrase TEXT NOT NULL, phrase_cn TEXT")),
        createDetailTable(QStringLiteral("word_rel"),
                          QStringLiteral("pos TEXT, related_word TEXT NOT NULL, translation TEXT")),
        createDetailTable(QStringLiteral("word_exam"),
                          QStringLiteral("question TEXT NOT NULL, choices TEXT NOT NULL, "
                                         "correct_index INTEGER NOT NULL, explanation TEXT")),
        createReviewItem,
        createCheckin,
        createDailyStats,
        createLongSentence,
        createProvisionalStamp,
    };
    for (const QString &sql : statements)
        db.execute(sql);
    addModifiedAtColumns(db);
    addFieldChangeTimes(db);

    // Without FTS5 the file still opens; word search then falls back to LIKE.
    try {
        db.execute(createWordFts);
    } catch (const SqlError &error) {
        qWarning().noquote() << "Main database: full-text index not created:" << error.message();
    }
}

// Drops and refills the full-text index from the word rows and their definitions.
void rebuildSearchIndex(SqlConnection &db)
{
    try {
        db.execute(dropWordFts);
        db.execute(createWordFtsNoRowid);
        db.execute(fillWordFts);
    } catch (const SqlError &error) {
        qWarning().noquote() << "Main database: search index rebuild stopped:" << error.message();
    }
}

OpenOutcome onUpgrade(SqlConnection &db, int oldVersion)
{
    OpenOutcome outcome;
    // Each step stands alone: a failure leaves its table or column missing and
    // the next step runs.
    const auto step = [&](int number, const std::function<void()> &body) {
        if (oldVersion >= number)
            return;
        try {
            body();
        } catch (const SqlError &error) {
            qWarning().noquote() << "Main database: upgrade step" << number << "skipped:" << error.message();
            // A few errors (disk full, I/O) abandon the whole transaction; going
            // on would apply the later steps outside it.
            if (!db.inTransaction())
                throw SqlError(QStringLiteral("upgrade abandoned at step %1: %2").arg(number).arg(error.message()),
                               error.extendedCode(), error.systemErrno());
        }
    };

    step(3, [&] { db.execute(QStringLiteral("ALTER TABLE word ADD COLUMN detail_json TEXT")); });
    step(4, [&] { db.execute(createLongSentence); });
    step(5, [&] { db.execute(QStringLiteral("ALTER TABLE word ADD COLUMN original_book_id TEXT")); });
    step(6, [&] { db.execute(createDailyStats); });
    step(7, [&] { db.execute(createWordFts); });
    step(8, [&] {
        db.execute(dropWordFts);
        db.execute(createWordFtsIfMissingNoRowid);
    });
    step(9, [&] { rebuildSearchIndex(db); });
    step(10, [&] { outcome.vocabRepairNeeded = true; });
    step(11, [&] { addModifiedAtColumns(db); });
    step(12, [&] {
        addFieldChangeTimes(db);
        bringBackFutureChangeTimes(db, Clock::current().nowMs());
    });
    step(13, [&] { db.execute(createProvisionalStamp); });
    return outcome;
}

// Runs a statement the file works without; a failure leaves a console line.
void runOptional(SqlConnection &db, const QString &statement)
{
    try {
        db.query(statement);
    } catch (const SqlError &error) {
        qWarning().noquote() << "Main database:" << statement << "failed:" << error.message();
    }
}

// Runs on the database worker. Create or upgrade and the version stamp share
// one exclusive transaction; any failure there rolls back, closes the file and
// fails the open.
OpenOutcome initialiseWords(SqlConnection &db)
{
    OpenOutcome outcome;
    try {
        // Most starts find the current version: no need for the exclusive lock then.
        if (db.scalar(QStringLiteral("PRAGMA user_version")).toInt() < Schema::version) {
            db.transaction(
                [&] {
                    // Read again under the lock: another process may have upgraded it meanwhile.
                    const int version = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
                    // A file from a newer release is used as it is and never stamped down.
                    if (version >= Schema::version)
                        return;
                    if (version == 0)
                        onCreate(db);
                    else
                        outcome = onUpgrade(db, version);
                    db.execute(QStringLiteral("PRAGMA user_version = %1").arg(Schema::version));
                },
                SqlConnection::TransactionMode::Exclusive);
        }
    } catch (...) {
        db.close();
        throw;
    }
    runOptional(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    runOptional(db, QStringLiteral("PRAGMA foreign_keys=ON"));
    for (const QString &index : createFlagIndexes)
        runOptional(db, index);
    // The rows stored from older shipped books, which the book refresh looks
    // for at every start; empty once they are brought in line. Built once,
    // and the index of an earlier data version goes.
    for (int version = 2; version < WordRowBuilder::dataVersion; ++version)
        runOptional(db, QStringLiteral("DROP INDEX IF EXISTS idx_word_older_v%1").arg(version));
    runOptional(db,
                QStringLiteral("CREATE INDEX IF NOT EXISTS idx_word_older_v%1 ON word(book_id) WHERE %2")
                    .arg(WordRowBuilder::dataVersion)
                    .arg(WordRowBuilder::olderRowTest()));
    return outcome;
}

} // namespace

AppDatabase::AppDatabase(QObject *parent)
    : QObject(parent)
{
    // Open continuations (the preference write, caching the handle) run on the
    // thread of the application object, where Preferences lives.
    if (QCoreApplication *app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
}

AppDatabase &AppDatabase::instance()
{
    static AppDatabase *const theInstance = new AppDatabase;
    return *theInstance;
}

QFuture<DatabasePtr> AppDatabase::database()
{
    auto waiter = std::make_shared<QPromise<DatabasePtr>>();
    waiter->start();
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (m_database)
            return QtFuture::makeReadyFuture(m_database);
        m_waiters.append({m_generation, waiter});
        // An open that finished without caching a handle has failed: the
        // next request tries again.
        if (m_openRunning)
            return waiter->future();
        m_openRunning = true;
        generation = m_generation;
    }
    open().then([this, generation](QFuture<DatabasePtr> opened) { settleWaiters(generation, opened); });
    return waiter->future();
}

void AppDatabase::settleWaiters(quint64 generation, QFuture<DatabasePtr> opened)
{
    QList<std::shared_ptr<QPromise<DatabasePtr>>> settled;
    {
        QMutexLocker lock(&m_mutex);
        for (qsizetype i = m_waiters.size() - 1; i >= 0; --i) {
            if (m_waiters.at(i).first == generation)
                settled.prepend(m_waiters.takeAt(i).second);
        }
        if (generation == m_generation)
            m_openRunning = false;
    }
    for (const std::shared_ptr<QPromise<DatabasePtr>> &waiter : settled) {
        try {
            opened.waitForFinished(); // throws the open's failure
            if (opened.resultCount() > 0)
                waiter->addResult(opened.result());
            else
                waiter->setException(
                    std::make_exception_ptr(SqlError(QStringLiteral("opening the main database was cancelled"))));
        } catch (...) {
            waiter->setException(std::current_exception());
        }
        waiter->finish();
    }
}

void AppDatabase::resetForTests()
{
    AppDatabase &self = instance();
    QMutexLocker lock(&self.m_mutex);
    self.m_database.reset();
    // An open still running settles its own requests; new ones start afresh.
    self.m_openRunning = false;
    ++self.m_generation;
}

QFuture<DatabasePtr> AppDatabase::open()
{
    const QString folder = AppPaths::appSupportDir();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return QtFuture::makeExceptionalFuture<DatabasePtr>(
            SqlError(QStringLiteral("application-support folder is not available: %1").arg(folder), SQLITE_CANTOPEN));
    }

    DatabasePtr db = Database::forPath(QDir(folder).filePath(Schema::fileName));
    const quint64 generation = m_generation;
    return db->run([](SqlConnection &connection) { return initialiseWords(connection); })
        .then(this,
              [this, db, generation](OpenOutcome outcome) {
                  if (outcome.vocabRepairNeeded) {
                      if (Preferences::isOpen())
                          Preferences::instance().set(PrefKeys::vocabRepairV10Needed, true);
                      else
                          qWarning() << "Main database: preferences not open; the word-book repair flag was not stored";
                  }
                  QMutexLocker lock(&m_mutex);
                  if (generation == m_generation)
                      m_database = db;
                  return db;
              })
        .onFailed(this, [](const SqlError &error) -> DatabasePtr {
            qWarning().noquote() << "Main database: open failed:" << error.message();
            throw error;
        });
}
