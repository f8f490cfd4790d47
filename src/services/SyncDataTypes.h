#pragma once

#include <QList>
#include <QString>

// The seven kinds of learning data the cloud sync moves, in the order they
// are gathered, written into the upload body and applied from a download.
enum class SyncDataType {
    wordProgress,
    reviewItems,
    dailyStats,
    longSentences,
    checkins,
    statsCounters,
    achievements,
};

// The family of a kind's merge rule; a label only, nothing chooses a rule by it.
enum class MergeStrategy {
    lastWriteWins,
    unionMerge,
    maxWins,
};

// Events of the sync service's status signal.
enum class SyncStatus {
    // Idle after a successful download or manual sync.
    upToDate,
    // A manual sync has started.
    syncing,
    // A download or a manual sync failed.
    error,
};

struct SyncTypeInfo
{
    SyncDataType type;
    // The kind's key in the upload body and the download reply.
    QString serverKey;
    MergeStrategy strategy;
};

class SyncDataRegistry
{
public:
    SyncDataRegistry() = delete;

    // Every kind, in registry order.
    static const QList<SyncTypeInfo> &all();
    static const SyncTypeInfo &info(SyncDataType type);
    static QString serverKey(SyncDataType type);
};
