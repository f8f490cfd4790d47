#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One entry of each downloaded sync kind, read and checked, ready to merge.
// Optional members are the ones whose absence keeps the local value.
//
// "modifiedMs" is the change time that both sides stamp on progress: when
// the server entry and the local row both have one, the strictly newer one
// wins; otherwise the older rule of each kind decides.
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
};

// The rule every kind with change times shares. `localMs` is the local row's
// change time; `localFallbackMs` stands in for it when the row has none
// (its last review, or 0 when nothing better is known).
namespace SyncMergeRule {
// True when a server entry with change time `serverMs` replaces the local row.
inline bool serverIsNewer(qint64 serverMs, std::optional<qint64> localMs, qint64 localFallbackMs)
{
    return serverMs > localMs.value_or(localFallbackMs);
}
} // namespace SyncMergeRule
