/*
 * Keeps, per topic, the failing sources and the text last told, emitting told on a first failure,
 * amended when a new source brings new text, and resolved when the last source recovers. Each of
 * report and resolve reruns itself on the board's thread.
 */
#include "core/FailureNotices.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

FailureNotices::FailureNotices(QObject *parent)
    : QObject(parent)
{
}

FailureNotices &FailureNotices::instance()
{
    // Never destroyed: pages and stores may report while the process ends.
    static auto *board = [] {
        auto *created = new FailureNotices;
        if (QCoreApplication *app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return *board;
}

bool FailureNotices::onOwnThread(const std::function<void()> &call)
{
    if (QThread::currentThread() == thread())
        return true;
    // The caller gets false; the work runs later on the board's thread.
    QMetaObject::invokeMethod(this, call, Qt::QueuedConnection);
    return false;
}

bool FailureNotices::report(Topic topic, const QString &source, const QString &text)
{
    if (!onOwnThread([this, topic, source, text] { report(topic, source, text); }))
        return false;
    QSet<QString> &failing = m_failing[topic];
    // Example: the first report of a topic from "db" finds an empty set, tells and returns true; a
    // later report from "prefs" with other text emits amended and returns false.
    const bool quiet = failing.isEmpty();
    const bool joins = !failing.contains(source);
    failing.insert(source);
    if (!quiet) {
        const QString previous = m_told.value(topic);
        if (joins && text != previous) {
            m_told.insert(topic, text);
            emit amended(topic, previous, text);
        }
        return false;
    }
    m_told.insert(topic, text);
    qWarning().noquote() << "told the learner:" << text;
    emit told(topic, text);
    return true;
}

void FailureNotices::resolve(Topic topic, const QString &source)
{
    if (!onOwnThread([this, topic, source] { resolve(topic, source); }))
        return;
    auto it = m_failing.find(topic);
    // Stops when the topic is unknown, the source was not failing, or other sources still fail.
    if (it == m_failing.end() || !it->remove(source) || !it->isEmpty())
        return;
    m_failing.erase(it);
    m_told.remove(topic);
    emit resolved(topic);
}

bool FailureNotices::isFailing(Topic topic) const
{
    return !m_failing.value(topic).isEmpty();
}

QString FailureNotices::toldText(Topic topic) const
{
    return m_told.value(topic);
}

void FailureNotices::clear()
{
    m_failing.clear();
    m_told.clear();
}
