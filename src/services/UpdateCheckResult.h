#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The backend's answer to the update check.
struct UpdateCheckResult
{
    bool hasUpdate = false;
    bool forceUpdate = false;
    QString forceMessage;
    // The newest version the server offers.
    QString currentVersion;
    // Every note of every changelog entry, in order.
    QStringList notes;
    // Where the update archive lies; absent when the reply names none.
    std::optional<QString> url;
    // The archive's SHA-256 as 64 lower-case hex digits; the installer
    // refuses an archive without one.
    std::optional<QString> sha256;

    // Builds the record from the decoded reply; none when the reply has the
    // wrong shape (a changelog that is not a list, a note, message, version
    // or address that is not text, a download that is not an object, a digest
    // that is not 64 hex digits).
    static std::optional<UpdateCheckResult> fromCheckApi(const QJsonObject &reply);
};
