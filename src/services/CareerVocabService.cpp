#include "services/CareerVocabService.h"

#include "core/AppPaths.h"
#include "models/StudyPlan.h"
#include "utils/PromiseFinisher.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

struct CareerSource
{
    QString id;
    QString localPath; // empty without a local data folder
    QString assetPath;
};

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw JsonRecordError(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    return file.readAll();
}

QList<CareerVocab> loadInOrder(const QList<CareerSource> &sources)
{
    QList<CareerVocab> careers;
    for (const CareerSource &source : sources) {
        try {
            const bool local = !source.localPath.isEmpty() && QFile::exists(source.localPath);
            careers.append(CareerVocabService::parse(readWhole(local ? source.localPath : source.assetPath)));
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
    return runFinishedHere(nullptr, [sources] { return loadInOrder(sources); });
}
