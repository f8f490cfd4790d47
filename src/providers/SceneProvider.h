#pragma once

#include <QList>
#include <QObject>

// One entry of the show-scene index. Nothing fills or reads the index yet, so
// the entry carries no fields.
struct SceneIndexEntry
{
};

// Root state holder of the show scenes: an index that stays empty and has no
// operations; it is registered beside the slang library for later use.
class SceneProvider : public QObject
{
    Q_OBJECT
public:
    explicit SceneProvider(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    const QList<SceneIndexEntry> &scenes() const { return m_scenes; }

signals:
    void changed();

private:
    QList<SceneIndexEntry> m_scenes;
};
