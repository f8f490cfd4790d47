/*
 * Keeps each root's progress in a process-wide map, which init fills from a JSON file and each
 * update writes out whole. File work goes through a one-thread pool, so a load and later saves
 * reach the disk in the order they started, while the map is changed on the calling side. When
 * init finds a file, its continuation replaces the whole map, including updates made since init
 * began.
 */
#include "services/RootProgressService.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/LocalFileRead.h"
#include "models/StudyPlan.h"
#include "utils/OrderedJsonWriter.h"
#include "utils/PromiseFinisher.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSaveFile>
#include <QThreadPool>

namespace {

const QString kFileName = QStringLiteral("root_progress.json");

// Built on first use and not locked; the map is not guarded against use from more than one thread.
QMap<QString, RootProgress> &progressMap()
{
    static QMap<QString, RootProgress> map;
    return map;
}

// One thread, so loads and saves run in the order they were started.
QThreadPool &fileQueue()
{
    // Created once and parented to the application object, so a QCoreApplication must exist at
    // first use.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

struct LoadResult
{
    // A false present means no file, and init leaves the map alone. A true present replaces the
    // map, with an empty one if the file was unreadable.
    bool present = false;
    QMap<QString, RootProgress> map;
};

QMap<QString, RootProgress> parseFile(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw JsonRecordError(error.errorString().toStdString());
    if (!doc.isObject())
        throw JsonRecordError("not a JSON object");
    QMap<QString, RootProgress> map;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One malformed member rejects the whole file, which then takes the set-aside path.
        if (!it.value().isObject())
            throw JsonRecordError("member \"" + it.key().toStdString() + "\" is not an object");
        map.insert(it.key(), RootProgress::fromJson(it.value().toObject()));
    }
    return map;
}

// Far more than every root's record; a larger file is none of ours.
constexpr qint64 maxProgressFileBytes = 16 * 1024 * 1024;

LoadResult loadFile(const QString &path, const QString &corruptStamp)
{
    LoadResult result;
    // Only a regular file within the cap is read: a pipe under the name would
    // hold this queue (and the app's exit, which waits for it) for ever.
    LocalFileRead::Result read = LocalFileRead::readRegular(path, maxProgressFileBytes);
    // Any refusal other than Missing counts as present and falls through with read.error as the
    // reason.
    if (read.refusal == LocalFileRead::Refusal::Missing)
        return result;
    result.present = true;
    QString failure = read.error;
    if (read.ok()) {
        try {
            result.map = parseFile(read.bytes);
            return result;
        } catch (const JsonRecordError &error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    // The next save would overwrite every root the file still holds.
    const QString aside = path + QStringLiteral(".corrupt-") + corruptStamp;
    // If the rename fails, present is still true, so the map becomes empty and the next save
    // overwrites the file anyway.
    const bool moved = QFile::rename(path, aside);
    qWarning().noquote() << "Root progress file unreadable (" + failure + "); "
            + (moved ? "kept as " + aside : QStringLiteral("could not move it aside"));
    return result;
}

QString encode(const QMap<QString, RootProgress> &map)
{
    // Keys follow QMap's sorted order; for example, {b:P2, a:P1} gives {"a":<P1 text>,"b":<P2
    // text>}.
    QString text = QStringLiteral("{");
    bool first = true;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!first)
            text += u',';
        first = false;
        OrderedJsonWriter::appendString(text, it.key());
        text += u':' + it.value().toJsonText();
    }
    text += u'}';
    return text;
}

// `makeFolder`: the file lives in the app's own folder, whose sub-folders
// the app makes; a learner's local data folder is only written where its
// sub-folder is already there.
void writeFile(const QString &path, const QByteArray &bytes, bool makeFolder)
{
    const QDir folder = QFileInfo(path).dir();
    // The folder is made only when makeFolder is set; otherwise a missing folder skips the save
    // without a warning.
    if (makeFolder && !folder.exists() && !QDir().mkpath(folder.path())) {
        qWarning().noquote() << "Root progress not saved: cannot make the folder" << folder.path();
        return;
    }
    if (!folder.exists())
        return;
    QSaveFile file(path);
    // A short write counts as failure; commit then never runs and the old file stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        qWarning().noquote() << "Root progress not saved:" << file.errorString();
}

} // namespace

QString RootProgressService::progressFilePath()
{
    const QString local = AppPaths::localDataWriteDir();
    // An empty path is how init and updateProgress know to keep progress in memory only.
    if (local.isEmpty())
        return {};
    return QDir(local).filePath(QStringLiteral("word/bword/") + kFileName);
}

QFuture<void> RootProgressService::init()
{
    const QString path = progressFilePath();
    if (path.isEmpty())
        return QtFuture::makeReadyFuture();
    // Taken on the calling thread when init starts and copied into the job.
    const QString stamp = Clock::current().now().toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    return runFinishedHere(fileQueue(), [path, stamp] { return loadFile(path, stamp); })
        .then(QCoreApplication::instance(), [](const LoadResult &result) {
            if (result.present)
                progressMap() = result.map;
        });
}

RootProgress RootProgressService::getProgress(const QString &root)
{
    return progressMap().value(root);
}

QFuture<void> RootProgressService::updateProgress(const QString &root, MasteryLevel level)
{
    RootProgress progress;
    progress.masteryLevel = level;
    progress.lastStudied = Clock::current().now().toLocalTime();
    progress.studyCount = progressMap().value(root).studyCount + 1;
    // The map changes before the path check, so progress still lasts for the run without a data
    // folder.
    progressMap().insert(root, progress);

    const QString path = progressFilePath();
    if (path.isEmpty())
        return QtFuture::makeReadyFuture();
    return runFinishedHere(fileQueue(),
                           [path, bytes = encode(progressMap()).toUtf8(), makeFolder = AppPaths::writesInAppSupport()] {
                               writeFile(path, bytes, makeFolder);
                           });
}

void RootProgressService::resetForTests()
{
    // No queued load or save is still running when the map is cleared.
    fileQueue().waitForDone();
    progressMap().clear();
}
