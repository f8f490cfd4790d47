// Cloud sync on a large store: gathering every kind and writing the upload
// body for 20,000 words with progress, and reading and merging a download of
// 20,000 word entries and 20,000 review items (each kind in one transaction
// on the database worker). Prints the median of five runs against the goal
// of 3 s each. Every run of the merge starts from the same older local state
// (each word's change times, per field too, and its progress as the store
// was filled), so each run writes all 20,000 words and review items; a run
// that applies fewer fails the bench.

#include "BenchHelp.h"
#include "BenchSupport.h"
#include "data/WordSyncMerge.h"
#include "models/Schema.h"
#include "services/SyncPayload.h"
#include "services/SyncService.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

constexpr int wordCount = 20000;
constexpr double goalMs = 3000;

void fillStore()
{
    DatabasePtr db = wait(AppDatabase::instance().database());
    wait(db->run([](SqlConnection &c) {
        c.transaction([&] {
            for (int i = 0; i < wordCount; ++i) {
                c.execute(QStringLiteral("INSERT INTO word (word, definition, book_id, created_at, is_remembered, "
                                         "last_reviewed_at, review_count, memory_level, modified_at) "
                                         "VALUES (?, 'n. 词', 'CET4_3', 0, 1, ?, 2, 1, ?)"),
                          {QStringLiteral("word%1").arg(i), 1714550000 + i, qint64(1714550000000) + i});
                c.execute(QStringLiteral("INSERT INTO review_item (word_id, next_review_date, interval_days, "
                                         "ease_factor, repetitions, modified_at) VALUES (?, ?, 3, 2.36, 2, ?)"),
                          {c.lastInsertId(), 1714600000 + i, qint64(1714550000000) + i});
            }
        });
    }));
}

// The server copy: every entry newer than the local one, so every entry is written.
QByteArray downloadBody()
{
    QJsonObject words;
    QJsonObject items;
    for (int i = 0; i < wordCount; ++i) {
        const QString text = QStringLiteral("word%1").arg(i);
        words.insert(QString::number(i + 1),
                     QJsonObject{{QStringLiteral("ib"), true},
                                 {QStringLiteral("ir"), true},
                                 {QStringLiteral("lr"), 1714560000 + i},
                                 {QStringLiteral("rv"), 3},
                                 {QStringLiteral("ml"), 2},
                                 {QStringLiteral("mt"), qint64(1714560000000) + i},
                                 {QStringLiteral("w"), text},
                                 {QStringLiteral("b"), QStringLiteral("CET4_3")}});
        items.insert(QStringLiteral("word_%1").arg(i + 1),
                     QJsonObject{{QStringLiteral("nrd"), 1714700000 + i},
                                 {QStringLiteral("int"), 6},
                                 {QStringLiteral("ef"), 2.5},
                                 {QStringLiteral("rep"), 3},
                                 {QStringLiteral("mt"), qint64(1714560000000) + i},
                                 {QStringLiteral("w"), text},
                                 {QStringLiteral("b"), QStringLiteral("CET4_3")}});
    }
    const QJsonObject data{{QStringLiteral("word_progress"), words}, {QStringLiteral("review_items"), items}};
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
}

// Puts every word and review item back to the state fillStore left, older
// than the download: the merge compares each field group's own change time
// (falling back to modified_at), so all of them go back.
void resetStore()
{
    namespace W = Schema::Word;
    DatabasePtr db = wait(AppDatabase::instance().database());
    wait(db->run([](SqlConnection &c) {
        c.transaction([&] {
            c.execute(QStringLiteral("UPDATE ") % W::table % QStringLiteral(" SET ") % W::modifiedAt
                      % QStringLiteral(" = 1714550000000 + id - 1, ") % W::wordBookModifiedAt
                      % QStringLiteral(" = NULL, ") % W::rememberedModifiedAt % QStringLiteral(" = NULL, ")
                      % W::masteredModifiedAt % QStringLiteral(" = NULL, ") % W::reviewModifiedAt
                      % QStringLiteral(" = NULL, ")
                      % QStringLiteral("is_in_wordbook = 0, is_remembered = 1, is_mastered = 0, "
                                       "last_reviewed_at = 1714550000 + id - 1, review_count = 2, memory_level = 1"));
            c.execute(QStringLiteral("UPDATE review_item SET next_review_date = 1714600000 + word_id - 1, "
                                     "interval_days = 3, ease_factor = 2.36, repetitions = 2, "
                                     "modified_at = 1714550000000 + word_id - 1"));
        });
    }));
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(argc, argv, "sync_bench",
                            "gathering the store and writing the upload body for 20,000 words and review items; "
                            "reading and merging a download of as many",
                            "under 3 s each"))
        return 0;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    useProfileFolder(QDir(dir.path()));
    fillStore();

    SyncService service;
    QList<double> gather;
    qsizetype bodySize = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        bodySize = wait(service.gatherUploadBody()).size();
        gather.append(double(timer.nsecsElapsed()) / 1e6);
    }

    const QByteArray body = downloadBody();
    QList<double> merge;
    for (int run = 0; run < 5; ++run) {
        // Back to the older local state, so each run writes every entry.
        resetStore();
        QElapsedTimer timer;
        timer.start();
        const SyncDownload download = SyncPayload::readDownload(body);
        const MergeTally words = wait(WordSyncMerge::mergeWordProgress(*download.wordProgress));
        const MergeTally items = wait(WordSyncMerge::mergeReviewItems(*download.reviewItems));
        merge.append(double(timer.nsecsElapsed()) / 1e6);
        std::printf("merge run %d: %d words and %d review items applied, %.0f ms\n", run + 1, words.applied,
                    items.applied, merge.last());
        if (words.applied != wordCount || items.applied != wordCount) {
            std::printf("the merge did not apply every entry: its time is not the figure\n");
            return 1;
        }
    }

    std::printf("gather + upload body, %d words and review items (%.1f MB): median %.0f ms (goal %.0f ms)\n", wordCount,
                double(bodySize) / 1e6, median(gather), goalMs);
    std::printf("read + merge download, %d word entries and %d review items (%.1f MB): median %.0f ms (goal %.0f ms)\n",
                wordCount, wordCount, double(body.size()) / 1e6, median(merge), goalMs);
    return median(gather) < goalMs && median(merge) < goalMs ? 0 : 1;
}
