/*
 * Exercises BookImporter, which takes each catalogue book from the local data directory if a file
 * is there, otherwise from the shipped assets, parses its NDJSON lines and writes word rows in
 * batches of 100. Progress goes both to a callback and to the progress signal. The fixture points
 * both roots at temporary folders and records every report, and helpers write book files and read
 * back rows and the book table's word_count. The tests cover the quick-start/remaining split,
 * reading ahead, the booksImportedV8 flag and the records of imported books, per-book failure,
 * hostile local files, abandoning on close, and concurrent imports. The later tests cover
 * refreshStoredBooks, which rewrites builtin rows of an older data_version while keeping the
 * learner's progress and review schedule.
 */
#include "core/Preferences.h"
#include "core/WorkPool.h"
#include "data/BookImporter.h"
#include "data/NdjsonWordParser.h"
#include "data/ShippedBooks.h"
#include "data/WordLists.h"
#include "data/WordSearch.h"
#include "data/WriteAheadLog.h"
#include "support/ConsoleLog.h"
#include "support/FakeClock.h"
#include "support/HeldGlobalPool.h"
#include "support/HostileFiles.h"
#include "support/ParamName.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// One progress report as the callback or the signal delivers it. The defaulted equality lets a
// test compare whole lists of reports in a single EXPECT_EQ.
struct Report
{
    QString status;
    int done = 0;
    int total = 0;

    bool operator==(const Report &other) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing comparison prints each
// report as (status, done, total) instead of raw bytes.
void PrintTo(const Report &r, std::ostream *os)
{
    *os << "(" << r.status.toStdString() << ", " << r.done << ", " << r.total << ")";
}

// Builds one NDJSON book line: a head word, a UK phonetic of "uk-" plus the word, and one noun
// translation. Imported, it gives the row's uk_phonetic "uk-apple" and a definition of "n. " plus
// the meaning, as the row test checks.
QByteArray entryLine(const QString &word, const QString &meaning = QStringLiteral("义"))
{
    return QStringLiteral(
               R"({"headWord":"%1","content":{"word":{"content":{"ukphone":"uk-%1","trans":[{"pos":"n","tranCn":"%2"}]}}}})")
        .arg(word, meaning)
        .toUtf8();
}

// Every line, the last one included, ends in a newline.
QByteArray bookText(const QStringList &words)
{
    QByteArray text;
    for (const QString &w : words)
        text += entryLine(w) + '\n';
    return text;
}

// For example, prefix "w" and count 3 give w0, w1, w2; with 250 words the import runs batches of
// 100, 100 and 50.
QStringList numberedWords(const QString &prefix, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(prefix + QString::number(i));
    return words;
}

// Looks up a catalogue entry by id and returns a reference into the catalogue. An unknown id
// throws, so a mistyped id fails the test at once instead of writing to a wrong path.
const BookInfo &book(const QString &id)
{
    for (const BookInfo &b : ShippedBooks::catalogue()) {
        if (b.id == id)
            return b;
    }
    throw std::logic_error("no such book");
}

const QString importedFlag = QStringLiteral("books_imported_v8");

class BookImporterTest : public DatabaseTest
{
protected:
    // Runs after the base fixture has set up env and db. Both roots lie under the test's own
    // folder, so shipped and local book files from one test never reach another.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_assets = QDir(env.root()).filePath(QStringLiteral("assets"));
        m_local = QDir(env.root()).filePath(QStringLiteral("local"));
        env.setAssetsRoot(m_assets);
        Preferences::instance().set(PrefKeys::localDataDir, m_local);
    }

    // mkpath creates the book's subfolders first. Truncate lets a test rewrite a book file in
    // place, as the refresh tests do, with nothing of the earlier text left behind. A failed open
    // only returns from this helper.
    static void writeFile(const QString &path, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    void writeShipped(const QString &id, const QByteArray &text)
    {
        // Writes the file at the catalogue's relative shippedPath under the assets root;
        // writeLocal uses the same relative path under the local data directory.
        writeFile(QDir(m_assets).filePath(book(id).shippedPath), text);
    }
    void writeLocal(const QString &id, const QByteArray &text)
    {
        writeFile(QDir(m_local).filePath(book(id).shippedPath), text);
    }
    void removeShipped(const QString &id) { QFile::remove(QDir(m_assets).filePath(book(id).shippedPath)); }

    // Every catalogue book with two words of its own.
    void writeAllBooks()
    {
        for (const BookInfo &b : ShippedBooks::catalogue())
            writeShipped(b.id, bookText({b.id + QStringLiteral("_a"), b.id + QStringLiteral("_b")}));
    }

    // Every report goes into the fixture's reports list. The lambda captures this, so the importer
    // must not outlive the fixture.
    std::unique_ptr<BookImporter> makeImporter()
    {
        return std::make_unique<BookImporter>(db, [this](const QString &status, int done, int total) {
            reports.append({status, done, total});
        });
    }

    // Reads the book table's word_count, which counts the lines read; rowsOf counts the rows
    // stored. The two differ when a head word repeats in a file.
    qint64 wordCount(const QString &bookId)
    {
        return scalar(QStringLiteral("SELECT word_count FROM book WHERE id = ?"), {bookId}).toLongLong();
    }
    qint64 rowsOf(const QString &bookId)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE book_id = ?"), {bookId}).toLongLong();
    }
    bool flag() { return Preferences::instance().get(PrefKeys::booksImportedV8); }
    // Keeps only the opening report of each book (done is 0 and the status ends in "...") and
    // strips the three-character prefix and the dots. For example, the status for CET6_3 has 12
    // characters, so mid(3, 6) gives "CET6_3".
    QStringList reportedBooks()
    {
        QStringList ids;
        for (const Report &r : reports) {
            if (r.done == 0 && r.status.endsWith(QStringLiteral("...")))
                ids.append(r.status.mid(3, r.status.size() - 6));
        }
        return ids;
    }

    QList<Report> reports;
    QString m_assets;
    QString m_local;
};

// Pins the catalogue. There are 14 books and 54358 entries in all, the total every batch report
// carries. The eight ids in remainingIds are the later books, which leaves six quick-start books
// whose expected entries sum to 18828.
TEST(BookImportCatalogueTest, KeysNamesAndTotals)
{
    EXPECT_EQ(
        ShippedBooks::allBookIds(),
        (QStringList{"CET4_3", "CET6_3", "KaoYan_2", "TOEFL_2", "GRE_2", "IELTS_2", "SAT_2", "GMAT_2", "primary_school",
                     "middle_school", "high_school", "common_supplement", "proper_nouns", "all_slang"}));
    EXPECT_EQ(ShippedBooks::totalWordCount(), 54358);
    EXPECT_EQ(ShippedBooks::remainingIds(),
              (QStringList{"KaoYan_2", "TOEFL_2", "GRE_2", "IELTS_2", "SAT_2", "GMAT_2", "common_supplement",
                           "proper_nouns"}));
    int quickStart = 0;
    for (const QString &id : ShippedBooks::quickStartIds())
        quickStart += book(id).expectedEntries;
    EXPECT_EQ(quickStart, 18828);
    const auto books = ShippedBooks::allBooks();
    ASSERT_EQ(books.size(), 14);
    EXPECT_EQ(books[2], std::make_pair(QStringLiteral("KaoYan_2"), QStringLiteral("考研")));
    EXPECT_EQ(books[13], std::make_pair(QStringLiteral("all_slang"), QStringLiteral("美剧俚语大全")));
    EXPECT_EQ(book(QStringLiteral("primary_school")).shippedPath,
              QStringLiteral("word/dict-master/book/primary_school.json"));
}

// A book's first report has done 0 and the book's own entry count as total (250). Each committed
// batch then reports the running done against the fixed catalogue total: 100, 200 and then 250 for
// the last batch of 50.
TEST_F(BookImporterTest, ReportsZeroOfTheBookThenEveryBatchOfTheFixedTotal)
{
    writeShipped(QStringLiteral("CET4_3"), bookText(numberedWords(QStringLiteral("w"), 250)));
    auto importer = makeImporter();
    const ImportOutcome outcome = await(importer->importBookIds({QStringLiteral("CET4_3")}));
    const QString status = QStringLiteral("导入 CET4_3...");
    EXPECT_EQ(reports,
              (QList<Report>{{status, 0, 250}, {status, 100, 54358}, {status, 200, 54358}, {status, 250, 54358}}));
    EXPECT_EQ(outcome.done, 250);
    EXPECT_EQ(outcome.importedIds, QStringList{QStringLiteral("CET4_3")});
    EXPECT_EQ(wordCount(QStringLiteral("CET4_3")), 250);
    EXPECT_EQ(rowsOf(QStringLiteral("CET4_3")), 250);
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM book WHERE id = 'CET4_3'")).toString(), QStringLiteral("CET4"));
}

TEST_F(BookImporterTest, SignalCarriesTheSameReports)
{
    writeShipped(QStringLiteral("CET6_3"), bookText({QStringLiteral("one")}));
    // No callback is given here, so only the signal is observed; it must carry the same start
    // report and batch report as the callback.
    BookImporter importer(db);
    QList<Report> seen;
    QObject::connect(&importer, &BookImporter::progress, &importer, [&](const QString &status, int done, int total) {
        seen.append({status, done, total});
    });
    await(importer.importBookIds({QStringLiteral("CET6_3")}));
    const QString status = QStringLiteral("导入 CET6_3...");
    EXPECT_EQ(seen, (QList<Report>{{status, 0, 1}, {status, 1, 54358}}));
}

// The splash paints the progress of every batch: between two reports the UI
// thread's loop turns, so whatever a report scheduled runs before the next.
TEST_F(BookImporterTest, TheEventLoopTurnsBetweenBatches)
{
    QStringList words;
    for (int i = 0; i < 250; ++i)
        words << QStringLiteral("w%1").arg(i);
    writeShipped(QStringLiteral("CET6_3"), bookText(words));
    BookImporter importer(db);
    int reportsSeen = 0;
    int turnsSeen = 0;
    QList<int> turnsAtReport;
    // Each report schedules a zero-delay timer that counts one turn of the loop. A record of 0, 1,
    // 2, 3 means every timer ran before the next report arrived, which is possible only if the
    // loop ran between batches.
    QObject::connect(&importer, &BookImporter::progress, &importer, [&](const QString &, int, int) {
        turnsAtReport.append(turnsSeen);
        ++reportsSeen;
        QTimer::singleShot(0, &importer, [&] { ++turnsSeen; });
    });
    await(importer.importBookIds({QStringLiteral("CET6_3")}));
    // The book's start, then three batches of 100, 100 and 50.
    EXPECT_EQ(turnsAtReport, (QList<int>{0, 1, 2, 3}));
}

// The rows of an import pass through the write-ahead log; afterwards the log
// is back within its limit instead of keeping the import's size on disk.
TEST_F(BookImporterTest, TheLogIsWithinItsLimitAfterAnImport)
{
    QStringList words;
    for (int i = 0; i < 1200; ++i)
        words << QStringLiteral("w%1").arg(i);
    // About 20 KB a row (definition and detail), so each batch of 100 rows
    // writes about 2 MB through the log.
    QByteArray text;
    // 1200 rows in 12 batches. The await is given 60000 ms because of the size of the rows.
    for (const QString &word : words)
        text += entryLine(word, QString(10000, QChar(u'义'))) + '\n';
    writeShipped(QStringLiteral("CET6_3"), text);
    BookImporter importer(db);
    const ImportOutcome outcome = await(importer.importBookIds({QStringLiteral("CET6_3")}), 60000);
    ASSERT_EQ(outcome.importedIds, QStringList{QStringLiteral("CET6_3")});
    // Whatever the importer left queued has run.
    await(db->run([](SqlConnection &) {}));
    // The -wal file next to the database must not be larger than the log's limit once everything
    // queued has run.
    EXPECT_LE(QFileInfo(db->path() + QStringLiteral("-wal")).size(), WriteAheadLog::sizeLimitBytes);
    EXPECT_EQ(rowsOf(QStringLiteral("CET6_3")), 1200);
}

// The import's batches skip the wait for the disk; every other write after
// it (a learner's progress) waits as before.
TEST_F(BookImporterTest, WritesAfterAnImportStillWaitForTheDisk)
{
    // In SQLite, synchronous above 1 is FULL or EXTRA. The value must be the same after the
    // import, which shows the import lowered it only for its own batches.
    const qint64 before = scalar(QStringLiteral("PRAGMA synchronous")).toLongLong();
    ASSERT_GT(before, 1);
    writeShipped(QStringLiteral("CET4_3"), bookText(numberedWords(QStringLiteral("w"), 250)));
    auto importer = makeImporter();
    const ImportOutcome outcome = await(importer->importBookIds({QStringLiteral("CET4_3")}));
    ASSERT_EQ(outcome.importedIds, QStringList{QStringLiteral("CET4_3")});
    EXPECT_EQ(rowsOf(QStringLiteral("CET4_3")), 250);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA synchronous")).toLongLong(), before);
}

// The batches leave the log's copy into the file to the end of the import;
// every later write (a learner's progress) copies it again as usual, also
// after a batch that failed.
TEST_F(BookImporterTest, WritesAfterAnImportStillCheckpoint)
{
    ASSERT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    const qint64 before = scalar(QStringLiteral("PRAGMA wal_autocheckpoint")).toLongLong();
    ASSERT_GT(before, 0);
    writeShipped(QStringLiteral("CET4_3"), bookText(numberedWords(QStringLiteral("w"), 250)));
    writeShipped(QStringLiteral("CET6_3"), bookText(numberedWords(QStringLiteral("v"), 250)));
    // The trigger refuses v120, which lies in the second batch of CET6_3, so that book fails in
    // the middle. Both the autocheckpoint setting and the synchronous level must still come back
    // afterwards.
    execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON word WHEN NEW.word = 'v120' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto importer = makeImporter();
    const ImportOutcome outcome = await(importer->importBookIds({QStringLiteral("CET4_3"), QStringLiteral("CET6_3")}));
    EXPECT_EQ(outcome.importedIds, QStringList{QStringLiteral("CET4_3")});
    EXPECT_EQ(outcome.failedIds, QStringList{QStringLiteral("CET6_3")});
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA wal_autocheckpoint")).toLongLong(), before);
    EXPECT_GT(scalar(QStringLiteral("PRAGMA synchronous")).toLongLong(), 1);
}

// The batches and word counts commit without waiting for the disk; the
// books of a run are recorded as imported only at its end, once its writes
// are on the disk, so a run that ends early leaves its books to the next.
TEST_F(BookImporterTest, BooksAreRecordedOnceTheirRunHasEnded)
{
    // The slot reads the recorded ids when CET6_3 starts. At that point CET4_3 is fully written
    // but not yet recorded, so the list must be empty. After the run, all six quick-start books
    // are recorded.
    writeAllBooks();
    auto importer = makeImporter();
    QStringList recordedAtSecondBook;
    QObject::connect(importer.get(), &BookImporter::progress, importer.get(),
                     [&](const QString &status, int done, int) {
                         if (done == 0 && status == QStringLiteral("导入 CET6_3..."))
                             recordedAtSecondBook = BookImporter::importedBookIds();
                     });
    const ImportOutcome outcome = await(importer->importQuickStart());
    EXPECT_EQ(outcome.importedIds, ShippedBooks::quickStartIds());
    EXPECT_TRUE(recordedAtSecondBook.isEmpty()) << recordedAtSecondBook.join(u',').toStdString();
    EXPECT_EQ(BookImporter::importedBookIds().size(), 6);
}

// A book's read and parse never wait for Qt's global pool, whose threads the
// painter's fills wait for: with all of them taken, the import goes on.
TEST_F(BookImporterTest, ImportsWhileEveryThreadOfTheGlobalPoolIsTaken)
{
    writeAllBooks();
    auto importer = makeImporter();
    // HeldGlobalPool keeps every thread of Qt's global pool busy for as long as it exists. Each
    // run must still finish within 5000 ms, which proves the reading and parsing run on some other
    // pool.
    const HeldGlobalPool held;
    QFuture<ImportOutcome> quick = importer->importQuickStart();
    ASSERT_TRUE(waitUntil([&] { return quick.isFinished(); }, 5000)) << "the parse waited for the global pool";
    EXPECT_EQ(quick.result().importedIds, ShippedBooks::quickStartIds());

    importer->readRemainingAhead();
    QFuture<ImportOutcome> rest = importer->importRemainingBooks();
    ASSERT_TRUE(waitUntil([&] { return rest.isFinished(); }, 5000)) << "the parse waited for the global pool";
    EXPECT_EQ(rest.result().importedIds, ShippedBooks::remainingIds());
    EXPECT_TRUE(flag());
}

// Books read ahead are written only by their import, as they were read, with
// the time of that import.
TEST_F(BookImporterTest, BooksReadAheadGoInWithTheirImport)
{
    // The fake clock starts at one instant and is moved 3000 ms on before the remaining import.
    // That all 16 remaining rows (8 books of 2) carry the later time shows rows are stamped when
    // they are written, not when they are read.
    FakeClock clock(QDateTime::fromMSecsSinceEpoch(1714550400000));
    writeAllBooks();
    auto importer = makeImporter();
    await(importer->importQuickStart());
    reports.clear();

    importer->readRemainingAhead();
    // Every book has been read and parsed.
    WorkPool::instance().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word")).toLongLong(), 12);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM book")).toLongLong(), 6);

    // The KaoYan_2 file is rewritten after it was read ahead, yet its rows keep the text that was
    // read. The last report shows 16, because done counts only this run's entries.
    writeShipped(QStringLiteral("KaoYan_2"), bookText({QStringLiteral("changed")}));
    clock.set(QDateTime::fromMSecsSinceEpoch(1714550403000));
    const ImportOutcome outcome = await(importer->importRemainingBooks());
    EXPECT_EQ(outcome.importedIds, ShippedBooks::remainingIds());
    EXPECT_EQ(reportedBooks(), ShippedBooks::remainingIds());
    EXPECT_EQ(reports.last(), (Report{QStringLiteral("导入 proper_nouns..."), 16, 54358}));
    EXPECT_TRUE(flag());
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(word, ',') FROM word WHERE book_id = 'KaoYan_2'")).toString(),
              QStringLiteral("KaoYan_2_a,KaoYan_2_b"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE created_at = 1714550403000")).toLongLong(), 16);
}

// A book imported otherwise after it was read ahead is not imported again by
// the remaining books' import.
TEST_F(BookImporterTest, BookImportedOnDemandAfterItWasReadAheadIsLeftOut)
{
    writeAllBooks();
    auto importer = makeImporter();
    await(importer->importQuickStart());
    importer->readRemainingAhead();
    // GRE_2 is imported on demand while its parsed copy is held from the read-ahead. The remaining
    // import must skip it, and the total stays at 28 rows (14 books of 2).
    await(importer->importBookIds({QStringLiteral("GRE_2")}));
    reports.clear();
    await(importer->importRemainingBooks());
    QStringList expected = ShippedBooks::remainingIds();
    expected.removeAll(QStringLiteral("GRE_2"));
    EXPECT_EQ(reportedBooks(), expected);
    EXPECT_TRUE(flag());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word")).toLongLong(), 28);
}

TEST_F(BookImporterTest, WritesTheRowAsBuilt)
{
    // The fake clock fixes created_at to the millisecond. The expected detail_json is built with
    // the same parser and builder as the import, so any change in either shows up here.
    FakeClock clock(QDateTime::fromMSecsSinceEpoch(1714550400123));
    const QByteArray line = entryLine(QStringLiteral("apple"), QStringLiteral("苹果"));
    writeShipped(QStringLiteral("CET4_3"), line + "\n");
    auto importer = makeImporter();
    await(importer->importBookIds({QStringLiteral("CET4_3")}));
    const Rows rows = query(QStringLiteral("SELECT * FROM word"));
    ASSERT_EQ(rows.size(), 1);
    const Row &row = rows[0];
    const ParsedWordEntry entry = NdjsonWordParser::parse(line).at(0);
    EXPECT_EQ(row.value("word").toString(), QStringLiteral("apple"));
    // The line has no usphone, so the US phonetic is stored as NULL rather than as an empty
    // string.
    EXPECT_FALSE(row.value("us_phonetic").isValid());
    EXPECT_EQ(row.value("uk_phonetic").toString(), QStringLiteral("uk-apple"));
    EXPECT_EQ(row.value("definition").toString(), QStringLiteral("n. 苹果"));
    EXPECT_EQ(row.value("book_id").toString(), QStringLiteral("CET4_3"));
    EXPECT_EQ(row.value("created_at").toLongLong(), 1714550400123);
    EXPECT_EQ(row.value("source").toString(), QStringLiteral("builtin"));
    EXPECT_EQ(row.value("data_version").toLongLong(), WordRowBuilder::dataVersion);
    EXPECT_EQ(row.value("is_remembered").toLongLong(), 0);
    EXPECT_FALSE(row.value("last_reviewed_at").isValid());
    EXPECT_FALSE(row.value("original_book_id").isValid());
    EXPECT_EQ(row.value("detail_json").toString(), WordRowBuilder::detailJson(entry));
}

TEST_F(BookImporterTest, ReimportAddsNoRowAndKeepsProgress)
{
    writeShipped(QStringLiteral("CET4_3"), bookText({QStringLiteral("apple"), QStringLiteral("pear")}));
    auto importer = makeImporter();
    await(importer->importBookIds({QStringLiteral("CET4_3")}));
    // Marks apple's progress and replaces its detail_json. A reimport must leave all of these as
    // they are, add only plum and bring word_count to 3.
    execute(QStringLiteral("UPDATE word SET is_remembered = 1, review_count = 3, last_reviewed_at = 1700000000, "
                           "original_book_id = 'CET4_3', detail_json = '{}' WHERE word = 'apple'"));

    // The file changed in between: the existing row keeps its text.
    writeShipped(QStringLiteral("CET4_3"),
                 bookText({QStringLiteral("apple"), QStringLiteral("pear"), QStringLiteral("plum")}));
    await(importer->importBookIds({QStringLiteral("CET4_3")}));
    EXPECT_EQ(rowsOf(QStringLiteral("CET4_3")), 3);
    EXPECT_EQ(wordCount(QStringLiteral("CET4_3")), 3);
    const Rows apple = query(QStringLiteral("SELECT * FROM word WHERE word = 'apple'"));
    ASSERT_EQ(apple.size(), 1);
    EXPECT_EQ(apple[0].value("is_remembered").toLongLong(), 1);
    EXPECT_EQ(apple[0].value("review_count").toLongLong(), 3);
    EXPECT_EQ(apple[0].value("last_reviewed_at").toLongLong(), 1700000000);
    EXPECT_EQ(apple[0].value("original_book_id").toString(), QStringLiteral("CET4_3"));
    EXPECT_EQ(apple[0].value("detail_json").toString(), QStringLiteral("{}"));
}

TEST_F(BookImporterTest, RepeatedHeadWordGivesOneRowButCountsBothLines)
{
    // Two lines for "apple" and one for "Apple". The comparison is case-sensitive, so there are 2
    // rows; the first apple line's definition is kept. word_count and done still count all 3
    // lines.
    writeShipped(QStringLiteral("CET4_3"),
                 entryLine(QStringLiteral("apple"), QStringLiteral("第一")) + "\n"
                     + entryLine(QStringLiteral("apple"), QStringLiteral("第二")) + "\n"
                     + entryLine(QStringLiteral("Apple"), QStringLiteral("大写")) + "\n");
    auto importer = makeImporter();
    const ImportOutcome outcome = await(importer->importBookIds({QStringLiteral("CET4_3")}));
    EXPECT_EQ(rowsOf(QStringLiteral("CET4_3")), 2) << "the head word is compared case-sensitively";
    EXPECT_EQ(wordCount(QStringLiteral("CET4_3")), 3);
    EXPECT_EQ(outcome.done, 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT definition FROM word WHERE word = 'apple'")).toString(),
              QStringLiteral("n. 第一"));
}

TEST_F(BookImporterTest, MissingShippedFileIsReportedAndTheNextBookImports)
{
    writeShipped(QStringLiteral("CET6_3"), bookText({QStringLiteral("one"), QStringLiteral("two")}));
    auto importer = makeImporter();
    // CET4_3 has no file at all. It gives one failure report with done 0 against the catalogue
    // total, and then CET6_3 imports normally.
    const ImportOutcome outcome = await(importer->importBookIds({QStringLiteral("CET4_3"), QStringLiteral("CET6_3")}));
    ASSERT_EQ(reports.size(), 3);
    EXPECT_TRUE(reports[0].status.startsWith(QStringLiteral("导入 CET4_3 失败: "))) << reports[0].status.toStdString();
    EXPECT_GT(reports[0].status.size(), QStringLiteral("导入 CET4_3 失败: ").size());
    EXPECT_EQ(reports[0].done, 0);
    EXPECT_EQ(reports[0].total, 54358);
    EXPECT_EQ(reports[1], (Report{QStringLiteral("导入 CET6_3..."), 0, 2}));
    EXPECT_EQ(reports[2], (Report{QStringLiteral("导入 CET6_3..."), 2, 54358}));
    EXPECT_EQ(outcome.failedIds, QStringList{QStringLiteral("CET4_3")});
    EXPECT_EQ(outcome.importedIds, QStringList{QStringLiteral("CET6_3")});
    // The failed book still has a book row, with word_count 0, and only CET6_3 is recorded as
    // imported.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM book WHERE id = 'CET4_3'")).toLongLong(), 1);
    EXPECT_EQ(wordCount(QStringLiteral("CET4_3")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("CET6_3")), 2);
    EXPECT_EQ(BookImporter::importedBookIds(), QStringList{QStringLiteral("CET6_3")});
}

TEST_F(BookImporterTest, FailedBookKeepsTheCountOfEarlierBooks)
{
    writeShipped(QStringLiteral("CET4_3"),
                 bookText({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    auto importer = makeImporter();
    // CET6_3 has no file. Its failure report keeps done at 3, the count CET4_3 left.
    await(importer->importBookIds({QStringLiteral("CET4_3"), QStringLiteral("CET6_3")}));
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_TRUE(reports.last().status.startsWith(QStringLiteral("导入 CET6_3 失败: ")));
    EXPECT_EQ(reports.last().done, 3);
}

// A batch that fails gives the book up: the batches after it are not
// written, the batches before it stay, and the next book imports.
TEST_F(BookImporterTest, AFailedBatchStopsItsBookAndTheBatchesBehindIt)
{
    writeShipped(QStringLiteral("CET4_3"), bookText(numberedWords(QStringLiteral("w"), 650)));
    writeShipped(QStringLiteral("CET6_3"), bookText({QStringLiteral("one"), QStringLiteral("two")}));
    // w150 falls in the second batch (w100 to w199). The first 100 rows stay and nothing after
    // them is written. word_count stays 0 because it is set only for a book that completes. The
    // last report, 102, is the 100 that were kept plus CET6_3's 2.
    execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON word WHEN NEW.word = 'w150' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto importer = makeImporter();
    const ImportOutcome outcome = await(importer->importBookIds({QStringLiteral("CET4_3"), QStringLiteral("CET6_3")}));
    EXPECT_EQ(outcome.failedIds, QStringList{QStringLiteral("CET4_3")});
    EXPECT_EQ(outcome.importedIds, QStringList{QStringLiteral("CET6_3")});
    EXPECT_EQ(rowsOf(QStringLiteral("CET4_3")), 100);
    EXPECT_EQ(wordCount(QStringLiteral("CET4_3")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("CET6_3")), 2);
    // One failure report, then the next book from where the count stood.
    int failures = 0;
    for (const Report &report : reports)
        failures += report.status.startsWith(QStringLiteral("导入 CET4_3 失败: "));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(reports.last(), (Report{QStringLiteral("导入 CET6_3..."), 102, 54358}));
}

TEST_F(BookImporterTest, OversizedLocalFileIsRefusedAndTheNextBookImports)
{
    writeLocal(QStringLiteral("CET4_3"), QByteArray());
    // Sparse: the size is there without writing the bytes.
    QFile big(QDir(m_local).filePath(book(QStringLiteral("CET4_3")).shippedPath));
    // One byte over maxBookFileBytes. The failure text ends with the limit, 256 MiB. The shipped
    // copy is not tried in its place: no shipped CET4_3 exists here, and the book fails.
    ASSERT_TRUE(big.resize(BookImporter::maxBookFileBytes + 1));
    writeShipped(QStringLiteral("CET6_3"), bookText({QStringLiteral("one")}));
    auto importer = makeImporter();
    const ImportOutcome outcome = await(importer->importBookIds({QStringLiteral("CET4_3"), QStringLiteral("CET6_3")}));
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_TRUE(reports[0].status.startsWith(QStringLiteral("导入 CET4_3 失败: "))) << reports[0].status.toStdString();
    EXPECT_TRUE(reports[0].status.endsWith(QStringLiteral("is larger than 256 MiB")))
        << reports[0].status.toStdString();
    EXPECT_EQ(outcome.failedIds, QStringList{QStringLiteral("CET4_3")});
    EXPECT_EQ(outcome.importedIds, QStringList{QStringLiteral("CET6_3")});
    EXPECT_EQ(rowsOf(QStringLiteral("CET4_3")), 0);
}

TEST_F(BookImporterTest, LocalFileWinsEvenWhenEmpty)
{
    writeShipped(QStringLiteral("CET4_3"), bookText({QStringLiteral("shipped")}));
    writeLocal(QStringLiteral("CET4_3"), QByteArray());
    auto importer = makeImporter();
    const ImportOutcome outcome = await(importer->importBookIds({QStringLiteral("CET4_3")}));
    // An empty local file still stands in for the shipped one: a single report of 0 of 0, no rows,
    // and the book counts as imported.
    EXPECT_EQ(reports, (QList<Report>{{QStringLiteral("导入 CET4_3..."), 0, 0}}));
    EXPECT_EQ(rowsOf(QStringLiteral("CET4_3")), 0);
    EXPECT_EQ(wordCount(QStringLiteral("CET4_3")), 0);
    EXPECT_EQ(outcome.importedIds, QStringList{QStringLiteral("CET4_3")});
}

TEST_F(BookImporterTest, LocalFileIsReadBeforeTheShippedOne)
{
    writeShipped(QStringLiteral("CET4_3"), bookText({QStringLiteral("shipped")}));
    writeLocal(QStringLiteral("CET4_3"), bookText({QStringLiteral("local1"), QStringLiteral("local2")}));
    auto importer = makeImporter();
    await(importer->importBookIds({QStringLiteral("CET4_3")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(word, ',') FROM word")).toString(),
              QStringLiteral("local1,local2"));
}

// Something else under a local book's name (a pipe nobody writes to, a link
// to an endless device, a folder) is passed over with a console line and the
// shipped book goes in, without the import waiting on it or reading it.
class HostileLocalBookFile : public BookImporterTest, public ::testing::WithParamInterface<HostileFiles::Case>
{
};

TEST_P(HostileLocalBookFile, IsPassedOverForTheShippedOne)
{
    writeShipped(QStringLiteral("CET4_3"), bookText({QStringLiteral("shipped")}));
    const QString local = QDir(m_local).filePath(book(QStringLiteral("CET4_3")).shippedPath);
    ASSERT_TRUE(HostileFiles::make(GetParam().kind, local));

    ConsoleLog console;
    ImportOutcome outcome;
    {
        // The process's address space is capped at 2 GiB (2 shifted left by 30) while the import
        // runs, so reading an endless source would fail instead of growing without bound.
        const HostileFiles::AddressSpaceCap cap(rlim_t(2) << 30);
        auto importer = makeImporter();
        QFuture<ImportOutcome> importing = importer->importBookIds({QStringLiteral("CET4_3")});
        // The result of the first wait is kept before the pipe is released. Releasing it lets an
        // import that did block on the pipe end, so the importer can be destroyed, while the
        // assertion still reports that it blocked.
        const bool finished = waitUntil([&] { return importing.isFinished(); }, 20000);
        HostileFiles::releasePipe(local);
        waitUntil([&] { return importing.isFinished(); }, 20000);
        ASSERT_TRUE(finished) << "the import waited on " << GetParam().name;
        outcome = importing.result();
    }
    EXPECT_EQ(outcome.importedIds, QStringList{QStringLiteral("CET4_3")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(word, ',') FROM word")).toString(), QStringLiteral("shipped"));
    // Exactly one console line names the skipped path: the local file is passed over once, not
    // retried.
    EXPECT_EQ(console.count(QStringLiteral("Local book file skipped: ") + local), 1)
        << console.lines().join(u'\n').toStdString();
}

// ParamName gives each hostile case a readable test name.
INSTANTIATE_TEST_SUITE_P(BookImporter, HostileLocalBookFile, ::testing::ValuesIn(HostileFiles::kCases), ParamName{});

// Closing the app stops a book's parse (the exit waits for the thread pool
// that parses): the book is left out, nothing half of it is written, and the
// next import reads it whole.
TEST_F(BookImporterTest, ABookIsNotParsedOnceTheAppCloses)
{
    writeShipped(QStringLiteral("CET4_3"), bookText(numberedWords(QStringLiteral("w"), 600)));
    auto importer = makeImporter();
    ImportOutcome abandoned;
    {
        // The destructor restores long work even when the await below throws, so later tests are
        // not left with long work abandoned.
        const struct Resume
        {
            ~Resume() { Database::resumeLongWorkForTests(); }
        } resume;
        Database::abandonLongWork();
        abandoned = await(importer->importBookIds({QStringLiteral("CET4_3")}));
    }
    // The abandoned book fails with no rows at all. The second import then writes all 600 words,
    // which shows nothing from the abandoned parse was kept.
    EXPECT_EQ(abandoned.failedIds, QStringList{QStringLiteral("CET4_3")});
    EXPECT_EQ(rowsOf(QStringLiteral("CET4_3")), 0);

    const ImportOutcome later = await(importer->importBookIds({QStringLiteral("CET4_3")}));
    EXPECT_EQ(later.importedIds, QStringList{QStringLiteral("CET4_3")});
    EXPECT_EQ(rowsOf(QStringLiteral("CET4_3")), 600);
}

TEST_F(BookImporterTest, UnknownKeyWritesNothing)
{
    writeAllBooks();
    auto importer = makeImporter();
    // An id outside the catalogue gives no report and no book row, and the flag key is not even
    // written.
    const ImportOutcome outcome = await(importer->importBookIds({QStringLiteral("no_such_book")}));
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM book")).toLongLong(), 0);
    EXPECT_EQ(outcome.done, 0);
    EXPECT_FALSE(Preferences::instance().contains(PrefKeys::booksImportedV8));
}

TEST_F(BookImporterTest, UnknownKeysAmongKnownOnesArePassedOver)
{
    writeShipped(QStringLiteral("CET6_3"), bookText({QStringLiteral("one")}));
    auto importer = makeImporter();
    // The unknown id is skipped without a report, and only CET6_3 gets a book row.
    await(importer->importBookIds({QStringLiteral("nope"), QStringLiteral("CET6_3")}));
    EXPECT_EQ(reportedBooks(), QStringList{QStringLiteral("CET6_3")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(id) FROM book")).toString(), QStringLiteral("CET6_3"));
}

TEST_F(BookImporterTest, QuickStartImportsItsSixBooksAndLeavesTheFlagUnset)
{
    writeAllBooks();
    auto importer = makeImporter();
    // needsImport is true before the quick start and still true after it, because the remaining
    // books are not yet in.
    EXPECT_TRUE(await(BookImporter::needsImport(db)));
    const ImportOutcome outcome = await(importer->importQuickStart());
    EXPECT_EQ(reportedBooks(), ShippedBooks::quickStartIds());
    EXPECT_EQ(outcome.importedIds, ShippedBooks::quickStartIds());
    // The last report shows 12, the six quick-start books of 2 words each. KaoYan_2, a remaining
    // book, has no rows.
    EXPECT_EQ(reports.last(), (Report{QStringLiteral("导入 all_slang..."), 12, 54358}));
    EXPECT_FALSE(flag());
    EXPECT_TRUE(await(BookImporter::needsImport(db)));
    EXPECT_EQ(rowsOf(QStringLiteral("KaoYan_2")), 0);
}

TEST_F(BookImporterTest, RemainingBooksAfterQuickStartSetTheFlag)
{
    writeAllBooks();
    auto importer = makeImporter();
    await(importer->importQuickStart());
    reports.clear();
    const ImportOutcome outcome = await(importer->importRemainingBooks());
    EXPECT_EQ(reportedBooks(), ShippedBooks::remainingIds());
    EXPECT_EQ(outcome.importedIds, ShippedBooks::remainingIds());
    EXPECT_TRUE(flag());
    EXPECT_FALSE(await(BookImporter::needsImport(db)));
    // 28 rows is the 14 books of 2. A second round of both imports afterwards finds nothing to
    // read and reports nothing.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word")).toLongLong(), 28);

    // A later start: nothing left to do.
    reports.clear();
    await(importer->importQuickStart());
    await(importer->importRemainingBooks());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(BookImporterTest, BookImportedOnDemandDoesNotSetTheFlagOrStopTheRemainingImport)
{
    writeAllBooks();
    auto importer = makeImporter();
    await(importer->importQuickStart());
    await(importer->importBookIds({QStringLiteral("GRE_2")}));
    EXPECT_FALSE(flag()) << "one book on demand is not the whole catalogue";

    reports.clear();
    await(importer->importRemainingBooks());
    QStringList expected = ShippedBooks::remainingIds();
    expected.removeAll(QStringLiteral("GRE_2"));
    // GRE_2, already imported on demand, is not read again. Once the rest are in, the flag is set
    // and every book's word_count is 2.
    EXPECT_EQ(reportedBooks(), expected) << "a book already imported is not read again";
    EXPECT_TRUE(flag());
    for (const QString &id : ShippedBooks::allBookIds())
        EXPECT_EQ(wordCount(id), 2) << id.toStdString();
}

TEST_F(BookImporterTest, FailedRemainingBookIsTriedAgainAtTheNextStart)
{
    writeAllBooks();
    // Without a TOEFL_2 file the remaining import fails that book. It is neither recorded nor
    // counted toward the flag.
    removeShipped(QStringLiteral("TOEFL_2"));
    {
        auto importer = makeImporter();
        await(importer->importQuickStart());
        const ImportOutcome outcome = await(importer->importRemainingBooks());
        EXPECT_EQ(outcome.failedIds, QStringList{QStringLiteral("TOEFL_2")});
    }
    EXPECT_FALSE(flag());
    EXPECT_FALSE(BookImporter::importedBookIds().contains(QStringLiteral("TOEFL_2")));

    writeShipped(QStringLiteral("TOEFL_2"), bookText({QStringLiteral("toefl")}));
    reports.clear();
    // A fresh importer stands for the next start; it retries only TOEFL_2, and that completes the
    // flag.
    auto importer = makeImporter();
    await(importer->importRemainingBooks());
    EXPECT_EQ(reportedBooks(), QStringList{QStringLiteral("TOEFL_2")});
    EXPECT_TRUE(flag());
}

TEST_F(BookImporterTest, RemainingImportWithNothingLeftCompletesTheFlag)
{
    writeAllBooks();
    auto importer = makeImporter();
    // All the remaining books are imported on demand first. The quick start then adds its six
    // books but leaves the flag unset, and a remaining import with nothing left to read sets it
    // without a report.
    await(importer->importBookIds(ShippedBooks::remainingIds()));
    EXPECT_FALSE(flag());
    await(importer->importQuickStart());
    EXPECT_FALSE(flag()) << "the quick start never sets the flag";
    reports.clear();
    await(importer->importRemainingBooks());
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(flag());
}

TEST_F(BookImporterTest, ImportingEveryBookOnDemandSetsTheFlag)
{
    writeAllBooks();
    auto importer = makeImporter();
    // Importing every id on demand also sets the flag once all of them succeed.
    await(importer->importBookIds(ShippedBooks::allBookIds()));
    EXPECT_TRUE(flag());
}

TEST_F(BookImporterTest, FlagSetButWordsGoneRunsTheQuickStartAgain)
{
    writeAllBooks();
    auto importer = makeImporter();
    await(importer->importBookIds(ShippedBooks::allBookIds()));
    ASSERT_TRUE(flag());
    // The flag stays set while the words are gone, yet needsImport turns true again.
    execute(QStringLiteral("DELETE FROM word"));
    EXPECT_TRUE(await(BookImporter::needsImport(db)));

    reports.clear();
    // The quick start clears the flag and drops the records that no longer match the file, so
    // exactly its six books stay recorded. The remaining import then reads all eight again.
    await(importer->importQuickStart());
    EXPECT_FALSE(flag());
    EXPECT_EQ(reportedBooks(), ShippedBooks::quickStartIds());
    EXPECT_EQ(BookImporter::importedBookIds().size(), 6) << "records of the emptied file were dropped";

    reports.clear();
    await(importer->importRemainingBooks());
    EXPECT_EQ(reportedBooks(), ShippedBooks::remainingIds());
    EXPECT_TRUE(flag());
}

TEST_F(BookImporterTest, RecordsOfAnotherDatabaseFileDoNotCount)
{
    writeAllBooks();
    // Recorded by an earlier installation whose database file is gone.
    Preferences::instance().set(PrefKeys::importedBookIds, ShippedBooks::allBookIds());
    auto importer = makeImporter();
    await(importer->importRemainingBooks());
    EXPECT_EQ(reportedBooks(), ShippedBooks::remainingIds());
    EXPECT_FALSE(flag()) << "the quick-start books have no rows in this file";
}

TEST_F(BookImporterTest, ImportOfEveryBookReportsTheFailedOnesAndSetsTheFlagOnlyWhenAllSucceeded)
{
    writeAllBooks();
    removeShipped(QStringLiteral("SAT_2"));
    auto importer = makeImporter();
    // SAT_2 has no file. The outcome lists it as failed, allSucceeded is false and the flag stays
    // unset until a second run imports it.
    ImportOutcome outcome = await(importer->importBookIds(ShippedBooks::allBookIds()));
    EXPECT_EQ(outcome.failedIds, QStringList{QStringLiteral("SAT_2")});
    EXPECT_FALSE(outcome.allSucceeded());
    EXPECT_FALSE(flag());

    writeShipped(QStringLiteral("SAT_2"), bookText({QStringLiteral("sat")}));
    outcome = await(importer->importBookIds(ShippedBooks::allBookIds()));
    EXPECT_TRUE(outcome.allSucceeded());
    EXPECT_TRUE(flag());
}

TEST_F(BookImporterTest, ConcurrentImportsNeverDuplicateRows)
{
    writeAllBooks();
    auto first = makeImporter();
    auto second = makeImporter();
    // Both importers run at the same time over overlapping books. The word table must still end
    // with 28 rows, one per book word.
    QFuture<ImportOutcome> a = first->importRemainingBooks();
    QFuture<ImportOutcome> b = second->importBookIds(ShippedBooks::allBookIds());
    await(a);
    await(b);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word")).toLongLong(), 28);
    EXPECT_TRUE(flag());
}

TEST_F(BookImporterTest, SaveLastBook)
{
    // The chosen book goes straight to the lastSelectedBook preference.
    BookImporter::saveLastBook(QStringLiteral("IELTS_2"));
    EXPECT_EQ(Preferences::instance().get(PrefKeys::lastSelectedBook), QStringLiteral("IELTS_2"));
}

// An installation that imported older shipped books: their rows carry the
// old data version, and the learner has made progress on some of them.
class StoredBookRefreshTest : public BookImporterTest
{
protected:
    const QString slang = QStringLiteral("all_slang");
    const QString cet = QStringLiteral("CET6_3");

    // Imports both books, marks every row as data version 1 and adds progress, review items and a
    // learner's own word. It then rewrites the files: the slang book drops the slur entry and
    // gains lowkey, and CET6_3 changes the definition of documentary.
    void SetUp() override
    {
        BookImporterTest::SetUp();
        writeShipped(slang,
                     entryLine(QStringLiteral("no cap"), QStringLiteral("不骗你")) + '\n'
                         + entryLine(QStringLiteral("gook"), QStringLiteral("<美俚>蔑称")) + '\n'
                         + entryLine(QStringLiteral("chill"), QStringLiteral("放松")) + '\n');
        writeShipped(cet,
                     entryLine(QStringLiteral("documentary"), QStringLiteral("记录片")) + '\n'
                         + entryLine(QStringLiteral("apple"), QStringLiteral("苹果")) + '\n');
        auto importer = makeImporter();
        await(importer->importBookIds({slang, cet}));
        execute(QStringLiteral("UPDATE word SET data_version = 1"));
        // Progress on a word that stays, on one whose text changes and on the slur.
        execute(QStringLiteral("UPDATE word SET is_remembered = 1, review_count = 4, memory_level = 2, "
                               "last_reviewed_at = 1700000000, modified_at = 1700000001 WHERE word = 'no cap'"));
        execute(QStringLiteral("UPDATE word SET is_in_wordbook = 1, is_mastered = 1 WHERE word = 'documentary'"));
        execute(QStringLiteral("UPDATE word SET is_in_wordbook = 1, is_remembered = 1 WHERE word = 'gook'"));
        execute(QStringLiteral("INSERT INTO review_item (word_id, next_review_date, interval_days, repetitions) "
                               "SELECT id, 1800000000, 6, 3 FROM word WHERE word IN ('no cap', 'gook')"));
        // A word the learner added to the slang book is theirs, not the book's.
        execute(QStringLiteral("INSERT INTO word (word, definition, book_id, source, created_at, data_version) "
                               "VALUES ('mine', '我的', 'all_slang', 'custom', 1, 1)"));

        // The books as shipped now: the slur left out and another entry in
        // its place, the sense corrected.
        writeShipped(slang,
                     entryLine(QStringLiteral("no cap"), QStringLiteral("不骗你")) + '\n'
                         + entryLine(QStringLiteral("chill"), QStringLiteral("放松")) + '\n'
                         + entryLine(QStringLiteral("lowkey"), QStringLiteral("低调地")) + '\n');
        writeShipped(cet,
                     entryLine(QStringLiteral("documentary"), QStringLiteral("纪录片")) + '\n'
                         + entryLine(QStringLiteral("apple"), QStringLiteral("苹果")) + '\n');
    }

    // Words are sorted so the comparisons do not depend on insert order.
    QStringList wordsOf(const QString &bookId)
    {
        QStringList words;
        for (const Row &row : query(QStringLiteral("SELECT word FROM word WHERE book_id = ? ORDER BY word"), {bookId}))
            words.append(row.value("word").toString());
        return words;
    }
    // Returns an empty Row unless exactly one row matches, so a removed word gives isEmpty().
    Row rowOf(const QString &word)
    {
        const Rows rows = query(QStringLiteral("SELECT * FROM word WHERE word = ?"), {word});
        return rows.size() == 1 ? rows[0] : Row{};
    }
};

TEST_F(StoredBookRefreshTest, RemovesWordsTheBookNoLongerHoldsAndKeepsTheProgressOfTheOthers)
{
    const qint64 slurId = rowOf(QStringLiteral("gook")).value("id").toLongLong();
    ASSERT_GT(slurId, 0);
    auto importer = makeImporter();
    // The counts are one removal (the slur), one change (documentary) and one addition (lowkey).
    // Books are refreshed in the order CET6_3 then all_slang.
    const RefreshOutcome outcome = await(importer->refreshStoredBooks());
    EXPECT_EQ(outcome.refreshedIds, (QStringList{cet, slang}));
    // Study lists (all words, the book) and the battle's word pool no longer hold it.
    EXPECT_FALSE(await(WordLists::getAllWordIds()).contains(slurId));
    for (const Word &word : await(WordLists::getWordsByBook(slang)))
        EXPECT_NE(word.word, QStringLiteral("gook"));
    for (const Word &word : await(WordLists::getAllWords(WordColumns::Card)))
        EXPECT_NE(word.word, QStringLiteral("gook"));
    EXPECT_TRUE(outcome.failedIds.isEmpty());
    EXPECT_EQ(outcome.removed, 1);
    EXPECT_EQ(outcome.changed, 1);
    EXPECT_EQ(outcome.added, 1);

    EXPECT_EQ(wordsOf(slang),
              (QStringList{QStringLiteral("chill"), QStringLiteral("lowkey"), QStringLiteral("mine"),
                           QStringLiteral("no cap")}));
    // word_count counts the book's three shipped lines; the learner's own word in that book is not
    // counted.
    EXPECT_EQ(wordCount(slang), 3);
    // No review item may point at a removed word. The wordbook count falls to 1, because the
    // slur's flag went with its row and only documentary remains.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM review_item r LEFT JOIN word w ON w.id = r.word_id "
                                    "WHERE w.id IS NULL"))
                  .toLongLong(),
              0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE is_in_wordbook = 1")).toLongLong(), 1);

    const Row kept = rowOf(QStringLiteral("no cap"));
    EXPECT_EQ(kept.value("is_remembered").toLongLong(), 1);
    EXPECT_EQ(kept.value("review_count").toLongLong(), 4);
    EXPECT_EQ(kept.value("memory_level").toLongLong(), 2);
    EXPECT_EQ(kept.value("last_reviewed_at").toLongLong(), 1700000000);
    EXPECT_EQ(kept.value("modified_at").toLongLong(), 1700000001);
    EXPECT_EQ(scalar(QStringLiteral("SELECT repetitions FROM review_item WHERE word_id = ?"), {kept.value("id")})
                  .toLongLong(),
              3);

    const Row corrected = rowOf(QStringLiteral("documentary"));
    EXPECT_EQ(corrected.value("definition").toString(), QStringLiteral("n. 纪录片"));
    EXPECT_TRUE(corrected.value("detail_json").toString().contains(QStringLiteral("纪录片")));
    EXPECT_EQ(corrected.value("is_in_wordbook").toLongLong(), 1);
    EXPECT_EQ(corrected.value("is_mastered").toLongLong(), 1);

    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE source = 'builtin' AND data_version <> ?"),
                     {WordRowBuilder::dataVersion})
                  .toLongLong(),
              0);
    // The custom word keeps data version 1: only builtin rows are rewritten. The pending
    // preference asks start-up to rebuild the search index.
    EXPECT_EQ(rowOf(QStringLiteral("mine")).value("data_version").toLongLong(), 1);
    EXPECT_TRUE(Preferences::instance().get(PrefKeys::booksRefreshIndexPending));

    // The search, refilled as start-up does afterwards, agrees.
    WordSearch::instance().resetSearchStateForTests();
    await(WordSearch::instance().rebuildFtsAfterImport());
    EXPECT_TRUE(await(WordSearch::instance().searchAll(QStringLiteral("gook"), 10)).isEmpty());
    const QList<Word> found = await(WordSearch::instance().searchAll(QStringLiteral("纪录片"), 10));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].word, QStringLiteral("documentary"));
    EXPECT_TRUE(await(WordSearch::instance().searchAll(QStringLiteral("记录片"), 10)).isEmpty());
    WordSearch::instance().resetSearchStateForTests();

    // Once done, a later start finds nothing to bring in line.
    const RefreshOutcome again = await(importer->refreshStoredBooks());
    EXPECT_TRUE(again.refreshedIds.isEmpty());
    EXPECT_FALSE(again.wroteWords());
}

// Rows stored from the books of data version 2 carry the phonetics as they
// were then ("splendid" written 'spendid); the refresh gives them the
// corrected ones and leaves the learner's progress alone.
TEST_F(BookImporterTest, AVersionTwoRowTakesTheCorrectedPhoneticAndKeepsItsProgress)
{
    const QString book = QStringLiteral("CET4_3");
    const auto line = [](const char *word, const char *phone) {
        return QStringLiteral(R"({"headWord":"%1","content":{"word":{"content":{"usphone":"%2","ukphone":"%2",)"
                              R"("trans":[{"pos":"adj","tranCn":"壮丽的"}]}}}})")
            .arg(QString::fromUtf8(word), QString::fromUtf8(phone))
            .toUtf8();
    };
    // Both words are first stored with a phonetic that only the second file changes, for splendid
    // alone.
    writeShipped(book, line("splendid", "'spendid") + '\n' + line("apple", "'æpl") + '\n');
    auto importer = makeImporter();
    await(importer->importBookIds({book}));
    execute(QStringLiteral("UPDATE word SET data_version = 2"));
    execute(QStringLiteral("UPDATE word SET is_in_wordbook = 1, is_remembered = 1, review_count = 5, "
                           "memory_level = 3, last_reviewed_at = 1700000000 WHERE word = 'splendid'"));
    execute(QStringLiteral("INSERT INTO review_item (word_id, next_review_date, interval_days, repetitions) "
                           "SELECT id, 1800000000, 6, 3 FROM word WHERE word = 'splendid'"));

    writeShipped(book, line("splendid", "'splendid") + '\n' + line("apple", "'æpl") + '\n');
    // Only splendid's text differs, so exactly one row changes. Its progress and its review item's
    // repetitions stay.
    const RefreshOutcome outcome = await(importer->refreshStoredBooks());
    EXPECT_EQ(outcome.refreshedIds, QStringList{book});
    EXPECT_EQ(outcome.changed, 1);
    EXPECT_EQ(outcome.removed, 0);
    EXPECT_EQ(outcome.added, 0);

    const Rows rows = query(QStringLiteral("SELECT * FROM word WHERE word = 'splendid'"));
    ASSERT_EQ(rows.size(), 1);
    const Row &row = rows[0];
    EXPECT_EQ(row.value("us_phonetic").toString(), QStringLiteral("'splendid"));
    EXPECT_EQ(row.value("uk_phonetic").toString(), QStringLiteral("'splendid"));
    EXPECT_EQ(row.value("is_in_wordbook").toLongLong(), 1);
    EXPECT_EQ(row.value("is_remembered").toLongLong(), 1);
    EXPECT_EQ(row.value("review_count").toLongLong(), 5);
    EXPECT_EQ(row.value("memory_level").toLongLong(), 3);
    EXPECT_EQ(row.value("last_reviewed_at").toLongLong(), 1700000000);
    EXPECT_EQ(row.value("data_version").toLongLong(), WordRowBuilder::dataVersion);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT repetitions FROM review_item WHERE word_id = ?"), {row.value("id")}).toLongLong(),
        3);
}

// Rows stored from the books of data version 3 show the synonyms and phrases
// as they were then (a slur among the synonyms of "spade", an obscene phrase
// of "son"); the refresh gives them the cleaned text and keeps the progress.
TEST_F(BookImporterTest, AVersionThreeRowTakesTheCleanedFieldsAndKeepsItsProgress)
{
    const QString book = QStringLiteral("high_school");
    const auto line = [](const char *word, const char *synonyms, const char *phrases) {
        return QStringLiteral(
                   R"({"headWord":"%1","content":{"word":{"content":{"trans":[{"pos":"n","tranCn":"铲子"}],)"
                   R"("syno":{"synos":[{"pos":"n","tran":"铲子","hwds":[%2]}]},"phrase":{"phrases":[%3]}}}}})")
            .arg(QString::fromUtf8(word), QString::fromUtf8(synonyms), QString::fromUtf8(phrases))
            .toUtf8();
    };
    // The first file puts a slur among spade's synonyms and gives son an obscene phrase. The
    // second file drops both, so both rows count as changed.
    writeShipped(
        book,
        line("spade", R"({"w":"nigger"},{"w":"shovel"})", R"({"pContent":"spade work","pCn":"艰苦的准备工作"})") + '\n'
            + line("son", R"({"w":"boy"})", R"({"pContent":"son of a bitch","pCn":"狗娘养的"})") + '\n');
    auto importer = makeImporter();
    await(importer->importBookIds({book}));
    execute(QStringLiteral("UPDATE word SET data_version = 3"));
    execute(QStringLiteral("UPDATE word SET is_in_wordbook = 1, is_remembered = 1, review_count = 7, "
                           "memory_level = 4, last_reviewed_at = 1700000000 WHERE word IN ('spade', 'son')"));
    execute(QStringLiteral("INSERT INTO review_item (word_id, next_review_date, interval_days, repetitions) "
                           "SELECT id, 1800000000, 9, 4 FROM word WHERE word = 'spade'"));

    writeShipped(book,
                 line("spade", R"({"w":"shovel"})", R"({"pContent":"spade work","pCn":"艰苦的准备工作"})") + '\n'
                     + line("son", R"({"w":"boy"})", "") + '\n');
    const RefreshOutcome outcome = await(importer->refreshStoredBooks());
    EXPECT_EQ(outcome.refreshedIds, QStringList{book});
    EXPECT_EQ(outcome.changed, 2);
    EXPECT_EQ(outcome.removed, 0);
    EXPECT_EQ(outcome.added, 0);
    for (const char *word : {"spade", "son"}) {
        SCOPED_TRACE(word);
        const Rows rows = query(QStringLiteral("SELECT * FROM word WHERE word = ?"), {QString::fromUtf8(word)});
        ASSERT_EQ(rows.size(), 1);
        const Row &row = rows[0];
        const QString detail = row.value("detail_json").toString();
        EXPECT_FALSE(detail.contains(QStringLiteral("nigger")));
        EXPECT_FALSE(detail.contains(QStringLiteral("bitch")));
        EXPECT_FALSE(detail.contains(QStringLiteral("狗娘")));
        EXPECT_EQ(row.value("is_in_wordbook").toLongLong(), 1);
        EXPECT_EQ(row.value("is_remembered").toLongLong(), 1);
        EXPECT_EQ(row.value("review_count").toLongLong(), 7);
        EXPECT_EQ(row.value("memory_level").toLongLong(), 4);
        EXPECT_EQ(row.value("last_reviewed_at").toLongLong(), 1700000000);
        EXPECT_EQ(row.value("data_version").toLongLong(), WordRowBuilder::dataVersion);
    }
    // The synonym and phrase that remain must survive the rewrite, and so must the review item's
    // repetitions.
    const Row spade = query(QStringLiteral("SELECT * FROM word WHERE word = 'spade'")).value(0);
    EXPECT_TRUE(spade.value("detail_json").toString().contains(QStringLiteral("shovel")));
    EXPECT_TRUE(spade.value("detail_json").toString().contains(QStringLiteral("spade work")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT repetitions FROM review_item WHERE word_id = ?"), {spade.value("id")})
                  .toLongLong(),
              4);
}

// Rows stored from the books of data version 4 pair a Chinese line with
// another kind of sense ("lord" vi 称王 beside "make a lord of someone") and
// repeat the British line as the American one; the refresh gives them the
// new text and keeps the progress.
TEST_F(BookImporterTest, AVersionFourRowTakesTheNewDefinitionsAndPhoneticsAndKeepsItsProgress)
{
    const QString book = QStringLiteral("CET4_3");
    const auto line = [](const char *us, const char *viEnglish, const char *vtEnglish) {
        return QStringLiteral(
                   R"({"headWord":"lord","content":{"word":{"content":{"usphone":"%1","ukphone":"lɔ:d",)"
                   R"("trans":[{"pos":"vi","tranCn":"称王, 作威作福"%2},{"pos":"vt","tranCn":"使成贵族"%3}]}}}})")
            .arg(QString::fromUtf8(us), QString::fromUtf8(viEnglish), QString::fromUtf8(vtEnglish))
            .toUtf8();
    };
    // The first file attaches the English gloss to the vi sense; the second moves it to vt and
    // gives a different US phonetic.
    writeShipped(book, line("lɔ:d", R"(,"tranOther":"make a lord of someone")", "") + '\n');
    auto importer = makeImporter();
    await(importer->importBookIds({book}));
    execute(QStringLiteral("UPDATE word SET data_version = 4"));
    execute(QStringLiteral("UPDATE word SET is_in_wordbook = 1, is_mastered = 1, review_count = 9, "
                           "memory_level = 5, last_reviewed_at = 1700000000 WHERE word = 'lord'"));
    execute(QStringLiteral("INSERT INTO review_item (word_id, next_review_date, interval_days, repetitions) "
                           "SELECT id, 1800000000, 12, 5 FROM word WHERE word = 'lord'"));

    writeShipped(book, line("lɔ:rd", "", R"(,"tranOther":"make a lord of someone")") + '\n');
    const RefreshOutcome outcome = await(importer->refreshStoredBooks());
    EXPECT_EQ(outcome.refreshedIds, QStringList{book});
    EXPECT_EQ(outcome.changed, 1);
    EXPECT_EQ(outcome.removed, 0);
    EXPECT_EQ(outcome.added, 0);

    const Rows rows = query(QStringLiteral("SELECT * FROM word WHERE word = 'lord'"));
    ASSERT_EQ(rows.size(), 1);
    const Row &row = rows[0];
    EXPECT_EQ(row.value("us_phonetic").toString(), QStringLiteral("lɔ:rd"));
    EXPECT_EQ(row.value("uk_phonetic").toString(), QStringLiteral("lɔ:d"));
    // The stored definitions follow the new file: the vi sense has no lord gloss, and the vt sense
    // has it.
    const QJsonArray trans = QJsonDocument::fromJson(row.value("detail_json").toString().toUtf8())
                                 .object()
                                 .value(QStringLiteral("definitions"))
                                 .toArray();
    ASSERT_EQ(trans.size(), 2);
    EXPECT_FALSE(trans[0].toObject().value(QStringLiteral("tranOther")).toString().contains(QStringLiteral("lord")));
    EXPECT_EQ(trans[1].toObject().value(QStringLiteral("tranOther")).toString(),
              QStringLiteral("make a lord of someone"));
    EXPECT_EQ(row.value("is_in_wordbook").toLongLong(), 1);
    EXPECT_EQ(row.value("is_mastered").toLongLong(), 1);
    EXPECT_EQ(row.value("review_count").toLongLong(), 9);
    EXPECT_EQ(row.value("memory_level").toLongLong(), 5);
    EXPECT_EQ(row.value("last_reviewed_at").toLongLong(), 1700000000);
    EXPECT_EQ(row.value("data_version").toLongLong(), WordRowBuilder::dataVersion);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT repetitions FROM review_item WHERE word_id = ?"), {row.value("id")}).toLongLong(),
        5);
}

// Rows stored from the books of data version 5 show frog's slur sense beside
// 青蛙 and a synonym of another sense; the refresh gives them the new text and
// keeps the progress.
TEST_F(BookImporterTest, AVersionFiveRowTakesTheReviewedSensesAndKeepsItsProgress)
{
    const QString book = QStringLiteral("middle_school");
    const auto line = [](const char *english, const char *synonyms) {
        return QStringLiteral(R"({"headWord":"frog","content":{"word":{"content":{"usphone":"frɑ:g","ukphone":"frɒg",)"
                              R"("trans":[{"pos":"n","tranCn":"青蛙","tranOther":"%1"}]%2}}}})")
            .arg(QString::fromUtf8(english), QString::fromUtf8(synonyms))
            .toUtf8();
    };
    // The first file carries an extra English sense and a synonym; the second drops both.
    writeShipped(book,
                 line("any of various tailless stout-bodied amphibians; a person of French descent",
                      R"(,"syno":{"synos":[{"pos":"n","tran":"青蛙","hwds":[{"w":"Gaul"}]}]})")
                     + '\n');
    auto importer = makeImporter();
    await(importer->importBookIds({book}));
    execute(QStringLiteral("UPDATE word SET data_version = 5"));
    execute(QStringLiteral("UPDATE word SET is_in_wordbook = 1, review_count = 4, memory_level = 2, "
                           "last_reviewed_at = 1700000000 WHERE word = 'frog'"));

    writeShipped(book, line("any of various tailless stout-bodied amphibians", "") + '\n');
    const RefreshOutcome outcome = await(importer->refreshStoredBooks());
    EXPECT_EQ(outcome.refreshedIds, QStringList{book});
    EXPECT_EQ(outcome.changed, 1);

    const Rows rows = query(QStringLiteral("SELECT * FROM word WHERE word = 'frog'"));
    ASSERT_EQ(rows.size(), 1);
    const Row &row = rows[0];
    const QString detail = row.value("detail_json").toString();
    EXPECT_FALSE(detail.contains(QStringLiteral("French"))) << detail.toStdString();
    EXPECT_FALSE(detail.contains(QStringLiteral("Gaul"))) << detail.toStdString();
    EXPECT_EQ(row.value("is_in_wordbook").toLongLong(), 1);
    EXPECT_EQ(row.value("review_count").toLongLong(), 4);
    EXPECT_EQ(row.value("memory_level").toLongLong(), 2);
    EXPECT_EQ(row.value("last_reviewed_at").toLongLong(), 1700000000);
    EXPECT_EQ(row.value("data_version").toLongLong(), WordRowBuilder::dataVersion);
}

// Rows stored from the books of data version 6 show ash's tree sense and its
// example beside 灰烬 alone; the refresh gives them the new text and keeps the
// progress and the review schedule.
TEST_F(BookImporterTest, AVersionSixRowLosesASenseNoLineTeachesAndKeepsItsProgress)
{
    const QString book = QStringLiteral("CET4_3");
    const auto line = [](const char *english, const char *sentences) {
        return QStringLiteral(R"({"headWord":"ash","content":{"word":{"content":{"ukphone":"æʃ",)"
                              R"("trans":[{"pos":"n","tranCn":"灰烬","tranOther":"%1"}]%2}}}})")
            .arg(QString::fromUtf8(english), QString::fromUtf8(sentences))
            .toUtf8();
    };
    // The first file carries a tree sense and a tree example sentence. The new file keeps only the
    // residue sense.
    writeShipped(book,
                 line("the residue that remains when something is burned; any of various deciduous pinnate-leaved "
                      "ornamental or timber trees",
                      R"(,"sentence":{"sentences":[{"sContent":"the ash is a tall tree","sCn":""}]})")
                     + '\n');
    auto importer = makeImporter();
    await(importer->importBookIds({book}));
    execute(QStringLiteral("UPDATE word SET data_version = 6"));
    execute(QStringLiteral("UPDATE word SET is_in_wordbook = 1, review_count = 3, memory_level = 1, "
                           "last_reviewed_at = 1700000000 WHERE word = 'ash'"));
    execute(QStringLiteral("INSERT INTO review_item (word_id, next_review_date, interval_days, repetitions) "
                           "SELECT id, 1800000000, 6, 2 FROM word WHERE word = 'ash'"));

    writeShipped(book, line("the residue that remains when something is burned", "") + '\n');
    const RefreshOutcome outcome = await(importer->refreshStoredBooks());
    EXPECT_EQ(outcome.refreshedIds, QStringList{book});
    EXPECT_EQ(outcome.changed, 1);

    const Rows rows = query(QStringLiteral("SELECT * FROM word WHERE word = 'ash'"));
    ASSERT_EQ(rows.size(), 1);
    const Row &row = rows[0];
    const QString detail = row.value("detail_json").toString();
    EXPECT_FALSE(detail.contains(QStringLiteral("tree"))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QStringLiteral("residue"))) << detail.toStdString();
    EXPECT_EQ(row.value("is_in_wordbook").toLongLong(), 1);
    EXPECT_EQ(row.value("review_count").toLongLong(), 3);
    EXPECT_EQ(row.value("memory_level").toLongLong(), 1);
    EXPECT_EQ(row.value("last_reviewed_at").toLongLong(), 1700000000);
    EXPECT_EQ(row.value("data_version").toLongLong(), WordRowBuilder::dataVersion);
    // The review schedule stays as well: interval_days is still 6.
    EXPECT_EQ(scalar(QStringLiteral("SELECT interval_days FROM review_item WHERE word_id = ?"), {row.value("id")})
                  .toLongLong(),
              6);
}

// Rows stored from the books of data version 7 show a phrase's word class in
// front of its Chinese ("n. 额外福利"); the refresh shows the plain Chinese and
// keeps the progress.
TEST_F(BookImporterTest, AVersionSevenRowLosesThePhrasesWordClassAndKeepsItsProgress)
{
    const QString book = QStringLiteral("CET6_3");
    const auto line = [](const char *phraseChinese) {
        return QStringLiteral(R"({"headWord":"fringe","content":{"word":{"content":{"ukphone":"frɪndʒ",)"
                              R"("trans":[{"pos":"n","tranCn":"边缘"}],)"
                              R"("phrase":{"phrases":[{"pContent":"fringe benefit","pCn":"%1"}]}}}}})")
            .arg(QString::fromUtf8(phraseChinese))
            .toUtf8();
    };
    // The phrase's Chinese first carries a word-class prefix; the new file has the plain text.
    writeShipped(book, line("n. 额外福利") + '\n');
    auto importer = makeImporter();
    await(importer->importBookIds({book}));
    execute(QStringLiteral("UPDATE word SET data_version = 7"));
    execute(QStringLiteral("UPDATE word SET is_in_wordbook = 1, review_count = 5, memory_level = 3, "
                           "last_reviewed_at = 1700000000 WHERE word = 'fringe'"));

    writeShipped(book, line("额外福利") + '\n');
    const RefreshOutcome outcome = await(importer->refreshStoredBooks());
    EXPECT_EQ(outcome.refreshedIds, QStringList{book});
    EXPECT_EQ(outcome.changed, 1);

    const Rows rows = query(QStringLiteral("SELECT * FROM word WHERE word = 'fringe'"));
    ASSERT_EQ(rows.size(), 1);
    const Row &row = rows[0];
    const QString detail = row.value("detail_json").toString();
    EXPECT_FALSE(detail.contains(QStringLiteral("n. 额外福利"))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QStringLiteral("额外福利"))) << detail.toStdString();
    EXPECT_EQ(row.value("is_in_wordbook").toLongLong(), 1);
    EXPECT_EQ(row.value("review_count").toLongLong(), 5);
    EXPECT_EQ(row.value("memory_level").toLongLong(), 3);
    EXPECT_EQ(row.value("last_reviewed_at").toLongLong(), 1700000000);
    EXPECT_EQ(row.value("data_version").toLongLong(), WordRowBuilder::dataVersion);
}

TEST_F(StoredBookRefreshTest, ABookNotBroughtInLineIsDoneAtTheNextStart)
{
    // Without the CET6_3 file, only all_slang is brought in line. The failed book keeps its old
    // definition and its progress, while the slur row is already gone from the slang book.
    removeShipped(cet);
    auto importer = makeImporter();
    RefreshOutcome outcome;
    {
        const ConsoleLog log;
        outcome = await(importer->refreshStoredBooks());
    }
    EXPECT_EQ(outcome.refreshedIds, QStringList{slang});
    EXPECT_EQ(outcome.failedIds, QStringList{cet});
    // The failed book is left as it was, progress and all.
    EXPECT_EQ(rowOf(QStringLiteral("documentary")).value("definition").toString(), QStringLiteral("n. 记录片"));
    EXPECT_EQ(rowOf(QStringLiteral("documentary")).value("is_mastered").toLongLong(), 1);
    EXPECT_TRUE(rowOf(QStringLiteral("gook")).isEmpty());

    writeShipped(cet,
                 entryLine(QStringLiteral("documentary"), QStringLiteral("纪录片")) + '\n'
                     + entryLine(QStringLiteral("apple"), QStringLiteral("苹果")) + '\n');
    // A new importer stands for the next start; it refreshes only CET6_3, and its progress is
    // kept.
    const RefreshOutcome next = await(makeImporter()->refreshStoredBooks());
    EXPECT_EQ(next.refreshedIds, QStringList{cet});
    EXPECT_EQ(rowOf(QStringLiteral("documentary")).value("definition").toString(), QStringLiteral("n. 纪录片"));
    EXPECT_EQ(rowOf(QStringLiteral("documentary")).value("is_mastered").toLongLong(), 1);
}

TEST_F(BookImporterTest, BooksImportedNowNeedNoRefresh)
{
    writeShipped(QStringLiteral("CET4_3"), bookText({QStringLiteral("apple"), QStringLiteral("pear")}));
    auto importer = makeImporter();
    await(importer->importBookIds({QStringLiteral("CET4_3")}));
    // Rows written by a fresh import already carry the current data version, so nothing is
    // refreshed and no index rebuild is requested.
    const RefreshOutcome outcome = await(importer->refreshStoredBooks());
    EXPECT_TRUE(outcome.refreshedIds.isEmpty());
    EXPECT_FALSE(Preferences::instance().get(PrefKeys::booksRefreshIndexPending));
}

} // namespace
