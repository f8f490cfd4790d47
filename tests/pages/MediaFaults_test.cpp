// What the learner meets when sound cannot work: a media module that is
// missing, cut short or another library, and system speech that never
// answers. Each is told once, however often a speaker is pressed, and
// nothing crashes.
#include "NavigatorWindow.h"
#include "pages/LoginPage.h"
#include "pages/PageFakes.h"
#include "pages/RootView.h"
#include "pages/StudyPage.h"
#include "providers/ProviderRegistry.h"
#include "services/MediaModule.h"
#include "services/MediaNotices.h"
#include "services/QtAudioPlayer.h"
#include "services/QtSpeechEngine.h"
#include "services/StudyShortcuts.h"
#include "services/TtsService.h"
#include "services/media/QtMedia.h"
#include "support/ConsoleLog.h"
#include "support/FakeSpeech.h"
#include "support/FakeStartup.h"
#include "support/FakeUrlOpener.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

enum class Fault { Missing, CutAt20000Bytes, CutAt1000Bytes, Foreign };

struct FaultCase
{
    const char *name;
    Fault fault;
    MediaModule::Status status;
};

const FaultCase faultCases[] = {
    {"Missing", Fault::Missing, MediaModule::Status::Missing},
    {"CutAt20000Bytes", Fault::CutAt20000Bytes, MediaModule::Status::Unusable},
    {"CutAt1000Bytes", Fault::CutAt1000Bytes, MediaModule::Status::Unusable},
    {"Foreign", Fault::Foreign, MediaModule::Status::Unusable},
};

// Puts what the fault leaves where the module should be.
bool placeModule(Fault fault, const QString &folder)
{
    const QString target = MediaModule::filePath(folder);
    if (fault == Fault::Missing)
        return true;
    if (fault == Fault::Foreign) {
        for (const char *path : {"/lib/x86_64-linux-gnu/libz.so.1", "/usr/lib/x86_64-linux-gnu/libz.so.1",
                                 "/lib64/libz.so.1", "/usr/lib64/libz.so.1", "/usr/lib/libz.so.1"}) {
            if (QFileInfo::exists(QString::fromLatin1(path)))
                return QFile::copy(QString::fromLatin1(path), target);
        }
        return false;
    }
    QFile built(MediaModule::filePath(QStringLiteral(KORVANE_MEDIA_MODULE_DIR)));
    QFile cut(target);
    if (!built.open(QIODevice::ReadOnly) || !cut.open(QIODevice::WriteOnly))
        return false;
    return cut.write(built.read(fault == Fault::CutAt20000Bytes ? 20000 : 1000)) > 0;
}

class MediaFaultsTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        processQueuedEvents();
        MediaNotices::instance().forgetShown();
        told.clear();
    }
    void TearDown() override
    {
        processQueuedEvents();
        window.reset();
        TtsService::setInstance(nullptr);
        m_tts.reset();
        MediaModule::use(&QtMedia::factory());
        MediaNotices::instance().forgetShown();
        PageTest::TearDown();
    }

    QStringList notices() const
    {
        QStringList texts;
        for (const QList<QVariant> &signal : told)
            texts << signal.first().toString();
        return texts;
    }

    // The sign-in page in a window, with no media module where the app looks.
    LoginPage *openLoginWithoutTheMediaModule()
    {
        MediaModule::lookIn(m_noModule.path());
        ProviderRegistry::install({});
        m_loginOptions.opener = &opener;
        auto *login = new LoginPage(m_loginOptions);
        window = std::make_unique<NavigatorWindow>(login);
        return login;
    }

    // The study page with `speech` as the system speech, started only within
    // 200 ms, and no word audio (no network): system speech is the fallback.
    void startStudyWithSlowSpeech(const std::shared_ptr<FakeSpeech> &speech)
    {
        auto player = std::make_unique<FakeAudioPlayer>();
        player->failOnPlay = QStringLiteral("host not found");
        TtsService::Options options;
        options.speechDeadlines.startup = std::chrono::milliseconds(200);
        m_tts = std::make_unique<TtsService>(std::move(player), FakeSpeech::factory(speech), options);
        m_tts->init();
        TtsService::setInstance(m_tts.get());
        startStudy();
    }

    // The study page over three words, in a window.
    void startStudy()
    {
        ProviderRegistry::install({});
        StudyShortcuts::instance().resetForTesting();
        execute(QStringLiteral("INSERT INTO book (id, name) VALUES ('CET4_3', 'CET4_3')"));
        for (const char *word : {"apple", "banana", "cherry"})
            insertWord(QString::fromLatin1(word), QStringLiteral("n. 水果"), QStringLiteral("CET4_3"));
        page = new StudyPage;
        window = std::make_unique<NavigatorWindow>(page);
        ASSERT_TRUE(window->active);
        ASSERT_TRUE(waitUntil([this] {
            return window->window->findChild<QStackedWidget *>(QStringLiteral("studyBody"))->currentIndex() != 0;
        }));
    }
    void pressV()
    {
        QWidget *cards = window->window->findChild<QWidget *>(QStringLiteral("cardArea"));
        ASSERT_NE(cards, nullptr);
        QKeyEvent event(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier);
        QApplication::sendEvent(cards, &event);
    }

    QSignalSpy told{&MediaNotices::instance(), &MediaNotices::notice};
    std::unique_ptr<TtsService> m_tts;
    QTemporaryDir m_noModule;
    FakeUrlOpener opener;
    LoginPage::Options m_loginOptions;
    std::unique_ptr<NavigatorWindow> window;
    StudyPage *page = nullptr;
};

class DamagedModuleStudyTest : public MediaFaultsTest, public ::testing::WithParamInterface<FaultCase>
{
};

} // namespace

// The way the app speaks (the real player and system speech, both through
// the module) with the module missing, cut short or foreign: the start says
// so once, pressing V any number of times adds nothing and crashes nothing.
TEST_P(DamagedModuleStudyTest, PressingVTellsTheLearnerOnceAndNeverCrashes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(placeModule(GetParam().fault, folder.path()));
    MediaModule::lookIn(folder.path());
    TtsService::Options options;
    options.limits.systemSpeech = std::chrono::milliseconds(500);
    m_tts = std::make_unique<TtsService>(
        std::make_unique<QtAudioPlayer>(), [] { return std::make_unique<QtSpeechEngine>(); }, options);
    m_tts->init();
    TtsService::setInstance(m_tts.get());
    startStudy();
    // As the window does once the home screen is up.
    MediaNotices::instance().checkModule();
    processQueuedEvents();

    ConsoleLog log;
    // One press after the other has failed: a press cuts off the sound of the one before it.
    for (int press = 1; press <= 3; ++press) {
        pressV();
        ASSERT_TRUE(waitUntil([&] { return log.count(QStringLiteral("Speaking the word failed:")) == press; }, 15000))
            << log.lines().join(u'\n').toStdString();
    }
    processQueuedEvents();
    EXPECT_EQ(notices(), QStringList{MediaModule::learnerText(GetParam().status)});
    EXPECT_EQ(MediaModule::status(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Modules, DamagedModuleStudyTest, ::testing::ValuesIn(faultCases), ParamName());

// System speech that never starts: about five seconds after V the learner is
// told why, once for every press.
TEST_F(MediaFaultsTest, SpeechThatNeverStartsIsToldOnceForManyPresses)
{
    auto speech = std::make_shared<FakeSpeech>();
    speech->hold(FakeSpeech::Step::Construction);
    startStudyWithSlowSpeech(speech);
    ConsoleLog log;
    for (int press = 0; press < 3; ++press)
        pressV();
    ASSERT_TRUE(waitUntil([&] { return log.count(QStringLiteral("Speaking the word failed:")) == 3; }, 10000))
        << log.lines().join(u'\n').toStdString();
    pressV();
    ASSERT_TRUE(waitUntil([&] { return log.count(QStringLiteral("Speaking the word failed:")) == 4; }, 10000));
    EXPECT_EQ(notices(), QStringList{QStringLiteral("朗读不可用：系统语音没有响应")});
    speech->releaseAll();
}

// One engine, two ways of failing, the engine's own words: system speech
// that does not start in time, and then starts without an English voice
// (speech-dispatcher out of reach). The learner is told once.
TEST_F(MediaFaultsTest, SpeechThatFailsTwoWaysIsToldOnce)
{
    auto speech = std::make_shared<FakeSpeech>();
    speech->hold(FakeSpeech::Step::Construction);
    speech->refuseLanguage(QStringLiteral("en-US"));
    startStudyWithSlowSpeech(speech);
    ConsoleLog log;
    pressV();
    ASSERT_TRUE(waitUntil([&] { return log.count(QStringLiteral("Speaking the word failed:")) == 1; }, 10000));
    EXPECT_EQ(notices(), QStringList{QStringLiteral("朗读不可用：系统语音没有响应")});
    // The engine comes up after all, without a voice for the word.
    speech->release(FakeSpeech::Step::Construction);
    ASSERT_TRUE(waitUntil([&] { return speech->liveEngines() == 1; }, 10000));
    // One press at a time, until two have failed for want of a voice.
    int presses = 1;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (log.count(QStringLiteral("Speaking the word failed:")) < presses)
                return false;
            if (log.count(QStringLiteral("no system voice for en-US")) >= 2)
                return true;
            pressV();
            ++presses;
            return false;
        },
        10000))
        << log.lines().join(u'\n').toStdString();
    processQueuedEvents();
    EXPECT_EQ(notices(), QStringList{QStringLiteral("朗读不可用：系统语音没有响应")});
    speech->releaseAll();
}

// The window turns the notice into a snack: a missing module is told as the
// home screen comes up, once.
TEST_F(MediaFaultsTest, TheWindowShowsTheMissingModuleOnceAtHome)
{
    QTemporaryDir empty;
    MediaModule::lookIn(empty.path());
    FakeStartup fake;
    fake.needsImport = false;
    FakeThemeDetector detector;
    FakeWindowController windows;
    RootView root(fake.seams(), &detector, &windows);
    root.resize(1000, 700);
    QStringList shown;
    QObject::connect(root.snackBars(), &SnackBarHost::shown, &root, [&](const QString &text) { shown << text; });
    root.show();
    const QString text = MediaModule::learnerText(MediaModule::Status::Missing);
    ASSERT_TRUE(waitUntil([&] { return shown.contains(text); }));
    MediaNotices::instance().speechFailed(MediaModule::missingText());
    MediaNotices::instance().speechFailed(QStringLiteral("system speech did not start in time"));
    processQueuedEvents();
    EXPECT_EQ(shown.count(text), 1);
    EXPECT_EQ(shown.count(QStringLiteral("朗读不可用：系统语音没有响应")), 1);
}

// Without the module the QQ button does not pretend: it is off and says why,
// also when the module is found unusable only by pressing it.
TEST_F(MediaFaultsTest, TheQqButtonSaysItNeedsTheMediaModule)
{
    LoginPage *login = openLoginWithoutTheMediaModule();
    ASSERT_TRUE(window->active);
    auto *qq = login->findChild<QPushButton *>(QStringLiteral("qqLoginButton"));
    auto *why = login->findChild<QLabel *>(QStringLiteral("qqUnavailableText"));
    ASSERT_NE(qq, nullptr);
    ASSERT_NE(why, nullptr);
    // Not known yet: pressing finds out.
    EXPECT_TRUE(qq->isEnabled());
    QTest::mouseClick(qq, Qt::LeftButton);
    const QString text = QStringLiteral("此安装缺少媒体组件，无法使用 QQ 登录");
    ASSERT_TRUE(waitUntil([&] { return window->snackText() == text; }));
    EXPECT_FALSE(qq->isEnabled());
    EXPECT_TRUE(why->isVisibleTo(login));
    EXPECT_EQ(why->text(), text);
    EXPECT_TRUE(opener.opened.isEmpty());

    // A page opened once the module is known to be missing starts so.
    auto *again = new LoginPage(m_loginOptions);
    window->navigator->push(again);
    EXPECT_FALSE(again->findChild<QPushButton *>(QStringLiteral("qqLoginButton"))->isEnabled());
    EXPECT_EQ(again->findChild<QLabel *>(QStringLiteral("qqUnavailableText"))->text(), text);
}

// A QQ button that leads nowhere looks so: grey like any button that is off,
// not in the full blue of one that works.
TEST_F(MediaFaultsTest, TheQqButtonWithoutTheMediaModuleLooksOff)
{
    LoginPage *login = openLoginWithoutTheMediaModule();
    ASSERT_TRUE(window->active);
    auto *qq = login->findChild<QPushButton *>(QStringLiteral("qqLoginButton"));
    ASSERT_NE(qq, nullptr);
    // Beside the label, inside the rounded face.
    const auto face = [qq] { return qq->grab().toImage().pixelColor(24, qq->height() / 2); };
    const QColor working = face();
    EXPECT_GT(working.hsvSaturationF(), 0.5) << working.name().toStdString();

    QTest::mouseClick(qq, Qt::LeftButton);
    auto *why = login->findChild<QLabel *>(QStringLiteral("qqUnavailableText"));
    ASSERT_TRUE(waitUntil([&] { return why->isVisibleTo(login); }));
    ASSERT_FALSE(qq->isEnabled());
    const QColor off = face();
    EXPECT_LT(off.hsvSaturationF(), 0.2) << off.name().toStdString();
    EXPECT_EQ(qq->cursor().shape(), Qt::ArrowCursor);

    // A theme switch while it stays off turns its grey with the theme.
    AppTheme::apply(*qApp, Brightness::Dark, QStringLiteral("system"));
    QCoreApplication::processEvents();
    const QColor offDark = face();
    AppTheme::apply(*qApp, Brightness::Light, QStringLiteral("system"));
    QCoreApplication::processEvents();
    EXPECT_LT(offDark.lightnessF(), off.lightnessF() - 0.2) << offDark.name().toStdString();
    EXPECT_EQ(face(), off);
}
