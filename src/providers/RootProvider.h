#pragma once

#include <QObject>

// Root state holder of the word-roots module. Starts empty and loads
// nothing at creation.
class RootProvider : public QObject
{
    Q_OBJECT
public:
    explicit RootProvider(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

signals:
    void changed();
};
