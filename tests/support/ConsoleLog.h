/*
 * Qt calls the static handle(), which reaches the instance through the one pointer s_current, so
 * only one log records at a time. Destruction puts back the handler saved at construction and
 * clears the pointer, and later messages are no longer collected.
 */
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

// Collects the console lines (qDebug … qWarning) written while it exists,
// from any thread, and still passes them on to the previous handler.
class ConsoleLog
{
public:
    ConsoleLog()
    {
        s_current = this;
        // s_current is set before the handler is installed, so a message logged on another thread
        // in between still finds the log.
        m_previous = qInstallMessageHandler(&ConsoleLog::handle);
    }
    ~ConsoleLog()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    ConsoleLog(const ConsoleLog &) = delete;
    ConsoleLog &operator=(const ConsoleLog &) = delete;

    bool contains(const QString &part) const { return count(part) > 0; }
    qsizetype count(const QString &part) const
    {
        const QMutexLocker lock(&m_mutex);
        return std::count_if(m_lines.cbegin(), m_lines.cend(),
                             [&](const QString &line) { return line.contains(part); });
    }
    QStringList lines() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (ConsoleLog *log = s_current) {
            // The lock stays held while the message goes on to the previous handler, so lines from
            // several threads are forwarded one at a time.
            const QMutexLocker lock(&log->m_mutex);
            log->m_lines.append(message);
            if (log->m_previous)
                log->m_previous(type, context, message);
        }
    }

    static inline ConsoleLog *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};
