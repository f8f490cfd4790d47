#pragma once

#include <QFuture>
#include <QObject>

// Root state holder that mirrors the sync status for the screens. Starts as
// up to date; the sync service feeds it once it exists.
class SyncProvider : public QObject
{
    Q_OBJECT
public:
    explicit SyncProvider(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // A full sync (upload, then download). Nobody can sign in yet, so it is
    // skipped and completes at once.
    QFuture<void> syncNow() { return QtFuture::makeReadyFuture(); }

signals:
    void changed();
};
