#pragma once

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

signals:
    void changed();
};
