#pragma once

#include "services/VisionModels.h"

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QSize>
#include <QString>

#include <chrono>
#include <exception>
#include <memory>

class HttpClient;
struct HttpResponse;

// Why a recognition failed, as a text for the learner (shown after "识别失败：").
// A QException, so it travels through futures and worker threads unchanged.
class VisionError : public QException
{
public:
    explicit VisionError(const QString &message)
        : m_message(message)
        , m_what(message.toUtf8())
    {
    }

    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }
    void raise() const override { throw *this; }
    VisionError *clone() const override { return new VisionError(*this); }

private:
    QString m_message;
    QByteArray m_what;
};

// Turns a picture file into named objects. With the learner's personal key
// (SecretKeys::deepseekApiKey) it asks the vision API's chat service itself;
// otherwise it sends the picture to the backend's vision endpoint with the
// session token (SecretKeys::authToken). Neither secret is ever written to
// the console or put into an error text.
//
// Reading the file, decoding the picture and reading the reply run on worker
// threads; the network calls are asynchronous with deadlines. Use it from the
// UI thread, one recognition at a time.
class DeepSeekVisionService : public QObject
{
    Q_OBJECT
public:
    // The backend way refuses larger pictures; exactly this size is still sent.
    static constexpr qint64 defaultBackendSizeLimit = 20LL * 1024 * 1024;
    static inline const QString modelName = QStringLiteral("deepseek-flash");

    struct Timeouts
    {
        std::chrono::milliseconds connect{15000};
        std::chrono::milliseconds receive{90000};
        // Longest pause while the picture goes up; backend way only.
        std::chrono::milliseconds backendSend{60000};
        // The whole exchange: the picture up, the recognition, the reply down.
        std::chrono::milliseconds deadline{180000};
    };
    // A list of at most a few dozen objects.
    static constexpr qint64 maxReplyBytes = 2LL * 1024 * 1024;

    explicit DeepSeekVisionService(QObject *parent = nullptr);
    ~DeepSeekVisionService() override;

    // Shorter deadlines, for tests.
    void setTimeouts(const Timeouts &timeouts);
    // A smaller backend limit, for tests: they need not send tens of megabytes.
    void setBackendSizeLimit(qint64 bytes);

    // At most 20 objects, boxed ones first, then by confidence. An empty list
    // means nothing was recognised. Fails with a VisionError (or a file
    // error's text) whose message is meant for the learner.
    QFuture<QList<RecognizedObject>> recognize(const QString &path);

    // Cancels a running call and closes the HTTP client; the service is not
    // used again afterwards.
    void dispose();

    // The parts of the requests.
    static QString systemPrompt();
    static QString userText();
    // "data:<mime>;base64,<bytes>".
    static QString dataUrl(const QByteArray &bytes, const QString &mime);
    // The chat request of the personal-key way, members in their fixed order.
    static QByteArray chatRequestBody(const QString &dataUrl);
    // {"image": data address, "mime": picture type}.
    static QByteArray backendRequestBody(const QString &dataUrl, const QString &mime);

    // The texts of failures.
    static QString tooLargeMessage(qint64 bytes);
    // The learner's text for a failed call of the personal-key way; reply
    // bodies are quoted cut to 500 characters.
    static QString formatDirectError(const std::exception &error, const QString &consoleUrl);

    // Reading the replies; each throws a VisionError with the learner's text.
    // The backend reply's "objects" list.
    static QJsonValue backendObjects(const HttpResponse &response);
    // The chat reply's first answer text, untrimmed.
    static QString chatAnswer(const HttpResponse &response);
    // A model answer read into the final list; a refusal throws.
    static QList<RecognizedObject> objectsFromAnswer(const QString &answer, const QSize &pictureSize);

private:
    struct Prepared;
    using Promise = std::shared_ptr<QPromise<QList<RecognizedObject>>>;

    void sendDirect(const Prepared &prepared, const QString &key, const Promise &promise);
    void sendViaBackend(const Prepared &prepared, const QString &token, const Promise &promise);

    HttpClient *m_client = nullptr;
    Timeouts m_timeouts;
    qint64 m_backendSizeLimit = defaultBackendSizeLimit;
};
