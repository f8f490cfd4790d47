#pragma once

// The fixture and helpers the tests of the word tables' classes share
// (WordLists, WordProgress, WordCounts, ReviewRecords, DailyRecords,
// WordSyncMerge).

#include "data/Database.h"
#include "models/Word.h"
#include "support/FakeClock.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <type_traits>

inline QStringList texts(const QList<WordText> &words)
{
    QStringList out;
    for (const WordText &word : words)
        out << word.word;
    return out;
}

// The message a failed future carries; empty when it succeeded.
template <typename T> QString failureOf(QFuture<T> future)
{
    EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }));
    try {
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>)
            future.result();
    } catch (const SqlError &error) {
        return error.message();
    }
    return {};
}

class WordTablesTest : public DatabaseTest
{
protected:
    // Adds a word row as the importer would, with optional extra columns.
    qint64 addWord(const QString &text, const QString &book, const QVariantMap &extra = {})
    {
        return insertWord(text, QStringLiteral("释义"), book, extra);
    }

    Row wordRow(qint64 id) { return query(QStringLiteral("SELECT * FROM word WHERE id = ?"), {id}).value(0); }

    static QDateTime local(int y, int m, int d, int h, int min, int s = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min, s));
    }

    FakeClock clock;
};
