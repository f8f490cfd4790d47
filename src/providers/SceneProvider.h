#pragma once

#include <QObject>

// Root state holder of the show scenes. Starts empty and loads nothing at
// creation.
class SceneProvider : public QObject
{
    Q_OBJECT
public:
    explicit SceneProvider(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

signals:
    void changed();
};
