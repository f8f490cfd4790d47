#pragma once

#include "models/RootProgress.h"
#include "models/WordRoot.h"
#include "providers/roots/RootsFilter.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

// The word-roots browse list without widgets: loads the progress file, then
// the shipped dictionary (read and parsed off the UI thread), and keeps the
// search text and the level filter. A failed load is the console line
// "加载词根数据失败: …" and an empty list. The level of a root is stored
// through `RootProgressService`.
class RootsCatalog : public QObject
{
    Q_OBJECT
public:
    explicit RootsCatalog(QObject *parent = nullptr);

    // The dictionary's place under the assets folder.
    static QString dictionaryAsset();
    // Reads and parses the dictionary at `path`; throws with the file's or
    // the parser's reason.
    static QList<WordRootModel> readDictionary(const QString &path);

    // The level stored for `root` (new when none).
    static MasteryLevel levelOf(const QString &root);
    // Stores `level` for `root` and counts one more study of it.
    static QFuture<void> storeLevel(const QString &root, MasteryLevel level);

    // Starts a load of the progress file and the dictionary in the assets
    // folder; `loaded` follows. A load still running is replaced.
    void load();
    bool isLoading() const { return m_loading; }
    // Why the last load failed; empty after a good load.
    QString loadError() const { return m_loadError; }
    // Every root of the dictionary, in its order.
    const QList<WordRootModel> &roots() const { return m_roots; }

    QString search() const { return m_search; }
    RootFilterType filter() const { return m_filter; }
    void setSearch(const QString &search);
    void setFilter(RootFilterType filter);
    // The roots the search and the filter let through, in dictionary order.
    QList<WordRootModel> shown() const;

    // Stores `level` for `root`; the list follows at once.
    void setLevel(const QString &root, MasteryLevel level);

signals:
    void changed();
    // A load finished (also after a failure, with no roots).
    void loaded();

private:
    bool m_loading = false;
    int m_load = 0;
    QString m_loadError;
    QList<WordRootModel> m_roots;
    QString m_search;
    RootFilterType m_filter = RootFilterType::all;
};
