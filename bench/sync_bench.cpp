// Cloud sync on a large store: gathering every kind and writing the upload
// body for every word with progress, and reading and merging a download of as
// many word entries and review items (each kind in one transaction on the
// database worker). Two sizes: 20,000 words, and ten times that, 200,000,
// the most a download carries of each kind (SyncBounds::maxEntriesPerKind).
// Prints the median of five runs of each against the goal of 3 s. Every run
// of the merge starts from the same older local state (each word's change
// times, per field too, and its progress as the store was filled), so each
// run writes every word and review item; a run that applies fewer fails the
// bench.

#include "BenchHelp.h"
#include "BenchSupport.h"
#include "data/WordSyncMerge.h"
#include "models/Schema.h"
#include "services/SyncPayload.h"
#include "services/SyncService.h"

#include <cstdio>

namespace {

constexpr int sizes[] = {20000, SyncBounds::maxEntriesPerKind};
constexpr double goalMs = 3000;

// Adds words `from` to `to` (exclusive), each with progress and a review item.
void fillStore(int from, int to)
{
    DatabasePtr db = wait(AppDatabase::instance().database());
    wait(db->run([from, to](SqlConnection &c) {
        c.transaction([&] {
            for (int i = from; i < to; ++i) {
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

// The server copy: every entry newer than the local one, so every entry is
// written. Written as text: a QJsonObject built key by key moves its
// members at each insert, which at 200,000 entries takes minutes.
QByteArray downloadBody(int wordCount)
{
    QByteArray words;
    QByteArray items;
    for (int i = 0; i < wordCount; ++i) {
        const QByteArray id = QByteArray::number(i + 1);
        const QByteArray text = "\"word" + QByteArray::number(i) + '"';
        const QByteArray changed = QByteArray::number(qint64(1714560000000) + i);
        const char *comma = i == 0 ? "" : ",";
        words += comma + ('"' + id) + "\":{\"b\":\"CET4_3\",\"ib\":true,\"ir\":true,\"lr\":"
            + QByteArray::number(1714560000 + i) + ",\"ml\":2,\"mt\":" + changed + ",\"rv\":3,\"w\":" + text + '}';
        items += comma + ("\"word_" + id) + "\":{\"b\":\"CET4_3\",\"ef\":2.5,\"int\":6,\"mt\":" + changed
            + ",\"nrd\":" + QByteArray::number(1714700000 + i) + ",\"rep\":3,\"w\":" + text + '}';
    }
    return "{\"data\":{\"review_items\":{" + items + "},\"word_progress\":{" + words + "}}}";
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

struct Figures
{
    double gatherMs = 0;
    double mergeMs = 0;
};

// The medians of five gathers and five merges over a store of `wordCount`
// words; a negative merge time when a run did not apply every entry.
Figures measure(int wordCount)
{
    SyncService service;
    QList<double> gather;
    qsizetype bodySize = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        bodySize = wait(service.gatherUploadBody()).size();
        gather.append(double(timer.nsecsElapsed()) / 1e6);
    }

    const QByteArray body = downloadBody(wordCount);
    QList<double> merge;
    for (int run = 0; run < 5; ++run) {
        // Back to the older local state, so each run writes every entry.
        resetStore();
        QElapsedTimer timer;
        timer.start();
        const SyncDownload download = SyncPayload::readDownload(body);
        const double readMs = double(timer.nsecsElapsed()) / 1e6;
        const MergeTally words = wait(WordSyncMerge::mergeWordProgress(*download.wordProgress));
        const double wordsMs = double(timer.nsecsElapsed()) / 1e6 - readMs;
        const MergeTally items = wait(WordSyncMerge::mergeReviewItems(*download.reviewItems));
        merge.append(double(timer.nsecsElapsed()) / 1e6);
        std::printf("%d words, merge run %d: %d words and %d review items applied, %.0f ms (read %.0f, words %.0f, "
                    "review items %.0f)\n",
                    wordCount, run + 1, words.applied, items.applied, merge.last(), readMs, wordsMs,
                    merge.last() - readMs - wordsMs);
        if (words.applied != wordCount || items.applied != wordCount) {
            std::printf("the merge did not apply every entry: its time is not the figure\n");
            return {median(gather), -1};
        }
    }

    std::printf("gather + upload body, %d words and review items (%.1f MB): median %.0f ms (goal %.0f ms)\n", wordCount,
                double(bodySize) / 1e6, median(gather), goalMs);
    std::printf("read + merge download, %d word entries and %d review items (%.1f MB): median %.0f ms (goal %.0f ms)\n",
                wordCount, wordCount, double(body.size()) / 1e6, median(merge), goalMs);
    std::fflush(stdout);
    return {median(gather), median(merge)};
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(argc, argv, "sync_bench",
                            "gathering the store and writing the upload body for 20,000 words and review items, and "
                            "reading and merging a download of as many; the same at 200,000 (ten times, the most a "
                            "download carries of each kind)",
                            "under 3 s each, at both sizes"))
        return 0;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    useProfileFolder(QDir(dir.path()));

    bool met = true;
    int filled = 0;
    for (const int words : sizes) {
        fillStore(filled, words);
        filled = words;
        const Figures figures = measure(words);
        if (figures.mergeMs < 0)
            return 1;
        met = met && figures.gatherMs < goalMs && figures.mergeMs < goalMs;
    }
    return met ? 0 : 1;
}
