#pragma once

#include "services/UpdateCheckResult.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

class HttpClient;

// Asks the backend whether a newer version exists. Make one per check.
class UpdateService : public QObject
{
    Q_OBJECT
public:
    // The version and platform this build reports to the check.
    static inline const QString reportedVersion = QStringLiteral(KORVANE_VERSION);
    static inline const QString reportedPlatform = QStringLiteral("windows");
    // The build number the version page shows beside the version.
    static constexpr int reportedBuild = 20;
    static constexpr int timeoutMs = 8000;

    explicit UpdateService(QObject *parent = nullptr);
    ~UpdateService() override;

    // The answer, or none when no usable answer came (any status but 200, a
    // reply that is not a JSON object or has the wrong shape, a network
    // failure, a time-out). Never fails.
    QFuture<std::optional<UpdateCheckResult>> checkForUpdate();

    // One check on a service of its own that goes away afterwards.
    static QFuture<std::optional<UpdateCheckResult>> checkOnce();

private:
    HttpClient *m_client = nullptr;
};
