/*
 * Opens the main database for tests, runs fixture scripts on a file's own handle, and inserts word
 * rows for DatabaseTest; each helper waits on the worker with await.
 */
#include "support/TestDatabase.h"

#include "data/AppDatabase.h"

DatabasePtr openTestDatabase()
{
    // Reset first so the handle opens in the current TestEnv folder.
    AppDatabase::resetForTests();
    DatabasePtr db;
    try {
        db = await(AppDatabase::instance().database());
    } catch (const SqlError &error) {
        ADD_FAILURE() << "main database did not open: " << error.message().toStdString();
    }
    EXPECT_TRUE(db) << "main database did not open";
    return db;
}

void runSqlScript(const QString &path, const QString &sql)
{
    const DatabasePtr db = Database::forPath(path);
    await(db->run([sql](SqlConnection &connection) { connection.executeScript(sql); }));
}

qint64 DatabaseTest::insertWord(const QString &text, const QString &definition, const QString &book,
                                const QVariantMap &extra)
{
    QStringList columns{QStringLiteral("word"), QStringLiteral("definition"), QStringLiteral("book_id"),
                        QStringLiteral("created_at")};
    // The same fixed time as SyncFixture::startMs.
    QVariantList values{text, definition, book, QVariant(qint64(1714557600000))};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
        columns << it.key();
        values << it.value();
    }
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // With one extra key "x": INSERT INTO word (word,definition,book_id,created_at,x) VALUES
    // (?,?,?,?,?).
    const QString sql = QStringLiteral("INSERT INTO word (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u','));
    return await(db->run([sql, values](SqlConnection &c) {
        c.execute(sql, values);
        return c.lastInsertId();
    }));
}
