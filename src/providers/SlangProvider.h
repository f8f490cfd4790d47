#pragma once

#include <QObject>

// Root state holder of the slang library. Starts empty and loads nothing at
// creation.
class SlangProvider : public QObject
{
    Q_OBJECT
public:
    explicit SlangProvider(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

signals:
    void changed();
};
