#include "services/CareerVocabService.h"

#include "core/AppPaths.h"
#include "core/LocalFileRead.h"
#include "core/WorkPool.h"
#include "models/StudyPlan.h"
#include "utils/PromiseFinisher.h"

#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

struct CareerSource
{
    QString id;
    QString localPath; // empty without a local data folder
    QString assetPath;
};

// A career file is a few kilobytes; the cap only keeps a stray huge file out
// of memory.
constexpr qint64 maxCareerFileBytes = 4 * 1024 * 1024;

QByteArray readWhole(const QString &path)
{
    LocalFileRead::Result read = LocalFileRead::readRegular(path, maxCareerFileBytes);
    if (!read.ok())
        throw JsonRecordError(QStringLiteral("%1: %2").arg(path, read.error).toStdString());
    return std::move(read.bytes);
}

// The local copy when there is a readable one; anything else under its name
// (a pipe, a device, a file past the cap) is passed over with a console line
// and the shipped file is read instead.
QByteArray readSource(const CareerSource &source)
{
    if (!source.localPath.isEmpty()) {
        LocalFileRead::Result read = LocalFileRead::readRegular(source.localPath, maxCareerFileBytes);
        if (read.ok())
            return std::move(read.bytes);
        if (read.refusal != LocalFileRead::Refusal::Missing)
            qWarning().noquote() << "Local career file skipped:" << QDir::toNativeSeparators(source.localPath)
                                 << read.error;
    }
    return readWhole(source.assetPath);
}

QList<CareerVocab> loadInOrder(const QList<CareerSource> &sources)
{
    QList<CareerVocab> careers;
    for (const CareerSource &source : sources) {
        try {
            careers.append(CareerVocabService::parse(readSource(source)));
        } catch (const std::exception &error) {
            qWarning().noquote() << QStringLiteral("Error loading career ") + source.id + QStringLiteral(": ")
                    + QString::fromUtf8(error.what());
        }
    }
    return careers;
}

} // namespace

const QStringList &CareerVocabService::careerIds()
{
    static const QStringList ids{
        QStringLiteral("doctor"), QStringLiteral("lawyer"),    QStringLiteral("programmer"),
        QStringLiteral("chef"),   QStringLiteral("teacher"),   QStringLiteral("finance"),
        QStringLiteral("police"), QStringLiteral("architect"), QStringLiteral("marketing"),
        QStringLiteral("gaming"), QStringLiteral("nurse"),     QStringLiteral("designer"),
        QStringLiteral("sales"),  QStringLiteral("media"),     QStringLiteral("aviation"),
    };
    return ids;
}

CareerVocab CareerVocabService::parse(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw JsonRecordError(error.errorString().toStdString());
    if (!doc.isObject())
        throw JsonRecordError("not a JSON object");
    return CareerVocab::fromJson(doc.object());
}

QFuture<QList<CareerVocab>> CareerVocabService::loadAllCareers()
{
    // Paths are settled here: the local data folder is a preference, read on the UI thread.
    const QString localRoot = AppPaths::localDataDir();
    QList<CareerSource> sources;
    for (const QString &id : careerIds()) {
        const QString file = id + QStringLiteral(".json");
        sources.append(
            {id, localRoot.isEmpty() ? QString() : QDir(localRoot).filePath(QStringLiteral("assets/careers/") + file),
             AppPaths::asset(QStringLiteral("assets/careers/") + file)});
    }
    return runFinishedHere(WorkPool::instance(), [sources] { return loadInOrder(sources); });
}
