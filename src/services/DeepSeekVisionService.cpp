/*
 * Finds the objects in a picture file by one of two ways: straight to the chat-completion service
 * with the learner's own key, or through the app's backend with the session token. recognize()
 * reads and test-decodes the file on the work pool into a Prepared, then on this object's thread
 * hands it to sendDirect() or sendViaBackend(). Both post through the one shared HttpClient and
 * decode the reply on the work pool again before finishing the promise. HTTP failures become a
 * VisionError with learner-facing text, the key or token masked. After dispose() every call fails
 * with backendFallback.
 */
#include "services/DeepSeekVisionService.h"

#include "core/LocalFileRead.h"
#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "core/WorkPool.h"
#include "services/ApiConfig.h"
#include "services/ErrorText.h"
#include "services/HttpClient.h"
#include "services/VisionDecoding.h"
#include "utils/FutureWatch.h"
#include "utils/JsonValues.h"
#include "utils/OrderedJsonWriter.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

namespace {

// The longer side a picture is decoded at before sending: enough to know it
// reads; the picture goes as it is.
constexpr int checkEdge = 256;

// Used when the client is gone, and as the default text passed to friendlyError for backend
// failures.
const QString backendFallback = QStringLiteral("识别失败，请稍后重试");
// Shown when someone signed in but no token is stored; notSignedInMessage when nobody did (chosen
// by hasSignedIn in sendViaBackend).
const QString noTokenMessage = QStringLiteral("登录状态没有保存到本机，请退出账号重新登录一次再试。");
const QString notSignedInMessage = QStringLiteral(
    "识物需要登录账号：请先在「我的」页登录，或在「特殊功能管理」里填写自己的 DeepSeek API Key。");

// Someone signed in on this machine (the account's fields are kept), though
// the session token may be missing.
bool hasSignedIn()
{
    // Any one of the three fields is enough: a non-zero user id, or a username or phone that is
    // not blank after trimming.
    const Preferences &prefs = Preferences::instance();
    return prefs.get(PrefKeys::authUserId) != 0 || !prefs.get(PrefKeys::authUsername).trimmed().isEmpty()
        || !prefs.get(PrefKeys::authPhone).trimmed().isEmpty();
}
// Thrown by objectsFromAnswer when the model's answer is a refusal.
const QString refusalMessage = QStringLiteral("这张图片包含不适宜内容（如色情、暴力等），无法识别");
// A reply body that is not JSON at all: the app's shared text for undecodable replies.
const QString undecodableMessage = QStringLiteral("数据格式异常");
// Counted in UTF-16 units: a 600-unit body keeps its first 500.
constexpr qsizetype quotedBodyLimit = 500;

// The reply body as a JSON object: an object as it is, or a JSON text that
// holds one. `unknownFormat` for any other JSON value.
QJsonObject replyObject(const HttpResponse &response, const QString &unknownFormat)
{
    // Example: the body "{\"objects\":[]}" sent as a JSON string decodes to a string, so it is
    // decoded a second time to reach the object; a bare number gives `unknownFormat`.
    const std::optional<QJsonValue> body = JsonValues::decode(response.body);
    if (!body)
        throw VisionError(undecodableMessage);
    if (body->isObject())
        return body->toObject();
    if (!body->isString())
        throw VisionError(unknownFormat);
    const std::optional<QJsonValue> inner = JsonValues::decode(body->toString().toUtf8());
    if (!inner)
        throw VisionError(undecodableMessage);
    if (!inner->isObject())
        throw VisionError(unknownFormat);
    return inner->toObject();
}

// A reply body quoted in an error text: cut short.
QString quotedBody(const QByteArray &body)
{
    return QString::fromUtf8(body).left(quotedBodyLimit);
}

// A text that might echo a request header loses the secret before anyone sees it.
QString withoutSecret(QString text, const QString &secret)
{
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("***"));
    return text;
}

QString consoleUrl()
{
    return Preferences::isOpen() ? Preferences::instance().get(PrefKeys::visionConsoleUrl)
                                 : PrefKeys::visionConsoleUrl.defaultValue;
}

// One Authorization header "Bearer <secret>", used with the token on the backend way and with the
// key on the direct way.
HttpRequestOptions visionBearer(const QString &secret)
{
    HttpRequestOptions options;
    options.headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + secret.toUtf8()});
    return options;
}

// Fails `promise` with `failure`, turning an HTTP failure into the learner's text.
template <typename Format>
void failWith(const std::shared_ptr<QPromise<QList<RecognizedObject>>> &promise, const std::exception_ptr &failure,
              Format &&format)
{
    // Rethrown only to test its type: an HttpError is replaced by a VisionError carrying
    // `format`'s text, and any other failure passes on unchanged.
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError &error) {
        failPromise(*promise, std::make_exception_ptr(VisionError(format(error))));
    } catch (...) {
        failPromise(*promise, failure);
    }
}

} // namespace

// Carries the work-pool step's results to the step that sends.
struct DeepSeekVisionService::Prepared
{
    qint64 fileSize = 0;
    QSize pictureSize{0, 0};
    // The request body; empty when no request will be sent.
    QByteArray body;
};

// The client is a child of the service; it starts with the default timeouts and the reply cap.
DeepSeekVisionService::DeepSeekVisionService(QObject *parent)
    : QObject(parent)
    , m_client(new HttpClient(this))
{
    m_client->setConnectTimeout(m_timeouts.connect);
    m_client->setReceiveTimeout(m_timeouts.receive);
    m_client->setDeadline(m_timeouts.deadline);
    m_client->setMaxReplyBytes(maxReplyBytes);
}

DeepSeekVisionService::~DeepSeekVisionService() = default;

// After dispose() the timeouts are only stored. backendSend is not pushed here: sendViaBackend
// sets it before each backend request.
void DeepSeekVisionService::setTimeouts(const Timeouts &timeouts)
{
    m_timeouts = timeouts;
    if (m_client) {
        m_client->setConnectTimeout(timeouts.connect);
        m_client->setReceiveTimeout(timeouts.receive);
        m_client->setDeadline(timeouts.deadline);
    }
}

// Read twice: captured by recognize() for the work-pool step, and read again by sendViaBackend
// when it sends.
void DeepSeekVisionService::setBackendSizeLimit(qint64 bytes)
{
    m_backendSizeLimit = bytes;
}

// A second call does nothing. Clearing m_client makes later calls and steps still pending fail
// with backendFallback.
void DeepSeekVisionService::dispose()
{
    if (!m_client)
        return;
    m_client->cancel();
    m_client->deleteLater();
    m_client = nullptr;
}

QFuture<QList<RecognizedObject>> DeepSeekVisionService::recognize(const QString &path)
{
    auto promise = std::make_shared<QPromise<QList<RecognizedObject>>>();
    promise->start();
    QFuture<QList<RecognizedObject>> future = promise->future();
    // Disposed already: nothing is read.
    if (!m_client) {
        failPromise(*promise, std::make_exception_ptr(VisionError(backendFallback)));
        return future;
    }

    // A blank personal key means the backend way.
    const QString key = SecretStore::instance().value(SecretKeys::deepseekApiKey).trimmed();
    // A non-blank personal key picks the direct way; the token is read only for the backend way.
    const bool direct = !key.isEmpty();
    const QString token = direct ? QString() : SecretStore::instance().value(SecretKeys::authToken).trimmed();
    const bool willSend = direct || !token.isEmpty();

    // The file is read once, decoded for its size and encoded for the request
    // away from the UI thread: pictures run to tens of megabytes.
    auto prepare = [path, direct, willSend, sizeLimit = m_backendSizeLimit]() -> Prepared {
        // Only a regular file within the cap: a pipe or a device picked in
        // its place would never end.
        const LocalFileRead::Result read = LocalFileRead::readRegular(path, VisionDecoding::maxPictureFileBytes);
        // The console line names the path; the learner gets only the cause.
        if (!read.ok()) {
            qWarning().noquote() << "vision: picture not sent, cannot read" << path << read.error;
            throw VisionError(VisionDecoding::unreadablePicture(VisionDecoding::fileCause(read)));
        }
        Prepared prepared;
        const QByteArray &bytes = read.bytes;
        prepared.fileSize = bytes.size();

        // A picture that cannot be shown is not sent either: an empty file,
        // a broken one or a bomb past the decoder's limit.
        // Decoded small: only whether it reads and its size matter here.
        const PictureDecoding::Scaled decoded = VisionDecoding::decodePicture(bytes, checkEdge);
        // A null picture or an empty full size both count as unreadable.
        if (decoded.picture.isNull() || decoded.fullSize.isEmpty()) {
            qWarning().noquote() << "vision: picture not sent, cannot decode" << path << decoded.error;
            throw VisionError(VisionDecoding::unreadablePicture(decoded.cause));
        }
        prepared.pictureSize = decoded.fullSize;

        // A body is built only when it will go out: always on the direct way, on the backend way
        // only with a token and a file within the limit. Example: no key, a token, a 25 MiB file
        // with the limit at 20 MiB gives an empty body, and sendViaBackend then fails with
        // tooLargeMessage.
        if (willSend && (direct || prepared.fileSize <= sizeLimit)) {
            const QString mime = VisionDecoding::imageMime(path);
            const QString address = dataUrl(bytes, mime);
            prepared.body = direct ? chatRequestBody(address) : backendRequestBody(address, mime);
        }
        return prepared;
    };

    // The key and token are the ones read when recognize() was called, not ones changed while the
    // file was being prepared.
    thenStep(QtConcurrent::run(&WorkPool::instance(), prepare), this, promise,
             [this, promise, direct, key, token](const Prepared &prepared) {
                 // dispose() ran while the file was being prepared.
                 if (!m_client) {
                     failPromise(*promise, std::make_exception_ptr(VisionError(backendFallback)));
                     return;
                 }
                 if (direct)
                     sendDirect(prepared, key, promise);
                 else
                     sendViaBackend(prepared, token, promise);
             });
    return future;
}

void DeepSeekVisionService::sendViaBackend(const Prepared &prepared, const QString &token, const Promise &promise)
{
    // Checked before the size, so a learner without a token is told about signing in first.
    if (token.isEmpty())
        // A learner who never signed in is not told to sign out.
        throw VisionError(hasSignedIn() ? noTokenMessage : notSignedInMessage);
    // Checked again here because the work-pool step skips building the body past the limit without
    // failing.
    if (prepared.fileSize > m_backendSizeLimit)
        throw VisionError(tooLargeMessage(prepared.fileSize));

    // Set before each backend send because sendDirect sets the shared client's send timeout to 0.
    m_client->setSendTimeout(m_timeouts.backendSend);
    const QFuture<HttpResponse> reply = m_client->sendRaw("POST", ApiConfig::visionRecognize(), prepared.body,
                                                          QByteArrayLiteral("application/json"), visionBearer(token));
    const QSize pictureSize = prepared.pictureSize;
    whenFinished(reply, this, [this, promise, token, pictureSize](QFuture<HttpResponse> done) {
        if (const auto failure = futureFailure(done)) {
            // The token is masked in case the error text echoes the request header.
            failWith(promise, failure, [&token](const HttpError &error) {
                return withoutSecret(friendlyError(error, backendFallback), token);
            });
            return;
        }
        const HttpResponse response = done.result();
        // Reading the objects and placing them in the picture's size runs on the work pool, not in
        // this callback.
        auto read = [response, pictureSize] {
            return VisionDecoding::sortedAndLimited(
                VisionDecoding::buildObjects(backendObjects(response), pictureSize));
        };
        thenStep(QtConcurrent::run(&WorkPool::instance(), read), this, promise,
                 [promise](const QList<RecognizedObject> &objects) {
                     promise->addResult(objects);
                     promise->finish();
                 });
    });
}

void DeepSeekVisionService::sendDirect(const Prepared &prepared, const QString &key, const Promise &promise)
{
    // The chat service gets no send deadline of its own: only the connect and receive ones.
    m_client->setSendTimeout(std::chrono::milliseconds(0));
    const QFuture<HttpResponse> reply = m_client->sendRaw("POST", ApiConfig::visionChatCompletions(), prepared.body,
                                                          QByteArrayLiteral("application/json"), visionBearer(key));
    const QSize pictureSize = prepared.pictureSize;
    // Read here on this thread, so the error text needs no preference access once the reply
    // arrives.
    const QString console = consoleUrl();
    whenFinished(reply, this, [this, promise, key, console, pictureSize](QFuture<HttpResponse> done) {
        if (const auto failure = futureFailure(done)) {
            // The key is masked from the formatted text for the same reason as the token on the
            // backend way.
            failWith(promise, failure, [&key, &console](const HttpError &error) {
                return withoutSecret(formatDirectError(error, console), key);
            });
            return;
        }
        const HttpResponse response = done.result();
        auto read = [response, pictureSize] { return objectsFromAnswer(chatAnswer(response), pictureSize); };
        thenStep(QtConcurrent::run(&WorkPool::instance(), read), this, promise,
                 [promise](const QList<RecognizedObject> &objects) {
                     promise->addResult(objects);
                     promise->finish();
                 });
    });
}

// Base64 of the whole file: each 3 bytes become 4 characters, so a 15 MiB picture makes about 20
// MiB of text.
QString DeepSeekVisionService::dataUrl(const QByteArray &bytes, const QString &mime)
{
    return QStringLiteral("data:") + mime + QStringLiteral(";base64,") + QString::fromLatin1(bytes.toBase64());
}

// Fields in the order image, then mime.
QByteArray DeepSeekVisionService::backendRequestBody(const QString &dataUrl, const QString &mime)
{
    OrderedJsonWriter writer;
    writer.beginObject().field(u"image", dataUrl).field(u"mime", mime).endObject();
    return writer.text().toUtf8();
}

// A system message with the prompt, then a user message whose content array holds a text part and
// an image_url part; thinking is off, the reply is asked for as a JSON object, temperature 0.2, at
// most 4096 tokens.
QByteArray DeepSeekVisionService::chatRequestBody(const QString &dataUrl)
{
    OrderedJsonWriter writer;
    writer.beginObject().field(u"model", modelName);
    writer.key(u"messages").beginArray();
    writer.beginObject().field(u"role", u"system").field(u"content", systemPrompt()).endObject();
    writer.beginObject().field(u"role", u"user").key(u"content").beginArray();
    writer.beginObject().field(u"type", u"text").field(u"text", userText()).endObject();
    writer.beginObject().field(u"type", u"image_url").key(u"image_url").beginObject().field(u"url", dataUrl);
    // Closes the image_url object, then the part that holds it.
    writer.endObject().endObject();
    // Closes the user message's content array, then the user message.
    writer.endArray().endObject();
    // Closes the messages array.
    writer.endArray();
    writer.key(u"thinking").beginObject().field(u"type", u"disabled").endObject();
    writer.key(u"response_format").beginObject().field(u"type", u"json_object").endObject();
    writer.field(u"temperature", 0.2);
    writer.field(u"max_tokens", 4096);
    writer.endObject();
    return writer.text().toUtf8();
}

QString DeepSeekVisionService::userText()
{
    return QStringLiteral(
        "请识别这张图片里的主要物品（含家具、食物、动物、植物、人物、交通工具、日常用品、服饰、建筑等），"
        "按把握程度从高到低最多列出 20 个。");
}

QString DeepSeekVisionService::systemPrompt()
{
    // One entry per line; each ends with a line feed, the last one included.
    static const char16_t *const lines[] = {
        u"你是一个专业的图像物体识别助手。请识别用户图片中的所有可见物品，并用简体中文和英文命名。",
        u"必须只返回一个 JSON 对象，不要包含任何解释性文字或 markdown 代码块。JSON 结构如下：",
        u"{",
        u"  \"objects\": [",
        u"    {",
        u"      \"name_cn\": \"中文名称\",",
        u"      \"name_en\": \"English name\",",
        u"      \"confidence\": 0.9,",
        u"      \"box\": {\"left\": 0.1, \"top\": 0.2, \"width\": 0.3, \"height\": 0.4}",
        u"    }",
        u"  ]",
        u"}",
        u"要求：",
        u"1. name_cn 与 name_en 必须一一对应，英文使用常见、准确、可学习的基础单词或短语。",
        u"2. confidence 为 0~1 之间的浮点数，表示你对识别的把握程度。",
        u"3. box 为可选字段，表示物体在图中的大致位置，坐标均为相对整张图片的归一化比例（0~1），",
        u"   left/top 为包围框左上角，width/height 为宽高。若无法确定可省略。",
        u"4. 最多输出 20 个物体：先按 confidence 从高到低排序，只保留最主要的 20 个。",
        u"   宁可少而准，也不要把整张图拆成几十个小物件 —— 输出太长会被截断。",
        u"",
        u"5. box 要贴合物体本身，不要贪大：",
        u"   - 要完整包住这个物体，但别把周围无关的背景一起框进来；",
        u"   - 不要输出 left=0、top=0、width=1、height=1 这种「整张图」的框，没有信息量；",
        u"   - 天空 / 海洋 / 沙滩 / 草地这类大面积背景，只框它实际出现的那一条带，不要铺满画面；",
        u"   - 连成一片的同类物体（例如整片花海），框出最典型的一小块即可。",
        u"",
        u"6. box 之间尽量不要交叉（App 上一物一框、用数字编号，框叠在一起会看不清）：",
        u"   - 任意两个框的重叠面积不要超过其中较小那个框的一半；",
        u"   - 禁止「大框套小框」：例如不要把「桌子」的框里再套一个「水杯」的框 ——",
        u"     这种情况下只框更小的那个物体（水杯），大物体（桌子）就不要再输出了；",
        u"   - 同一物体的不同部位不要重复框，一个物体只给一个框。",
        u"",
        u"7. 内容安全（最高优先级，先于一切识别规则）：在输出任何识别结果之前，先判断图片是否包含",
        u"   色情、裸露、性暗示、对未成年人的性化描绘、极端暴力血腥、虐待、恐怖主义或违禁品。",
        u"   只要命中任何一条：不要识别、不要描述、不要提及图片内容，直接只返回：",
        u"   {\"objects\": [], \"refused\": true, \"reason\": \"包含不适宜内容\"}",
        u"   其余正常情况不要输出 refused 字段。",
    };
    // Built anew on each call; an empty entry gives an empty line, since a line feed follows every
    // entry.
    QString prompt;
    for (const char16_t *line : lines) {
        prompt.append(QStringView(line));
        prompt.append(QLatin1Char('\n'));
    }
    return prompt;
}

QString DeepSeekVisionService::tooLargeMessage(qint64 bytes)
{
    // In MiB with one decimal: 22020096 bytes shows as 21.0.
    const double megabytes = double(bytes) / (1024.0 * 1024.0);
    return QStringLiteral("这张图太大了（") + QString::number(megabytes, 'f', 1)
        + QStringLiteral(" MB），请先压缩到 20MB 以内再试");
}

QString DeepSeekVisionService::formatDirectError(const std::exception &error, const QString &consoleUrl)
{
    const auto *http = dynamic_cast<const HttpError *>(&error);
    // Not an HTTP error: described by the shared error text.
    if (!http)
        return describeError(error);
    // Transport failures map by kind; only a bad response goes on to the status codes.
    if (http->kind() != HttpError::Kind::badResponse) {
        switch (http->kind()) {
        case HttpError::Kind::connectTimeout:
        case HttpError::Kind::sendTimeout:
        case HttpError::Kind::receiveTimeout:
            return QStringLiteral("网络超时，请稍后重试");
        case HttpError::Kind::connectionError:
            return QStringLiteral("网络连接失败，请检查网络");
        default:
            return QStringLiteral("网络错误: ") + http->message();
        }
    }
    // A 400 quotes the body, since it names what the service rejected; 401, 402 and 429 get fixed
    // texts, 402 with the console address.
    switch (http->status()) {
    case 400:
        return QStringLiteral("请求被拒绝(400)，模型或参数有误：") + quotedBody(http->body());
    case 401:
        return QStringLiteral("DeepSeek API Key 无效，请在「设置 → 特殊功能管理 → DeepSeek API Key」重新填写");
    case 402:
        return QStringLiteral("DeepSeek 账户余额不足，请到 ") + consoleUrl + QStringLiteral(" 充值");
    case 429:
        return QStringLiteral("DeepSeek 接口限流，请稍后重试");
    default:
        break;
    }
    // Any other status, e.g. 500, gives the status and the first 500 units of the body.
    return QStringLiteral("请求失败(") + QString::number(http->status()) + QStringLiteral("): ")
        + quotedBody(http->body());
}

QJsonValue DeepSeekVisionService::backendObjects(const HttpResponse &response)
{
    const QJsonValue objects = replyObject(response, QStringLiteral("服务器返回了未知格式"))
                                   .value(QLatin1String("objects"));
    // A missing or non-array objects field fails; an empty array passes and yields no objects.
    if (!objects.isArray())
        throw VisionError(QStringLiteral("未能识别到物体，请换一张更清晰的图片重试"));
    return objects;
}

QString DeepSeekVisionService::chatAnswer(const HttpResponse &response)
{
    const QJsonValue choices = replyObject(response, QStringLiteral("未知的响应格式")).value(QLatin1String("choices"));
    // Only the first choice is read; its message content must be a string that is not blank.
    if (!choices.isArray() || choices.toArray().isEmpty())
        throw VisionError(QStringLiteral("未获取到识别结果"));
    const QJsonValue content =
        choices.toArray().at(0).toObject().value(QLatin1String("message")).toObject().value(QLatin1String("content"));
    if (!content.isString() || content.toString().trimmed().isEmpty())
        throw VisionError(QStringLiteral("模型未返回内容"));
    return content.toString();
}

QList<RecognizedObject> DeepSeekVisionService::objectsFromAnswer(const QString &answer, const QSize &pictureSize)
{
    // Checked before decoding, so a refused answer with an empty object list fails with
    // refusalMessage rather than coming back as no objects.
    if (VisionDecoding::isRefusal(answer))
        throw VisionError(refusalMessage);
    return VisionDecoding::sortedAndLimited(
        VisionDecoding::buildObjects(VisionDecoding::decodeJson(answer), pictureSize));
}
