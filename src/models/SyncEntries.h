#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One entry of each downloaded sync kind, read and checked, ready to merge.
// Optional members are the ones whose absence keeps the local value.
//
// "modifiedMs" is the change time that both sides stamp on progress: when
// the server entry and the local row both have one, the newer one wins (on
// equal times, the larger values: see SyncMergeRule::serverFieldWins);
// otherwise the older rule of each kind decides. A word's entry also
// carries a change time per field group (word book, remembered, mastered,
// review fields), so changes of different fields made on two installations
// both survive; an entry without them (an older release) stands for all its
// fields at "modifiedMs". Change times that lie further past the server's
// clock than SyncMergeRule::clockAllowanceMs are read as made at its present
// (see SyncMergeRule::asOfPresent), and counts are bounded to their range.
//
// Ids are local to an installation, so entries that carry their word text
// (and book) or sentence text are matched by that text when the row with
// the entry's id holds something else.

struct WordProgressEntry
{
    qint64 wordId = 0;
    bool inWordBook = false;
    bool remembered = false;
    bool mastered = false;
    // Whole seconds since the epoch; 0 when absent.
    qint64 lastReviewedSecs = 0;
    std::optional<int> reviewCount;
    std::optional<int> memoryLevel;
    std::optional<qint64> modifiedMs;
    // Per field group ("ib_mt", "ir_mt", "im_mt", "lr_mt"); absent ones fall
    // back to modifiedMs.
    std::optional<qint64> wordBookMs;
    std::optional<qint64> rememberedMs;
    std::optional<qint64> masteredMs;
    std::optional<qint64> reviewMs;
    // Empty when the entry does not say.
    QString word;
    std::optional<QString> book;
};

struct ReviewEntry
{
    qint64 wordId = 0;
    qint64 nextReviewSecs = 0;
    std::optional<int> interval;
    std::optional<double> easeFactor;
    std::optional<int> repetitions;
    std::optional<qint64> modifiedMs;
    QString word;
    std::optional<QString> book;
};

struct DailyStatEntry
{
    QString date;
    int learned = 0;
    int mastered = 0;
    int reviewed = 0;
};

struct LongSentenceEntry
{
    qint64 sentenceId = 0;
    bool remembered = false;
    bool mastered = false;
    // As received; empty when absent.
    QString lastReviewedAt;
    int reviewCount = 0;
    std::optional<qint64> modifiedMs;
    QString sentence;
};

struct CheckinEntry
{
    QString date;
    int streak = 1;
};

// What a batched merge did, for console lines and tests.
struct MergeTally
{
    int applied = 0;
    int skipped = 0;
    // Entries for which this store keeps values the server copy lacks (a
    // newer change, or the larger values of an equal change time; the other
    // installation's upload replaced ours): an upload is due.
    int localNewer = 0;
};

// The rules every kind with change times shares.
namespace SyncMergeRule {
// How far a change time may lie past the present (the server's clock as the
// reader knows it) and still count as it is: readings of the server's clock
// differ by a few seconds between installations.
inline constexpr qint64 clockAllowanceMs = 60 * 1000;

// A change time as the merge uses it. One further past the present comes
// from a clock gone wrong (an installation that had not yet reached the
// server, a release that kept its stamps days ahead, a hostile reply); left
// as it is, it would outrank every later change for days. Every side reads
// it as made at the present: a download by the reply's Date (see
// SyncPayload::readDownload), an installation its own store before each
// upload (WordSyncMerge::boundChangeTimes). So all sides order it alike, and
// none uploads a time past its reading of the server's clock.
inline qint64 asOfPresent(qint64 ms, qint64 presentMs)
{
    return ms > presentMs && ms - presentMs > clockAllowanceMs ? presentMs : ms;
}

// The counts of a word a download may hold: the memory level is 0 to 4 by
// its definition, and a review count is never negative; no learner reviews
// one word a hundred thousand times.
inline constexpr int maxMemoryLevel = 4;
inline constexpr int maxReviewCount = 100000;

// The longest interval a downloaded review record may hold, in days (a
// century); its next review lies no later than now plus its interval.
inline constexpr int maxIntervalDays = 36500;

// One field group of a word, a review record or a long sentence's state: whether the server's
// values replace the local ones. Times are the change times on both sides;
// `valueOrder` compares the server's values with the local ones (above 0:
// the server's are larger). On equal times the larger values win, so both
// installations settle on the same ones whichever merges first.
inline bool serverFieldWins(qint64 serverMs, qint64 localMs, int valueOrder)
{
    return serverMs > localMs || (serverMs == localMs && valueOrder > 0);
}
} // namespace SyncMergeRule
