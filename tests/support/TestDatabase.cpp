#include "support/TestDatabase.h"

#include "data/AppDatabase.h"

DatabasePtr openTestDatabase()
{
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
