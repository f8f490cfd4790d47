#include "data/WordSearchReads.h"

#include <QDebug>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace {

// Rebuilds running per database, by handle: a rebuild holds its handle until
// it ends, so an address is never reused while it is counted.
std::mutex rebuildsMutex;

std::unordered_map<const Database *, int> &rebuilds()
{
    static std::unordered_map<const Database *, int> counts;
    return counts;
}

// The query-only connection's thread. It opens the file for a run of tasks
// and closes it once the queue is empty, so no handle stays open on a file
// that may be closed or replaced between rebuilds.
class Reader
{
public:
    // Never destroyed: the thread waits for tasks until the app ends it.
    static Reader &instance()
    {
        static Reader *const reader = new Reader;
        return *reader;
    }

    void enqueue(const QString &path, std::function<void(SqlConnection &)> task)
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_ending) {
                m_tasks.push_back({path, std::move(task)});
                m_wake.notify_one();
                return;
            }
        }
        // The thread has ended: the task fails at its first statement, here.
        SqlConnection refused(path);
        refused.refuse();
        task(refused);
    }

    // Runs the tasks already queued and ends the thread.
    void end()
    {
        {
            std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_wake.notify_all();
        const std::lock_guard joining(m_joinMutex);
        if (m_thread.joinable())
            m_thread.join();
    }

    void resumeForTests()
    {
        const std::lock_guard joining(m_joinMutex);
        std::lock_guard lock(m_mutex);
        if (!m_ending)
            return;
        m_ending = false;
        m_thread = std::thread([this] { loop(); });
    }

private:
    struct Task
    {
        QString path;
        std::function<void(SqlConnection &)> run;
    };

    Reader()
        : m_thread([this] { loop(); })
    {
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
                m_wake.wait(lock, [this] { return !m_tasks.empty() || m_ending; });
                if (m_tasks.empty())
                    return;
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
    bool m_ending = false;
    std::mutex m_joinMutex;
    // Last: started once the members above are made.
    std::thread m_thread;
};

} // namespace

namespace WordSearchReads {

void rebuildRequested(const Database &db)
{
    std::lock_guard lock(rebuildsMutex);
    ++rebuilds()[&db];
}

void rebuildEnded(const Database &db)
{
    std::lock_guard lock(rebuildsMutex);
    auto &counts = rebuilds();
    const auto found = counts.find(&db);
    if (found == counts.end())
        return;
    // Dropped at zero: a later database may take the same address.
    if (--found->second <= 0)
        counts.erase(found);
}

bool rebuildRunning(const Database &db)
{
    std::lock_guard lock(rebuildsMutex);
    const auto &counts = rebuilds();
    const auto found = counts.find(&db);
    return found != counts.end() && found->second > 0;
}

void enqueue(const QString &path, std::function<void(SqlConnection &)> task)
{
    Reader::instance().enqueue(path, std::move(task));
}

void end()
{
    Reader::instance().end();
}

void resumeForTests()
{
    Reader::instance().resumeForTests();
}

ReadScope::ReadScope(SqlConnection &connection)
    : m_connection(connection)
{
    if (connection.inTransaction())
        return;
    try {
        connection.execute(QStringLiteral("BEGIN"));
        m_began = true;
    } catch (const SqlError &) {
        // The statements then each read on their own, as without the scope.
    }
}

ReadScope::~ReadScope()
{
    if (!m_began || !m_connection.inTransaction())
        return;
    try {
        m_connection.execute(QStringLiteral("COMMIT"));
    } catch (const SqlError &error) {
        qWarning().noquote() << "Search read not ended:" << error.message();
        try {
            m_connection.execute(QStringLiteral("ROLLBACK"));
        } catch (const SqlError &) {
            // Nothing was written; the next statement finds the file as it is.
        }
    }
}

} // namespace WordSearchReads
