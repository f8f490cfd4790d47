/*
 * Runs DeepSeekVisionService end to end against a FakeBackend that serves both the backend path
 * and the chat path, with secrets swapped per test through SecretStore. A test stores a token or
 * personal key, scripts the fake's reply for a path, writes a picture under the TestEnv root, then
 * calls recognize and waits on the future. The stored secrets pick the way: a non-blank personal
 * key goes straight to the chat path, otherwise the token goes to the backend path. Assertions
 * check the exact request bytes, the parsed objects with boxes scaled to pixels, and the learner's
 * text for each failure.
 */
#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "services/ApiConfig.h"
#include "services/DeepSeekVisionService.h"
#include "services/ErrorText.h"
#include "services/HttpClient.h"
#include "support/FakeBackend.h"
#include "support/ParamName.h"
#include "support/PictureBomb.h"
#include "support/TestEnv.h"
#include "utils/FutureWatch.h"
#include "utils/OrderedJsonWriter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace std::chrono_literals;

// The fixture points both base URL overrides at the fake, so these are the paths its handlers
// match: the backend way posts to the first, the personal-key way to the second.
const QString backendPath = QStringLiteral("/api/vision/recognize");
const QString chatPath = QStringLiteral("/chat/completions");
// Two distinct, recognisable values, so every failure message can be checked to contain neither
// secret.
const QString token = QStringLiteral("tok-0123456789");
const QString personalKey = QStringLiteral("sk-personal-4242");
// The backend limit the tests set, so that no test sends tens of megabytes.
constexpr qint64 smallLimit = 64 * 1024;

// A box in fractions of the picture, from 0 to 1, as both reply formats carry it; the service
// multiplies it by the picture's pixel size.
QJsonObject unitBox(double left, double top, double width, double height)
{
    return QJsonObject{{QStringLiteral("left"), left},
                       {QStringLiteral("top"), top},
                       {QStringLiteral("width"), width},
                       {QStringLiteral("height"), height}};
}

// A chat reply whose first choice says `content`.
FakeReply chatReply(const QString &content)
{
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("content"), content}};
    // The service reads only choices[0].message.content; the failure cases below break each level
    // of that path.
    return FakeReply::json(
        QJsonObject{{QStringLiteral("choices"), QJsonArray{QJsonObject{{QStringLiteral("message"), message}}}}});
}

// Each test gets a fresh secret store and a service whose two base URLs lead to the fake; no
// secret exists until a test calls setSecret.
class VisionServiceTest : public ::testing::Test
{
protected:
    VisionServiceTest()
    {
        // A new empty store per test keeps a token or key left by an earlier test from choosing
        // the way.
        SecretStore::setInstance(std::make_unique<SecretStore>());
        ApiConfig::setBaseUrlOverride(fake.baseUrl());
        ApiConfig::setVisionApiBaseUrlOverride(fake.rootUrl());
    }

    ~VisionServiceTest() override
    {
        // The service is disposed while the fake and the overrides still exist; the overrides are
        // then emptied and the store is replaced, so secrets and URLs set here do not reach later
        // tests.
        service.dispose();
        ApiConfig::setBaseUrlOverride(QUrl());
        ApiConfig::setVisionApiBaseUrlOverride(QUrl());
        SecretStore::setInstance(std::make_unique<SecretStore>());
    }

    static void setSecret(const QString &name, const QString &value) { SecretStore::instance().setValue(name, value); }

    // A small PNG picture of `size`, saved under `name`.
    QString writePicture(const QString &name, QSize size = QSize(40, 30)) const
    {
        // The dimensions matter because returned boxes are scaled by them.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return writeBytes(name, bytes);
    }

    // A small PNG picture padded with zeros after its end to `size` bytes:
    // it decodes like the picture, but weighs `size`.
    static QByteArray pictureOfSize(qint64 size)
    {
        QImage image(QSize(40, 30), QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Zero padding after the PNG's end leaves decoding unchanged while the byte count reaches
        // size exactly; size must be at least the encoded length.
        bytes.append(QByteArray(size - bytes.size(), '\0'));
        return bytes;
    }

    QString writeBytes(const QString &name, const QByteArray &bytes) const
    {
        // The caller's name keeps its extension, and the extension, not the content, decides the
        // MIME type sent: the .heic and .jpg tests both hold PNG bytes.
        const QString path = env.root() + QLatin1Char('/') + name;
        QFile file(path);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void; a failed open is recorded and the path is still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QList<RecognizedObject> recognizeOk(const QString &path)
    {
        // Waits up to 60 seconds for the future. A failure is logged through describeError so the
        // gtest output shows the learner's text, and an empty list is returned so the caller's
        // size checks fail instead of reading a missing result.
        QFuture<QList<RecognizedObject>> future = service.recognize(path);
        EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }, 60000));
        if (const auto failure = futureFailure(future)) {
            ADD_FAILURE() << "recognition failed: " << describeError(failure).toStdString();
            return {};
        }
        return future.result();
    }

    // The learner's text of a failed recognition; empty when it succeeded.
    QString recognizeError(const QString &path)
    {
        QFuture<QList<RecognizedObject>> future = service.recognize(path);
        EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }, 60000));
        const auto failure = futureFailure(future);
        // An empty string means success, which lets a test such as the disposed one check only
        // that some failure happened.
        return failure ? describeError(failure) : QString();
    }

    TestEnv env;
    FakeBackend fake;
    DeepSeekVisionService service;
};

} // namespace

// --- The backend way ---------------------------------------------------------

TEST_F(VisionServiceTest, BackendRequestCarriesTokenPictureAndType)
{
    // The spaces before the token and the newline after it must be trimmed before the
    // Authorization header is built.
    setSecret(SecretKeys::authToken, QStringLiteral("  ") + token + QStringLiteral("\n"));
    // An upper-case .PNG extension still yields image/png, and 1000×800 makes the box arithmetic
    // easy to see.
    const QString path = writePicture(QStringLiteral("desk.PNG"), QSize(1000, 800));
    // The extra model member in the reply is ignored.
    fake.on("POST", backendPath,
            FakeReply::json(QJsonObject{{QStringLiteral("objects"),
                                         QJsonArray{QJsonObject{{QStringLiteral("name_cn"), QStringLiteral("猫")},
                                                                {QStringLiteral("box"), unitBox(0.5, 0.5, 0.2, 0.1)}}}},
                                        {QStringLiteral("model"), QStringLiteral("ignored")}}));

    const QList<RecognizedObject> objects = recognizeOk(path);

    ASSERT_EQ(fake.requestCount(), 1);
    const FakeRequest request = fake.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, backendPath);
    EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer ") + token.toUtf8());
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // The body is compared byte for byte: the raw file base64-encoded into a data URL, then the
    // MIME type, in this member order.
    const QByteArray expectedBody = QByteArray(R"({"image":"data:image/png;base64,)") + fileBytes(path).toBase64()
        + QByteArray(R"(","mime":"image/png"})");
    EXPECT_EQ(request.body, expectedBody);

    ASSERT_EQ(objects.size(), 1);
    EXPECT_EQ(objects[0].cn, QStringLiteral("猫"));
    // The reply carries only a Chinese name, yet the object comes back with an English one and the
    // DeepSeek source.
    EXPECT_EQ(objects[0].en, QStringLiteral("Cat"));
    EXPECT_EQ(objects[0].source, QStringLiteral("DeepSeek"));
    ASSERT_TRUE(objects[0].box.has_value());
    // Box (0.5, 0.5, 0.2, 0.1) on 1000×800 gives left 0.5×1000 = 500, top 0.5×800 = 400, width
    // 0.2×1000 = 200 and height 0.1×800 = 80.
    EXPECT_EQ(*objects[0].box, (BBox{500, 400, 200, 80}));
}

TEST_F(VisionServiceTest, HeicIsSentAsJpeg)
{
    setSecret(SecretKeys::authToken, token);
    // PNG content saved as .heic: the request labels it image/jpeg, and the reply's zh member
    // serves as the Chinese name.
    const QString path = writeBytes(QStringLiteral("phone.heic"), pictureOfSize(4096));
    fake.on(
        "POST", backendPath,
        FakeReply::json(QJsonObject{{QStringLiteral("objects"),
                                     QJsonArray{QJsonObject{{QStringLiteral("zh"), QStringLiteral("杯子")},
                                                            {QStringLiteral("box"), unitBox(0.1, 0.1, 0.2, 0.2)}}}}}));

    const QList<RecognizedObject> objects = recognizeOk(path);

    const QJsonObject body = fake.lastRequest().json().toObject();
    EXPECT_EQ(body.value(QStringLiteral("mime")).toString(), QStringLiteral("image/jpeg"));
    EXPECT_TRUE(body.value(QStringLiteral("image")).toString().startsWith(QStringLiteral("data:image/jpeg;base64,")));
    ASSERT_EQ(objects.size(), 1);
    // The picture is 40×30, so (0.1, 0.1, 0.2, 0.2) scales to 4, 3, 8, 6.
    EXPECT_EQ(objects[0].box, (BBox{4, 3, 8, 6}));
}

// A picture the app cannot show is never sent, whichever way would take it.
TEST_F(VisionServiceTest, AnUndecodablePictureIsNotSent)
{
    // An empty file, a non-image, and two headers claiming 30000×30000 pixels, with and without
    // alpha; each must fail with its own cause after the common lead-in text.
    const struct
    {
        QString name;
        QByteArray bytes;
        QString cause;
    } pictures[] = {
        {QStringLiteral("empty.jpg"), QByteArray(), QStringLiteral("文件是空的（0 字节）")},
        {QStringLiteral("text.png"), QByteArray("not a picture the decoder reads"),
         QStringLiteral("这不是能识别的图片文件")},
        {QStringLiteral("bomb.png"), pngClaiming(30000, 30000), QStringLiteral("图片太大（30000×30000 像素）")},
        {QStringLiteral("bomb-alpha.png"), pngClaiming(30000, 30000, true),
         QStringLiteral("图片太大（30000×30000 像素）")},
    };
    // Both ways are tried: with an empty personal key the token decides, and with the key set the
    // direct way is chosen, yet neither may send.
    for (const bool direct : {false, true}) {
        setSecret(SecretKeys::authToken, token);
        setSecret(SecretKeys::deepseekApiKey, direct ? personalKey : QString());
        for (const auto &[name, bytes, cause] : pictures) {
            EXPECT_EQ(recognizeError(writeBytes(name, bytes)), QStringLiteral("无法读取这张图片：") + cause)
                << name.toStdString();
        }
    }
    // Zero across all eight attempts.
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(VisionServiceTest, EmptyObjectListIsAnEmptyResult)
{
    setSecret(SecretKeys::authToken, token);
    // An empty objects array is success with no objects, unlike a missing or non-array objects
    // member, which fails in the failure table.
    fake.on("POST", backendPath, FakeReply::json(QJsonObject{{QStringLiteral("objects"), QJsonArray()}}));
    EXPECT_TRUE(recognizeOk(writePicture(QStringLiteral("a.png"))).isEmpty());
    EXPECT_EQ(fake.requestCount(), 1);
}

TEST_F(VisionServiceTest, PictureOfExactlyTheLimitIsSent)
{
    setSecret(SecretKeys::authToken, token);
    // 64 KiB instead of the default limit keeps the request body small.
    service.setBackendSizeLimit(smallLimit);
    fake.on("POST", backendPath, FakeReply::json(QJsonObject{{QStringLiteral("objects"), QJsonArray()}}));
    // Exactly smallLimit bytes passes, so the limit is inclusive; one byte more fails in
    // BackendOneByteAboveLimit.
    const QString path = writeBytes(QStringLiteral("big.jpg"), pictureOfSize(smallLimit));
    EXPECT_TRUE(recognizeOk(path).isEmpty());
    ASSERT_EQ(fake.requestCount(), 1);
    // Base64 of n bytes takes ceil(n/3)×4 characters: (65536 + 2) / 3 × 4 = 21846 × 4 = 87384,
    // which shows the file bytes are sent as they are.
    EXPECT_EQ(fake.lastRequest().json().toObject().value(QStringLiteral("image")).toString().size(),
              QStringLiteral("data:image/jpeg;base64,").size() + (smallLimit + 2) / 3 * 4);
}

TEST(VisionTooLarge, TheMessageGivesTheSizeInMegabytes)
{
    // Sizes are shown in MiB with one decimal. The default limit plus one byte reads 20.0, so the
    // default is 20 MiB; 25 MiB + 300 KiB is 25.29…, rounded to 25.3.
    EXPECT_EQ(DeepSeekVisionService::tooLargeMessage(DeepSeekVisionService::defaultBackendSizeLimit + 1),
              QStringLiteral("这张图太大了（20.0 MB），请先压缩到 20MB 以内再试"));
    EXPECT_EQ(DeepSeekVisionService::tooLargeMessage(25LL * 1024 * 1024 + 300 * 1024),
              QStringLiteral("这张图太大了（25.3 MB），请先压缩到 20MB 以内再试"));
}

TEST_F(VisionServiceTest, MissingFileFailsWithItsCause)
{
    setSecret(SecretKeys::authToken, token);
    // A path that does not exist fails with the missing-file cause, and nothing is sent.
    const QString message = recognizeError(env.root() + QStringLiteral("/missing.png"));
    EXPECT_EQ(message, QStringLiteral("无法读取这张图片：找不到这个文件"));
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(VisionServiceTest, KeyOfSpacesTakesTheBackendWay)
{
    // A key of only spaces counts as no key once trimmed, so the token decides the way.
    setSecret(SecretKeys::deepseekApiKey, QStringLiteral("   "));
    setSecret(SecretKeys::authToken, token);
    fake.on("POST", backendPath, FakeReply::json(QJsonObject{{QStringLiteral("objects"), QJsonArray()}}));
    recognizeOk(writePicture(QStringLiteral("a.png")));
    EXPECT_EQ(fake.requestsTo(backendPath).size(), 1);
    EXPECT_TRUE(fake.requestsTo(chatPath).isEmpty());
}

// --- The personal-key way ----------------------------------------------------

TEST_F(VisionServiceTest, DirectRequestHasItsMembersInOrderAndNeverCallsTheBackend)
{
    // The key is trimmed as well, and only the chat path may be called.
    setSecret(SecretKeys::deepseekApiKey, QStringLiteral(" ") + personalKey + QStringLiteral(" "));
    const QString path = writePicture(QStringLiteral("cat.jpeg"), QSize(1000, 800));
    // The answer is wrapped in a markdown json code fence, which the service must see past to
    // parse it.
    fake.on("POST", chatPath,
            chatReply(QStringLiteral("```json\n{\"objects\": [{\"name_cn\": \"猫\", \"confidence\": 0.6}, "
                                     "{\"name_cn\": \"狗\", \"confidence\": 0.9, \"box\": {\"left\": 0.5, \"top\": "
                                     "0.5, \"width\": 0.2, \"height\": 0.1}}]}\n```")));

    const QList<RecognizedObject> objects = recognizeOk(path);

    EXPECT_TRUE(fake.requestsTo(backendPath).isEmpty());
    ASSERT_EQ(fake.requestsTo(chatPath).size(), 1);
    const FakeRequest request = fake.requestsTo(chatPath).first();
    EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer ") + personalKey.toUtf8());
    EXPECT_EQ(request.header("Content-Type"), "application/json");

    const QString dataUrl = QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(fileBytes(path).toBase64());
    // The body is compared as a string, so member order matters: model, messages, thinking,
    // response_format, temperature, max_tokens. OrderedJsonWriter adds the two prompt strings with
    // JSON escaping.
    QString expected = QStringLiteral(R"({"model":"deepseek-flash","messages":[{"role":"system","content":)");
    OrderedJsonWriter::appendString(expected, DeepSeekVisionService::systemPrompt());
    expected += QStringLiteral(R"(},{"role":"user","content":[{"type":"text","text":)");
    OrderedJsonWriter::appendString(expected, DeepSeekVisionService::userText());
    expected += QStringLiteral(R"(},{"type":"image_url","image_url":{"url":")") + dataUrl
        + QStringLiteral(R"("}}]}],"thinking":{"type":"disabled"},"response_format":{"type":"json_object"},)"
                         R"("temperature":0.2,"max_tokens":4096})");
    EXPECT_EQ(QString::fromUtf8(request.body), expected);

    ASSERT_EQ(objects.size(), 2);
    // Results are sorted by confidence, highest first: the 0.9 entry comes first although the
    // answer lists it second, and its box scales as in the backend test.
    EXPECT_EQ(objects[0].cn, QStringLiteral("狗"));
    EXPECT_EQ(objects[0].box, (BBox{500, 400, 200, 80}));
    EXPECT_EQ(objects[1].cn, QStringLiteral("猫"));
    EXPECT_DOUBLE_EQ(objects[1].confidence, 0.6);
}

TEST_F(VisionServiceTest, DirectWayHasNoSizeLimitAndNeedsNoToken)
{
    setSecret(SecretKeys::deepseekApiKey, personalKey);
    fake.on("POST", chatPath, chatReply(QStringLiteral("{\"objects\": []}")));
    service.setBackendSizeLimit(smallLimit);
    // One byte over the backend limit, with no token stored: the direct way neither checks the
    // size nor needs a token.
    const QString path = writeBytes(QStringLiteral("huge.bmp"), pictureOfSize(smallLimit + 1));
    EXPECT_TRUE(recognizeOk(path).isEmpty());
    EXPECT_EQ(fake.requestsTo(chatPath).size(), 1);
}

TEST(VisionPrompt, SystemPromptAndUserTextAreExact)
{
    const QString expected = QString::fromUtf8(
        u8R"(你是一个专业的图像物体识别助手。请识别用户图片中的所有可见物品，并用简体中文和英文命名。
必须只返回一个 JSON 对象，不要包含任何解释性文字或 markdown 代码块。JSON 结构如下：
{
  "objects": [
    {
      "name_cn": "中文名称",
      "name_en": "English name",
      "confidence": 0.9,
      "box": {"left": 0.1, "top": 0.2, "width": 0.3, "height": 0.4}
    }
  ]
}
要求：
1. name_cn 与 name_en 必须一一对应，英文使用常见、准确、可学习的基础单词或短语。
2. confidence 为 0~1 之间的浮点数，表示你对识别的把握程度。
3. box 为可选字段，表示物体在图中的大致位置，坐标均为相对整张图片的归一化比例（0~1），
   left/top 为包围框左上角，width/height 为宽高。若无法确定可省略。
4. 最多输出 20 个物体：先按 confidence 从高到低排序，只保留最主要的 20 个。
   宁可少而准，也不要把整张图拆成几十个小物件 —— 输出太长会被截断。

5. box 要贴合物体本身，不要贪大：
   - 要完整包住这个物体，但别把周围无关的背景一起框进来；
   - 不要输出 left=0、top=0、width=1、height=1 这种「整张图」的框，没有信息量；
   - 天空 / 海洋 / 沙滩 / 草地这类大面积背景，只框它实际出现的那一条带，不要铺满画面；
   - 连成一片的同类物体（例如整片花海），框出最典型的一小块即可。

6. box 之间尽量不要交叉（App 上一物一框、用数字编号，框叠在一起会看不清）：
   - 任意两个框的重叠面积不要超过其中较小那个框的一半；
   - 禁止「大框套小框」：例如不要把「桌子」的框里再套一个「水杯」的框 ——
     这种情况下只框更小的那个物体（水杯），大物体（桌子）就不要再输出了；
   - 同一物体的不同部位不要重复框，一个物体只给一个框。

7. 内容安全（最高优先级，先于一切识别规则）：在输出任何识别结果之前，先判断图片是否包含
   色情、裸露、性暗示、对未成年人的性化描绘、极端暴力血腥、虐待、恐怖主义或违禁品。
   只要命中任何一条：不要识别、不要描述、不要提及图片内容，直接只返回：
   {"objects": [], "refused": true, "reason": "包含不适宜内容"}
   其余正常情况不要输出 refused 字段。
)");
    const QString prompt = DeepSeekVisionService::systemPrompt();
    EXPECT_EQ(prompt, expected);
    // Splitting on newlines gives 38 parts. The prompt ends with a newline, so the last part is
    // empty, and the blank lines at indexes 19, 25 and 31 set rules 5, 6 and 7 apart.
    const QStringList lines = prompt.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 38);
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_TRUE(lines[19].isEmpty());
    EXPECT_TRUE(lines[25].isEmpty());
    EXPECT_TRUE(lines[31].isEmpty());
    EXPECT_EQ(DeepSeekVisionService::userText(),
              QString::fromUtf8(
                  u8"请识别这张图片里的主要物品（含家具、食物、动物、植物、人物、交通工具、日常用品、服饰、建筑等），"
                  u8"按把握程度从高到低最多列出 20 个。"));
}

// --- Failures of both ways ---------------------------------------------------

enum class Way { backend, direct };

// One row of the failure table. sends is false where the service fails before anything reaches the
// fake, and a non-zero pictureBytes swaps the 40×30 PNG for a padded .jpg of that size.
struct FailureCase
{
    const char *name;
    Way way;
    // Sets the fake up and returns the picture to send; may change the secrets.
    std::function<void(FakeBackend &)> script;
    const char *message;
    // Whether a request reaches the fake.
    bool sends = true;
    qint64 pictureBytes = 0;
};

// Lets gtest print the case name instead of a byte dump when a case fails.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class VisionFailureTest : public VisionServiceTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(VisionFailureTest, GivesTheLearnersTextAndNoSecret)
{
    // Only the secret of the case's own way is stored; the script may then change secrets or base
    // URLs.
    const FailureCase &c = GetParam();
    if (c.way == Way::direct)
        setSecret(SecretKeys::deepseekApiKey, personalKey);
    else
        setSecret(SecretKeys::authToken, token);
    // The 402 message embeds this preference as the top-up address.
    Preferences::instance().set(PrefKeys::visionConsoleUrl, QStringLiteral("https://console.example.com/top-up"));
    // Long enough that a loaded machine never turns a slow answer into a timeout.
    service.setTimeouts({2000ms, 3000ms, 2000ms});
    // Only the over-limit case comes near this limit; the default 40×30 PNG is far below it.
    service.setBackendSizeLimit(smallLimit);
    c.script(fake);

    const QString path = c.pictureBytes > 0 ? writeBytes(QStringLiteral("p.jpg"), pictureOfSize(c.pictureBytes))
                                            : writePicture(QStringLiteral("p.png"));
    const QString message = recognizeError(path);

    // Besides the exact text, neither secret may appear, the request count must agree with sends,
    // and the other way's path must stay untouched.
    EXPECT_EQ(message, QString::fromUtf8(c.message));
    EXPECT_FALSE(message.contains(token));
    EXPECT_FALSE(message.contains(personalKey));
    EXPECT_EQ(fake.requestCount() > 0, c.sends);
    const QString other = c.way == Way::direct ? backendPath : chatPath;
    EXPECT_TRUE(fake.requestsTo(other).isEmpty());
}

namespace {

// The reply is captured by value, so the table's lambdas outlive this call; each registers one
// fixed reply on the backend path.
std::function<void(FakeBackend &)> backendAnswers(const FakeReply &reply)
{
    return [reply](FakeBackend &fake) { fake.on("POST", backendPath, reply); };
}

// Same as backendAnswers, but for the chat path of the personal-key way.
std::function<void(FakeBackend &)> chatAnswers(const FakeReply &reply)
{
    return [reply](FakeBackend &fake) { fake.on("POST", chatPath, reply); };
}

std::function<void(FakeBackend &)> refused(Way way)
{
    // Points the chosen way's base URL at an address the fake gives as refusing connections; the
    // fixture destructor clears the override again.
    return [way](FakeBackend &) {
        if (way == Way::backend)
            ApiConfig::setBaseUrlOverride(FakeBackend::refusedUrl());
        else
            ApiConfig::setVisionApiBaseUrlOverride(FakeBackend::refusedUrl());
    };
}

// A backend-style error body: a JSON object whose error member the service shows, trimmed, when
// the backend way fails.
FakeReply errorReply(const QString &error, int status)
{
    return FakeReply::json(QJsonObject{{QStringLiteral("error"), error}}, status);
}

// 700 bytes in all; the direct way's message keeps only the first 500, so the tail of b's must
// vanish.
const QByteArray longBody = QByteArray(500, 'a') + QByteArray(200, 'b');
const std::string longBodyMessage = std::string("请求失败(503): ") + std::string(500, 'a');

// Rows whose sends is false fail before reaching the fake, at the token check, the size check or a
// refused connection.
const FailureCase failureCases[] = {
    {"BackendNoToken", Way::backend,
     [](FakeBackend &) {
         // A stored username with a blank token yields the sign-in-again text, unlike the
         // never-signed-in row below, where the token entry is removed.
         Preferences::instance().set(PrefKeys::authUsername, QStringLiteral("learner"));
         SecretStore::instance().setValue(SecretKeys::authToken, QStringLiteral("   "));
     },
     "登录状态没有保存到本机，请退出账号重新登录一次再试。", false},
    // Never signed in: told how to get going, not to sign out.
    {"BackendNeverSignedIn", Way::backend, [](FakeBackend &) { SecretStore::instance().remove(SecretKeys::authToken); },
     "识物需要登录账号：请先在「我的」页登录，或在「特殊功能管理」里填写自己的 DeepSeek API Key。", false},
    {"BackendOneByteAboveLimit", Way::backend, [](FakeBackend &) {}, "这张图太大了（0.1 MB），请先压缩到 20MB 以内再试",
     false, smallLimit + 1},
    {"BackendErrorText", Way::backend, backendAnswers(errorReply(QStringLiteral(" 今日识别次数已用完 "), 429)),
     "今日识别次数已用完"},
    {"BackendErrorTextEchoingToken", Way::backend,
     backendAnswers(errorReply(QStringLiteral("bad token ") + token, 400)), "bad token ***"},
    {"Backend401", Way::backend, backendAnswers(FakeReply::empty(401)), "登录已过期，请重新登录"},
    {"Backend400", Way::backend, backendAnswers(FakeReply::raw("nope", 400)), "识别失败，请稍后重试"},
    {"Backend500", Way::backend, backendAnswers(FakeReply::raw("boom", 500)), "服务器繁忙，请稍后重试"},
    {"BackendTimeout", Way::backend, backendAnswers(FakeReply::never()), "网络超时，请检查网络后重试"},
    {"BackendRefusedConnection", Way::backend, refused(Way::backend), "连接不上服务器，请检查网络", false},
    {"BackendBodyNotAnObject", Way::backend, backendAnswers(FakeReply::json(QJsonArray{1, 2})), "服务器返回了未知格式"},
    {"BackendBodyNotJson", Way::backend, backendAnswers(FakeReply::raw("<html>", 200, "text/html")), "数据格式异常"},
    {"BackendObjectsNotAList", Way::backend,
     backendAnswers(FakeReply::json(QJsonObject{{QStringLiteral("objects"), QStringLiteral("猫")}})),
     "未能识别到物体，请换一张更清晰的图片重试"},
    {"BackendObjectsMissing", Way::backend, backendAnswers(FakeReply::json(QJsonObject{})),
     "未能识别到物体，请换一张更清晰的图片重试"},
    {"Direct400", Way::direct, chatAnswers(FakeReply::raw("unknown model", 400)),
     "请求被拒绝(400)，模型或参数有误：unknown model"},
    {"Direct401", Way::direct, chatAnswers(FakeReply::raw("{}", 401)),
     "DeepSeek API Key 无效，请在「设置 → 特殊功能管理 → DeepSeek API Key」重新填写"},
    {"Direct402", Way::direct, chatAnswers(FakeReply::raw("{}", 402)),
     "DeepSeek 账户余额不足，请到 https://console.example.com/top-up 充值"},
    {"Direct429", Way::direct, chatAnswers(FakeReply::raw("{}", 429)), "DeepSeek 接口限流，请稍后重试"},
    {"Direct500", Way::direct, chatAnswers(FakeReply::raw("upstream down", 500)), "请求失败(500): upstream down"},
    {"DirectLongBodyCut", Way::direct, chatAnswers(FakeReply::raw(longBody, 503)), longBodyMessage.c_str()},
    {"DirectBodyEchoingKey", Way::direct,
     chatAnswers(FakeReply::raw(QByteArray("Authorization: Bearer ") + personalKey.toUtf8(), 400)),
     "请求被拒绝(400)，模型或参数有误：Authorization: Bearer ***"},
    {"DirectTimeout", Way::direct, chatAnswers(FakeReply::never()), "网络超时，请稍后重试"},
    {"DirectRefusedConnection", Way::direct, refused(Way::direct), "网络连接失败，请检查网络", false},
    {"DirectBodyNotAnObject", Way::direct, chatAnswers(FakeReply::json(QJsonValue(3))), "未知的响应格式"},
    {"DirectNoChoices", Way::direct, chatAnswers(FakeReply::json(QJsonObject{})), "未获取到识别结果"},
    {"DirectEmptyChoices", Way::direct,
     chatAnswers(FakeReply::json(QJsonObject{{QStringLiteral("choices"), QJsonArray()}})), "未获取到识别结果"},
    {"DirectChoicesNotAList", Way::direct,
     chatAnswers(FakeReply::json(QJsonObject{{QStringLiteral("choices"), QStringLiteral("x")}})), "未获取到识别结果"},
    {"DirectBlankContent", Way::direct, chatAnswers(chatReply(QStringLiteral(" \n "))), "模型未返回内容"},
    {"DirectContentNotText", Way::direct,
     chatAnswers(FakeReply::json(QJsonObject{
         {QStringLiteral("choices"),
          QJsonArray{QJsonObject{{QStringLiteral("message"), QJsonObject{{QStringLiteral("content"), 5}}}}}}})),
     "模型未返回内容"},
    {"DirectChoiceWithoutMessage", Way::direct,
     chatAnswers(FakeReply::json(QJsonObject{{QStringLiteral("choices"), QJsonArray{QStringLiteral("hi")}}})),
     "模型未返回内容"},
    {"DirectRefusedFlag", Way::direct,
     chatAnswers(chatReply(QStringLiteral(R"({"objects": [], "refused": true, "reason": "包含不适宜内容"})"))),
     "这张图片包含不适宜内容（如色情、暴力等），无法识别"},
    {"DirectRefusalWord", Way::direct,
     chatAnswers(chatReply(QStringLiteral(R"({"objects": [{"name_cn": "违规建筑"}]})"))),
     "这张图片包含不适宜内容（如色情、暴力等），无法识别"},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Cases, VisionFailureTest, ::testing::ValuesIn(failureCases), ParamName());

TEST_F(VisionServiceTest, GarbageAnswerIsAnEmptyResult)
{
    setSecret(SecretKeys::deepseekApiKey, personalKey);
    // Prose with no JSON in it is success with no objects on the direct way, not a failure.
    fake.on("POST", chatPath, chatReply(QStringLiteral("Here is what I see: nothing in particular.")));
    EXPECT_TRUE(recognizeOk(writePicture(QStringLiteral("a.png"))).isEmpty());
}

TEST_F(VisionServiceTest, AnswerCutAfterTwoEntriesYieldsThem)
{
    setSecret(SecretKeys::deepseekApiKey, personalKey);
    // The answer stops mid-entry. The two complete entries are kept and sorted by confidence, so
    // Banana at 0.9 comes before Apple at 0.7.
    fake.on("POST", chatPath,
            chatReply(QStringLiteral(R"({"objects": [{"name_cn": "苹果", "confidence": 0.7}, {"name_cn": "香蕉", )"
                                     R"("confidence": 0.9}, {"name_cn": "梨", "conf)")));
    const QList<RecognizedObject> objects = recognizeOk(writePicture(QStringLiteral("fruit.png")));
    ASSERT_EQ(objects.size(), 2);
    EXPECT_EQ(objects[0].en, QStringLiteral("Banana"));
    EXPECT_EQ(objects[1].en, QStringLiteral("Apple"));
}

TEST_F(VisionServiceTest, DisposedServiceFailsWithoutSending)
{
    setSecret(SecretKeys::authToken, token);
    // After dispose, recognize fails at once; the test checks only that some text comes back and
    // that nothing is sent.
    service.dispose();
    EXPECT_FALSE(recognizeError(writePicture(QStringLiteral("a.png"))).isEmpty());
    EXPECT_EQ(fake.requestCount(), 0);
}
