#pragma once

#include <QObject>

// Root state holder of the saved long sentences. Starts with an empty list,
// not loading; loads nothing at creation.
class LongSentenceProvider : public QObject
{
    Q_OBJECT
public:
    explicit LongSentenceProvider(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

signals:
    void changed();
};
