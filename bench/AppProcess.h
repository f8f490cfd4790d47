#pragma once

// The real executable as the start-up benches run it: build/korvane_words
// beside the bench folder (or KORVANE_BENCH_APP), offscreen unless
// QT_QPA_PLATFORM says otherwise, on a profile folder of the bench's choosing.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace AppProcess {

// The executable: KORVANE_BENCH_APP when set (to time another build, such
// as the one before a change, with the same bench), else the one beside the
// bench folder.
inline QString executable()
{
    const QString given = qEnvironmentVariable("KORVANE_BENCH_APP");
    if (!given.isEmpty())
        return given;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../korvane_words"));
}

// Starts the app on `profile` in `process` (set its channels first); false,
// with a console line, when there is no executable to start.
inline bool start(QProcess &process, const QString &profile)
{
    const QString app = executable();
    if (!QFileInfo(app).isExecutable()) {
        std::fprintf(stderr, "no executable at %s\n", qPrintable(app));
        return false;
    }
    // A caller's own environment (a display of its own, say) is kept.
    QProcessEnvironment env = process.processEnvironment();
    if (env.isEmpty())
        env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(app, {QStringLiteral("--profile"), profile});
    if (!process.waitForStarted()) {
        std::fprintf(stderr, "could not start %s\n", qPrintable(app));
        return false;
    }
    return true;
}

// Ends a started app: asked first, killed when it does not go.
inline void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
}

// Copies a profile folder into the folder `to`, replacing what is there:
// every file a real profile holds (the word store, the slang store,
// preferences, kept audio ...), so a start on the copy is the later start a
// user makes, with nothing imported again. False when the folder has no word
// store or a file could not be copied.
inline bool copyStore(const QString &from, const QString &to)
{
    const QDir source(from);
    if (!QFileInfo(source.filePath(QStringLiteral("korvane_words.db"))).isFile())
        return false;
    QDir(to).removeRecursively();
    QDirIterator files(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    bool copied = true;
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        copied = QFile::copy(file, target) && copied;
    }
    return copied;
}

// User plus system processor time of a process or thread so far, in ms.
inline double cpuMs(const QString &statPath)
{
    QFile stat(statPath);
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Reads the app's lines as they come.
class Lines
{
public:
    explicit Lines(QProcess &process)
        : m_process(process)
    {
    }
    // Waits up to `ms` for a line; std::nullopt when none came.
    std::optional<QByteArray> next(int ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (true) {
            const qsizetype end = m_buffer.indexOf('\n');
            if (end >= 0) {
                const QByteArray line = m_buffer.left(end);
                m_buffer.remove(0, end + 1);
                return line;
            }
            const int left = ms - int(waited.elapsed());
            if (left <= 0 || m_process.state() != QProcess::Running)
                return std::nullopt;
            if (m_process.waitForReadyRead(std::min(left, 50)))
                m_buffer += m_process.readAll();
        }
    }
    // Reads lines until one holds `text`, at most `ms`.
    bool waitFor(const QByteArray &text, int ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            const auto line = next(int(ms - waited.elapsed()));
            if (line && line->contains(text))
                return true;
        }
        return false;
    }

private:
    QProcess &m_process;
    QByteArray m_buffer;
};

} // namespace AppProcess
