#pragma once

#include <QObject>

// Root state holder of the review queue. Starts empty and loads nothing at
// creation; the review page fills it.
class ReviewProvider : public QObject
{
    Q_OBJECT
public:
    explicit ReviewProvider(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

signals:
    void changed();
};
