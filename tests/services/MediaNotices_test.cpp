/*
 * Tests MediaNotices, a single shared hub that turns media failures into Chinese notices for the
 * learner and emits them through its notice signal. speechText maps an English failure reason to a
 * fixed notice chosen by its cause. The hub tells each cause once until forgetShown, and in these
 * tests a later speech failure with another cause adds nothing either, so the first failure's
 * cause is what the learner sees. watchSpeech logs every failed future under its prefix and passes
 * it on to the hub. checkModule reports a missing or unusable module once and emits mediaUnusable.
 * The fixture clears the hub's memory before and after each test, and restores the linked-in
 * factory afterward.
 */
#include "services/MediaNotices.h"

#include "services/MediaModule.h"
#include "services/media/QtMedia.h"
#include "support/ConsoleLog.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "support/TestEnv.h"
#include "utils/FutureWatch.h"

#include "services/QtSpeechEngine.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextToSpeech>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

struct SpeechReasonCase
{
    const char *name;
    QString reason;
    QString shown;
};

// Several wordings of one cause share a notice: both start reasons and the timeout reason give the
// same "no response" text. The last case maps the missing-module text to the module's own notice.
const SpeechReasonCase speechReasonCases[] = {
    {"NotStarted", QStringLiteral("system speech did not start in time"),
     QStringLiteral("朗读不可用：系统语音没有响应")},
    {"StillNotStarted", QStringLiteral("system speech has not started"),
     QStringLiteral("朗读不可用：系统语音没有响应")},
    {"TextNotTaken", QStringLiteral("system speech did not take the text within 3000 ms"),
     QStringLiteral("朗读不可用：系统语音没有响应")},
    {"NoEngine", QStringLiteral("no system speech engine"), QStringLiteral("朗读不可用：本机没有可用的系统语音")},
    {"NoVoice", QStringLiteral("no voice for ru-RU"), QStringLiteral("朗读不可用：系统语音没有这种语言的声音")},
    // The system engine's own words (the media module's speech).
    {"NoSystemVoice", QStringLiteral("no system voice for en-US"),
     QStringLiteral("朗读不可用：系统语音没有这种语言的声音")},
    {"EngineNotAvailable", QStringLiteral("the speech engine is not available"),
     QStringLiteral("朗读不可用：本机没有可用的系统语音")},
    {"ServiceUnreachable",
     QStringLiteral("the system speech service cannot be reached: Connection to speech-dispatcher failed"),
     QStringLiteral("朗读不可用：无法连接系统语音服务")},
    {"EngineError", QStringLiteral("speech-dispatcher: connection refused"),
     QStringLiteral("朗读不可用：系统语音出错")},
    {"NoModule", MediaModule::missingText(),
     QStringLiteral("此安装缺少媒体组件：声音、朗读、视频和 QQ 登录都不可用，重新安装可修复")},
};

class SpeechNoticeTextTest : public ::testing::TestWithParam<SpeechReasonCase>
{
};

TEST_P(SpeechNoticeTextTest, SaysWhyInChinese)
{
    EXPECT_EQ(MediaNotices::speechText(GetParam().reason), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Reasons, SpeechNoticeTextTest, ::testing::ValuesIn(speechReasonCases), ParamName());

// The real system speech, with its service at an address where nothing
// listens: the learner is told the service cannot be reached, not that a
// language has no voice.
TEST(SystemSpeechNoticeTest, AnUnreachableSpeechServiceIsNamed)
{
    // Runs only where Qt's speech-dispatcher engine is available.
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")))
        GTEST_SKIP() << "no speech-dispatcher engine for Qt TextToSpeech here";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Saved so the variable can be put back; wasSet tells an unset variable apart from an empty
    // one.
    const QByteArray before = qgetenv("SPEECHD_ADDRESS");
    const bool wasSet = qEnvironmentVariableIsSet("SPEECHD_ADDRESS");
    // A socket path inside the temporary directory, so connecting to it fails.
    qputenv("SPEECHD_ADDRESS", "unix_socket:" + QFile::encodeName(dir.filePath(QStringLiteral("nobody-listens"))));
    std::optional<QString> answer;
    {
        // The scope ends the speech thread while the override is still in effect, before the
        // variable is restored.
        SpeechEngineThread speech([] { return std::make_unique<QtSpeechEngine>(); }, SpeechEngineThread::Deadlines{});
        QObject context;
        speech.speak(QStringLiteral("en-US"), QStringLiteral("apple"), &context,
                     [&](const QString &error) { answer = error; });
        // EXPECT rather than ASSERT, so the environment is restored even after a timeout; presence
        // is asserted once it has been.
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }, 10000));
    }
    if (wasSet)
        qputenv("SPEECHD_ADDRESS", before);
    else
        qunsetenv("SPEECHD_ADDRESS");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(MediaNotices::speechText(*answer), QStringLiteral("朗读不可用：无法连接系统语音服务"))
        << answer->toStdString();
}

class MediaNoticesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drains events queued by earlier tests before clearing, so stray notices cannot reach
        // this test's spy.
        processQueuedEvents();
        MediaNotices::instance().forgetShown();
        notices.clear();
    }
    void TearDown() override
    {
        processQueuedEvents();
        MediaModule::use(&QtMedia::factory());
        MediaNotices::instance().forgetShown();
    }

    // Built with the fixture, before SetUp runs, which is why SetUp clears it.
    QSignalSpy notices{&MediaNotices::instance(), &MediaNotices::notice};
};

// Collects the notice text, the first argument of each emission.
QStringList texts(const QSignalSpy &spy)
{
    QStringList all;
    for (const QList<QVariant> &signal : spy)
        all << signal.first().toString();
    return all;
}

TEST_F(MediaNoticesTest, EachCauseIsToldOnceHoweverOftenItHappens)
{
    MediaNotices &hub = MediaNotices::instance();
    // Three presses with the same cause give a single notice.
    for (int press = 0; press < 3; ++press)
        hub.speechFailed(QStringLiteral("system speech did not start in time"));
    // The same cause in other words: the speech service still does not answer.
    hub.speechFailed(QStringLiteral("system speech did not take the text within 3000 ms"));
    EXPECT_EQ(texts(notices), QStringList{QStringLiteral("朗读不可用：系统语音没有响应")});
}

// One broken engine, one notice: system speech that first does not answer
// and then, once up, has no voice (speech-dispatcher out of reach) is told
// once, with the cause of its first failure.
TEST_F(MediaNoticesTest, OneEngineFailingInSeveralWaysIsToldOnce)
{
    MediaNotices &hub = MediaNotices::instance();
    hub.speechFailed(QStringLiteral("system speech did not start in time"));
    hub.speechFailed(QStringLiteral("no system voice for en-US"));
    hub.speechFailed(QStringLiteral("speech-dispatcher: connection refused"));
    EXPECT_EQ(texts(notices), QStringList{QStringLiteral("朗读不可用：系统语音没有响应")});
    // After forgetShown the order is reversed, and the first failure's cause (no voice) is now the
    // one told.
    hub.forgetShown();
    notices.clear();
    hub.speechFailed(QStringLiteral("no system voice for en-US"));
    hub.speechFailed(QStringLiteral("system speech did not start in time"));
    EXPECT_EQ(texts(notices), QStringList{QStringLiteral("朗读不可用：系统语音没有这种语言的声音")});
}

TEST_F(MediaNoticesTest, SpeakerPressesThatFailTellTheLearnerOnceAndTheConsoleEachTime)
{
    ConsoleLog log;
    QObject page;
    for (int press = 0; press < 3; ++press)
        MediaNotices::watchSpeech(failedFuture(QStringLiteral("system speech did not start in time")), &page,
                                  "Speaking the word failed:");
    // The console gets a line for every failed press, even though the learner is told only once.
    ASSERT_TRUE(waitUntil([&] { return log.count(QStringLiteral("Speaking the word failed:")) == 3; }));
    EXPECT_EQ(texts(notices), QStringList{QStringLiteral("朗读不可用：系统语音没有响应")});
    // A call that works, or whose page has gone, tells nothing.
    MediaNotices::watchSpeech(QtFuture::makeReadyFuture(), &page, "Speaking the word failed:");
    {
        QObject gone;
        // Its context is destroyed at the end of this scope, before the failure is handled, so
        // nothing is told for it.
        MediaNotices::watchSpeech(failedFuture(QStringLiteral("no voice for en-US")), &gone, "gone:");
    }
    // Lets any queued handling run before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(notices.count(), 1);
}

// A start without the module says so once, before any sound is asked for;
// the speech that fails for the same reason later adds nothing.
TEST_F(MediaNoticesTest, AMissingModuleIsToldOnceByTheStartCheck)
{
    QTemporaryDir empty;
    MediaModule::lookIn(empty.path());
    QSignalSpy unusable(&MediaNotices::instance(), &MediaNotices::mediaUnusable);
    // The notice arrives through the event loop, hence the wait.
    MediaNotices::instance().checkModule();
    ASSERT_TRUE(waitUntil([&] { return notices.count() == 1; }));
    EXPECT_EQ(texts(notices), QStringList{MediaModule::learnerText(MediaModule::Status::Missing)});
    EXPECT_EQ(MediaModule::status(), MediaModule::Status::Missing);
    EXPECT_TRUE(MediaNotices::instance().isModuleUnusable());
    // A speech failure for the same reason and a second check must add no notice and no second
    // mediaUnusable.
    MediaNotices::instance().speechFailed(MediaModule::missingText());
    MediaNotices::instance().checkModule();
    EXPECT_EQ(MediaModule::factory(), nullptr);
    processQueuedEvents();
    EXPECT_EQ(notices.count(), 1);
    EXPECT_EQ(unusable.count(), 1);
}

// A module found unusable only when something loads it is told the same way.
TEST_F(MediaNoticesTest, AModuleFoundUnusableOnFirstUseIsToldOnce)
{
    QTemporaryDir dir;
    // A text file under the module's file name, so the factory finds the module unusable on first
    // use.
    QFile text(MediaModule::filePath(dir.path()));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library\n");
    text.close();
    MediaModule::lookIn(dir.path());
    EXPECT_EQ(MediaModule::factory(), nullptr);
    EXPECT_EQ(MediaModule::factory(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return notices.count() == 1; }));
    EXPECT_EQ(texts(notices), QStringList{MediaModule::learnerText(MediaModule::Status::Unusable)});
}

// With the module loaded the start check tells nothing.
TEST_F(MediaNoticesTest, ALoadedModuleIsNotTold)
{
    // With a usable module installed, the check emits no notice and leaves the hub not unusable.
    MediaNotices::instance().checkModule();
    processQueuedEvents();
    EXPECT_EQ(notices.count(), 0);
    EXPECT_FALSE(MediaNotices::instance().isModuleUnusable());
}

} // namespace
