#include "data/WordSearchReads.h"

#include <QDebug>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace {

std::atomic<int> s_rebuilds{0};

// The query-only connection's thread. It opens the file for a run of tasks
// and closes it once the queue is empty, so no handle stays open on a file
// that may be closed or replaced between rebuilds.
class Reader
{
public:
    // Never destroyed: the thread waits for tasks until the process ends.
    static Reader &instance()
    {
        static Reader *const reader = new Reader;
        return *reader;
    }

    void enqueue(const QString &path, std::function<void(SqlConnection &)> task)
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back({path, std::move(task)});
        }
        m_wake.notify_one();
    }

private:
    struct Task
    {
        QString path;
        std::function<void(SqlConnection &)> run;
    };

    Reader()
    {
        std::thread([this] { loop(); }).detach();
    }

    void loop()
    {
        std::optional<SqlConnection> connection;
        for (;;) {
            Task task;
            {
                std::unique_lock lock(m_mutex);
                if (m_tasks.empty())
                    connection.reset();
                m_wake.wait(lock, [this] { return !m_tasks.empty(); });
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            if (!connection || connection->path() != task.path) {
                connection.emplace(task.path);
                try {
                    connection->execute(QStringLiteral("PRAGMA query_only = 1"));
                } catch (const SqlError &error) {
                    // The task's own statements report the failure.
                    qWarning().noquote() << "Search connection not opened:" << error.message();
                }
            }
            // One read transaction per task: every statement of a search
            // sees the same state of the file, even when the rebuild
            // commits halfway through it.
            try {
                connection->execute(QStringLiteral("BEGIN"));
            } catch (const SqlError &) {
                // Reported by the task's own statements.
            }
            task.run(*connection);
            try {
                if (connection->inTransaction())
                    connection->execute(QStringLiteral("COMMIT"));
            } catch (const SqlError &error) {
                qWarning().noquote() << "Search read not ended:" << error.message();
                connection.reset();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
};

} // namespace

namespace WordSearchReads {

void rebuildRequested()
{
    ++s_rebuilds;
}

void rebuildEnded()
{
    --s_rebuilds;
}

bool rebuildRunning()
{
    return s_rebuilds.load() > 0;
}

void enqueue(const QString &path, std::function<void(SqlConnection &)> task)
{
    Reader::instance().enqueue(path, std::move(task));
}

} // namespace WordSearchReads
