#pragma once

#include "models/Slang.h"

#include <QFuture>
#include <QList>
#include <QObject>

// The slang database (its own SQLite file). For now only the count that
// start-up asks for and an empty search; the slang library fills in the rest.
class SlangDatabaseService : public QObject
{
    Q_OBJECT
public:
    static constexpr int searchLimit = 50;

    explicit SlangDatabaseService(QObject *parent = nullptr);

    static SlangDatabaseService &instance();
    // Makes `service` (not owned) the process-wide instance, so tests of the
    // pages that search slang can script its answers; nullptr goes back to
    // the real one.
    static void setInstance(SlangDatabaseService *service);

    // Number of slang rows; 0 while the slang library is not built.
    virtual QFuture<int> getSlangCount();
    // At most 50 entries matching `query`, best first; none for an empty
    // query, and none at all until the slang library is built.
    virtual QFuture<QList<Slang>> searchSlangs(const QString &query);
};
