/*
 * Holds the single table that pairs each sync kind with its key in the server's JSON and its
 * merge-rule label, and answers lookups from that table. The table is built once, on first use,
 * and its row order is the order every caller walks the kinds in.
 */
#include "services/SyncDataTypes.h"

const QList<SyncTypeInfo> &SyncDataRegistry::all()
{
    static const QList<SyncTypeInfo> registry = {
        {SyncDataType::wordProgress, QStringLiteral("word_progress"), MergeStrategy::lastWriteWins},
        {SyncDataType::reviewItems, QStringLiteral("review_items"), MergeStrategy::lastWriteWins},
        {SyncDataType::dailyStats, QStringLiteral("daily_stats"), MergeStrategy::lastWriteWins},
        {SyncDataType::longSentences, QStringLiteral("long_sentences"), MergeStrategy::lastWriteWins},
        {SyncDataType::checkins, QStringLiteral("checkins"), MergeStrategy::unionMerge},
        {SyncDataType::statsCounters, QStringLiteral("stats_counters"), MergeStrategy::maxWins},
        {SyncDataType::achievements, QStringLiteral("achievements"), MergeStrategy::unionMerge},
    };
    return registry;
}

const SyncTypeInfo &SyncDataRegistry::info(SyncDataType type)
{
    // This is a linear search over the table's rows. The reference it returns stays valid for the
    // whole run because the table is a function-local static that is never rebuilt.
    for (const SyncTypeInfo &row : all()) {
        if (row.type == type)
            return row;
    }
    // Every kind has a row; this is never reached.
    return all().first();
}

QString SyncDataRegistry::serverKey(SyncDataType type)
{
    return info(type).serverKey;
}
