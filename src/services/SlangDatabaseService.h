#pragma once

#include <QFuture>
#include <QObject>

// The slang database (its own SQLite file). For now only the count that
// start-up asks for; the slang library fills in the rest.
class SlangDatabaseService : public QObject
{
    Q_OBJECT
public:
    static SlangDatabaseService &instance();

    // Number of slang rows; 0 while the slang library is not built.
    QFuture<int> getSlangCount();

private:
    using QObject::QObject;
};
