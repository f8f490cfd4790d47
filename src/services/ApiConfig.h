#pragma once

#include <QString>
#include <QUrl>

// Paths of the backend endpoints, after "/api". Clients whose base address is
// ApiConfig::baseUrl() call these directly.
namespace ApiPaths {
inline const QString login = QStringLiteral("/auth/login");
inline const QString loginPhone = QStringLiteral("/auth/login-phone");
inline const QString sendCode = QStringLiteral("/auth/send-code");
inline const QString registerPhone = QStringLiteral("/auth/register-phone");
inline const QString profile = QStringLiteral("/auth/profile");
inline const QString qqWebLogin = QStringLiteral("/auth/qq/login");
inline const QString checkin = QStringLiteral("/sync/checkin");
inline const QString analyticsPing = QStringLiteral("/analytics/ping");
inline const QString feedback = QStringLiteral("/feedback");
inline const QString visionRecognize = QStringLiteral("/vision/recognize");
inline const QString syncUpload = QStringLiteral("/sync/upload");
inline const QString syncDownload = QStringLiteral("/sync/download");
inline const QString updateCheck = QStringLiteral("/update/check");
inline const QString videoCatalog = QStringLiteral("/video/catalog");
} // namespace ApiPaths

// Addresses of the backend: "https://" + the configured host + "/api" + path.
// Each getter builds its address on every call, so a changed host applies at once.
class ApiConfig
{
public:
    ApiConfig() = delete;

    // The configured host (preference "api_host"). A value that is not a plain
    // host name is ignored with a console line, and the default host is used.
    // The default is a reserved ".invalid" name: until a backend is configured,
    // every call fails as it does without a network.
    static QString host();
    // "https://<host>/api", or the test override.
    static QUrl baseUrl();
    // Points every address at `url` (a fake server in tests); an empty URL
    // goes back to the configured host.
    static void setBaseUrlOverride(const QUrl &url);
    // The same for the app's script tests, which run the real app against a
    // fake backend on this machine: `address` ("http://127.0.0.1:PORT/api")
    // is used only when it is an http(s) address on a loopback host, so no
    // setting can send the session token anywhere else. False, with a
    // console line, when it is refused.
    static bool useLoopbackBackend(const QString &address);

    // baseUrl() + `path`, as text.
    static QString address(const QString &path);

    static QString login() { return address(ApiPaths::login); }
    static QString loginPhone() { return address(ApiPaths::loginPhone); }
    static QString sendCode() { return address(ApiPaths::sendCode); }
    static QString registerPhone() { return address(ApiPaths::registerPhone); }
    static QString profile() { return address(ApiPaths::profile); }
    // Opened in the browser with "?rd=" and the encoded callback address added.
    static QString qqWebLogin() { return address(ApiPaths::qqWebLogin); }
    static QString checkin() { return address(ApiPaths::checkin); }
    static QString analyticsPing() { return address(ApiPaths::analyticsPing); }
    static QString feedback() { return address(ApiPaths::feedback); }
    static QString visionRecognize() { return address(ApiPaths::visionRecognize); }
    static QString syncUpload() { return address(ApiPaths::syncUpload); }
    // Without its query; the caller adds "types=all".
    static QString syncDownload() { return address(ApiPaths::syncDownload); }
    // Without its query; the caller adds "version" and "platform".
    static QString updateCheck() { return address(ApiPaths::updateCheck); }
    static QString videoCatalog() { return address(ApiPaths::videoCatalog); }

    // The third-party vision API of the personal-key way, apart from the
    // backend: its host (preference "vision_api_host", checked like the
    // backend host), "https://<host>" or the test override, and the chat
    // address under it.
    static QString visionApiHost();
    static QUrl visionApiBaseUrl();
    static void setVisionApiBaseUrlOverride(const QUrl &url);
    static QString visionChatCompletions();
};
