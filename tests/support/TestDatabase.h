#pragma once

#include "data/Database.h"
#include "models/Word.h"
#include "support/TestEnv.h"

#include <QStringList>

// The words' texts, in order: what a test compares a list of words by.
inline QStringList texts(const QList<Word> &words)
{
    QStringList out;
    for (const Word &word : words)
        out << word.word;
    return out;
}

// Opens the main database afresh in the current TestEnv's app-support folder
// (created at the current version, as on a first start) and returns its handle.
// Fails the test when the open fails.
DatabasePtr openTestDatabase();

// Runs `sql` (one or more statements, no parameters) on the file at `path` and
// waits; the handle is released afterwards unless someone else holds it.
// For building fixture files before the app opens them.
void runSqlScript(const QString &path, const QString &sql);

// A fixture with a fresh TestEnv and the main database opened in it.
class DatabaseTest : public EnvTest
{
protected:
    void SetUp() override { db = openTestDatabase(); }

    // Shorthands that wait for the worker.
    Rows query(const QString &sql, const QVariantList &params = {}) { return await(db->query(sql, params)); }
    qint64 execute(const QString &sql, const QVariantList &params = {}) { return await(db->execute(sql, params)); }
    QVariant scalar(const QString &sql, const QVariantList &params = {}) { return await(db->scalar(sql, params)); }

    // Adds a word row as the importer would (created at a fixed time), with
    // optional extra columns; returns its id.
    qint64 insertWord(const QString &text, const QString &definition, const QString &book,
                      const QVariantMap &extra = {});

    DatabasePtr db;
};
