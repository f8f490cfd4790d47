#pragma once

// The real executable as the start-up benches run it: build/korvane_words
// beside the bench folder, offscreen unless QT_QPA_PLATFORM says otherwise,
// on a profile folder of the bench's choosing.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <cstdio>

namespace AppProcess {

// Starts the app on `profile` in `process` (set its channels first); false,
// with a console line, when there is no executable to start.
inline bool start(QProcess &process, const QString &profile)
{
    const QString app = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../korvane_words"));
    if (!QFileInfo(app).isExecutable()) {
        std::fprintf(stderr, "no executable at %s\n", qPrintable(app));
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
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

// Copies a full store's database and preferences into the folder `to`,
// replacing what is there.
inline bool copyStore(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    bool copied = true;
    for (const char *name : {"korvane_words.db", "preferences.ini"}) {
        const QString target = QDir(to).filePath(QString::fromLatin1(name));
        QFile::remove(target);
        copied = QFile::copy(QDir(from).filePath(QString::fromLatin1(name)), target) && copied;
    }
    return copied;
}

} // namespace AppProcess
