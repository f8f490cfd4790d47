#pragma once

#include "services/UpdateCheckResult.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

class HttpClient;

// A check's answer, or why there is none, in words for the learner: a
// network failure, a server error and an unreadable reply each say what
// they are, so a server fault is not blamed on the learner's network.
struct UpdateCheckOutcome
{
    std::optional<UpdateCheckResult> result;
    // Empty when `result` holds the answer.
    QString failure;
};

// Asks the backend whether a newer version exists. Make one per check.
class UpdateService : public QObject
{
    Q_OBJECT
public:
    // The version this build reports to the check.
    static inline const QString reportedVersion = QStringLiteral(KORVANE_VERSION);
    // The system this build runs on, as the check is told: "windows",
    // "macos", "linux", or the kernel's own name elsewhere. The server offers
    // an installable archive only for the system it is told.
    static QString reportedPlatform();
    // The build number the version page shows beside the version.
    static constexpr int reportedBuild = 20;
    static constexpr int timeoutMs = 8000;

    explicit UpdateService(QObject *parent = nullptr);
    ~UpdateService() override;

    // The answer, or none when no usable answer came (any status but 200, a
    // reply that is not a JSON object or has the wrong shape, a network
    // failure, a time-out). Never fails.
    QFuture<std::optional<UpdateCheckResult>> checkForUpdate();

    // The same check, with the reason when no usable answer came. Never fails.
    QFuture<UpdateCheckOutcome> check();

    // One check on a service of its own that goes away afterwards.
    static QFuture<std::optional<UpdateCheckResult>> checkOnce();
    static QFuture<UpdateCheckOutcome> checkOnceWithReason();

private:
    HttpClient *m_client = nullptr;
};
