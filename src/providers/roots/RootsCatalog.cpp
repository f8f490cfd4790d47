/*
 * Loads the word-root dictionary and keeps the browse state over it. load() chains two
 * asynchronous steps: the progress service's init, then a pool-thread read and parse of the
 * dictionary file. Each step checks the load number, so a newer load() makes the older callbacks
 * do nothing. The search text and the filter live here, and shown() recomputes the filtered list
 * on every call. Level changes go straight to RootProgressService and emit changed so that views
 * query again.
 */
#include "providers/roots/RootsCatalog.h"

#include "core/AppPaths.h"
#include "core/WorkPool.h"
#include "services/RootProgressService.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

RootsCatalog::RootsCatalog(QObject *parent)
    : QObject(parent)
{
}

QString RootsCatalog::dictionaryAsset()
{
    return QStringLiteral("word/bword/word_roots_dictionary.json");
}

QList<WordRootModel> RootsCatalog::readDictionary(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    return WordRootModel::listFromJson(file.readAll());
}

MasteryLevel RootsCatalog::levelOf(const QString &root)
{
    return RootProgressService::getProgress(root).masteryLevel;
}

QFuture<void> RootsCatalog::storeLevel(const QString &root, MasteryLevel level)
{
    return RootProgressService::updateProgress(root, level);
}

void RootsCatalog::load()
{
    // Each call takes a new number; callbacks carrying an older number return early, so only the
    // latest load writes the state.
    const int load = ++m_load;
    m_loading = true;
    emit changed();
    whenFinished(RootProgressService::init(), this, [this, load](const QFuture<void> &) {
        // A newer load began while the progress file was still initialising.
        if (load != m_load)
            return;
        const QString path = AppPaths::asset(dictionaryAsset());
        whenFinished(QtConcurrent::run(&WorkPool::instance(), readDictionary, path), this,
                     [this, load](const QFuture<QList<WordRootModel>> &done) {
                         if (load != m_load)
                             return;
                         // On failure the roots are emptied rather than kept from an earlier load;
                         // changed and loaded still follow.
                         if (const std::exception_ptr failure = futureFailure(done)) {
                             m_loadError = failureText(failure);
                             qWarning().noquote() << QStringLiteral("加载词根数据失败: ") + m_loadError;
                             m_roots.clear();
                         } else {
                             m_loadError.clear();
                             m_roots = done.result();
                         }
                         m_loading = false;
                         emit changed();
                         emit loaded();
                     });
    });
}

void RootsCatalog::setSearch(const QString &search)
{
    // Identical text emits nothing, so repeated setting does not rebuild the list.
    if (search == m_search)
        return;
    m_search = search;
    emit changed();
}

void RootsCatalog::setFilter(RootFilterType filter)
{
    // Reported even when it stays: a chip tapped off again shows it checked.
    m_filter = filter;
    emit changed();
}

QList<WordRootModel> RootsCatalog::shown() const
{
    return RootsFilter::apply(m_roots, m_search, m_filter);
}

void RootsCatalog::setLevel(const QString &root, MasteryLevel level)
{
    // The returned future is dropped; changed is emitted without waiting for the store to finish.
    storeLevel(root, level);
    emit changed();
}
