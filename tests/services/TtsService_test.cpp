/*
 * Exercises TtsService with a fake audio player, a fake system speech engine and a loopback HTTP
 * server. It covers text clean-up, address building, waiting for online playback, falling back to
 * system speech, Russian audio download and storage, a stuck engine, and QtSpeechEngine's scale
 * mapping. TtsServiceTest::make builds a new service from the fixture's fields, so a test sets
 * engine holds, speechDeadlines and engineMakesNothing before it calls make. Tests then drive the
 * service and spin the event loop with waitUntil or await until the fakes have recorded what
 * happened. TearDown destroys the service before releasing the fake engine, so the speech thread
 * can end.
 */
#include "core/Preferences.h"
#include "services/QtSpeechEngine.h"
#include "services/TtsService.h"
#include "support/ConsoleLog.h"
#include "support/FakeSpeech.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

using namespace std::chrono_literals;

namespace {

// Limits that a test never reaches, and ones that pass almost at once.
constexpr std::chrono::milliseconds kNever = std::chrono::hours(1);
// The console lines expected in the stuck-engine cases quote this value as "30 ms", so those
// strings must change with it.
constexpr std::chrono::milliseconds kSoon = 30ms;

// Names a parameterised case after its `name`, so test names stay readable
// and stable; each case type also prints as its name (PrintTo), since ctest
// lists the printed parameter too.
template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    // GoogleTest accepts only letters, digits and underscores in parameter names, which is why
    // every case name in this file is written that way.
    return info.param.name;
}

// Fills all five values of Limits with the same duration; tests then override single fields such
// as systemSpeech, englishPlayback, russianReply or russianPlayback.
TtsService::Limits allLimits(std::chrono::milliseconds limit)
{
    return {limit, limit, limit, limit, limit};
}

// Builds a complete raw HTTP/1.1 response, e.g. httpReply("200 OK", "ab") gives the status line,
// the Connection and Content-Type headers, "Content-Length: 2", a blank line and "ab". With
// withLength false there is no length header, so the body ends only when the server closes the
// socket.
QByteArray httpReply(const QByteArray &statusLine, const QByteArray &body, bool withLength = true)
{
    QByteArray reply = "HTTP/1.1 " + statusLine + "\r\nConnection: close\r\nContent-Type: audio/mpeg\r\n";
    if (withLength)
        reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return reply + "\r\n" + body;
}

// A stand-in for the local Russian speech server: answers every request with
// the configured raw reply, or stays silent when there is none.
class FakeSpeechServer
{
public:
    // Port 0 lets the system pick a free port, which url() reads back, so parallel test runs do
    // not collide.
    FakeSpeechServer()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }

    // Only scheme, host and port; the service adds the /tts path and query itself, as the request
    // line in the silent-server test shows.
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    void setReply(const QByteArray &raw) { m_reply = raw; }
    // The first line of each request seen, e.g. "GET /tts?text=... HTTP/1.1", in arrival order.
    const QList<QByteArray> &requestLines() const { return m_requestLines; }

private:
    // One newConnection signal can stand for several queued connections, so the loop drains them
    // all.
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // The buffer is shared by the lambda's copies and lives as long as the socket's
            // connection, collecting pieces of a request that arrives in several reads.
            auto received = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                received->append(socket->readAll());
                // A request counts as complete only once the blank line ending its headers has
                // arrived; until then the pieces keep accumulating.
                if (!received->contains("\r\n\r\n"))
                    return;
                m_requestLines.append(received->left(received->indexOf("\r\n")));
                received->clear();
                // With no reply set, the server reads the request and stays silent with the
                // connection open, which is how the silent-server test reaches the reply limit.
                if (!m_reply.isEmpty()) {
                    socket->write(m_reply);
                    // Closing after the write gives a body that ends at the close, needed by the
                    // reply built without Content-Length.
                    socket->disconnectFromHost();
                }
            });
        }
    }

    QTcpServer m_server;
    QByteArray m_reply;
    QList<QByteArray> m_requestLines;
};

// An address on loopback where nothing listens.
QUrl refusingAddress()
{
    // Binds a free port, notes it and closes the listener again, so a connection to that port is
    // refused straight away.
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file yields an empty array, so comparisons fail instead of the test
    // crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using Spoken = FakeSpeech::Spoken;
using Step = FakeSpeech::Step;

// Counts the turns of the UI thread's event loop, by a timer firing on it.
class EventLoopTicker
{
public:
    EventLoopTicker()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { ++m_ticks; });
        // A 1 ms interval makes a tick mean that the loop was free to run timers again, not merely
        // that time passed.
        m_timer.start(1);
    }
    // Runs the event loop until the timer has fired `count` more times.
    bool keepsTurning(int count = 5)
    {
        // The target is relative to the current count, so each call demands fresh turns; the
        // result is false if waitUntil gives up first.
        const int target = m_ticks + count;
        return waitUntil([&] { return m_ticks >= target; });
    }

private:
    QTimer m_timer;
    int m_ticks = 0;
};

class TtsServiceTest : public EnvTest
{
protected:
    // The defaults give limits that never trip, a Russian server address that refuses connections,
    // and a 1024-byte cap on Russian audio.
    void make(const TtsService::Limits &limits = allLimits(kNever), const QUrl &russianServer = refusingAddress(),
              qint64 maxRussianBytes = 1024)
    {
        // The service takes ownership of the player; the raw pointer kept in player stays usable
        // only until tts is reset.
        auto fakePlayer = std::make_unique<FakeAudioPlayer>();
        player = fakePlayer.get();
        TtsService::Options options;
        options.limits = limits;
        options.russianServer = russianServer;
        options.maxRussianAudioBytes = maxRussianBytes;
        options.speechDeadlines = speechDeadlines;
        // The factory reads speech and engineMakesNothing here, so changing those fields after
        // make has no effect on this service.
        tts = std::make_unique<TtsService>(std::move(fakePlayer), FakeSpeech::factory(speech, engineMakesNothing),
                                           options);
    }

    // Waits until the fake engine has spoken `count` texts.
    bool spokenCount(int count) const
    {
        // At least `count`, so a test still passes if more texts than expected were spoken; the
        // exact list is checked separately.
        return waitUntil([&] { return speech->spoken().size() >= count; });
    }

    void TearDown() override
    {
        // The service goes first, then every hold on the fake engine is released; a held engine
        // would otherwise keep its thread alive and the thread count would never reach zero.
        tts.reset();
        speech->releaseAll();
        // The speech thread ends on its own once its handle is gone.
        EXPECT_TRUE(waitUntil([] { return SpeechEngineThread::runningThreads() == 0; }));
        // Every engine the factory made must have been destroyed by now.
        EXPECT_EQ(speech->liveEngines(), 0);
    }

    std::shared_ptr<FakeSpeech> speech = std::make_shared<FakeSpeech>();
    // The first deadline bounds how long the engine may take to start and the second how long it
    // may take to accept a text, as the NotStartedInTime and TextNotTakenInTime cases show.
    SpeechEngineThread::Deadlines speechDeadlines{kNever, kNever};
    // When true, the factory yields no engine at all, the "CannotBeMade" case.
    bool engineMakesNothing = false;
    std::unique_ptr<TtsService> tts;
    FakeAudioPlayer *player = nullptr;
};

// --- Text clean-up ---------------------------------------------------------

struct SanitizeCase
{
    // name labels the case, input is the raw text (UTF-8), expected is what sanitizeTtsText must
    // return.
    const char *name;
    const char *input;
    const char *expected;
};

void PrintTo(const SanitizeCase &c, std::ostream *os)
{
    *os << c.name;
}

class SanitizeTest : public ::testing::TestWithParam<SanitizeCase>
{
};

TEST_P(SanitizeTest, CleansForWordAudio)
{
    const SanitizeCase &c = GetParam();
    // The raw input is printed on failure because the case name alone does not show the characters
    // involved.
    EXPECT_EQ(TtsService::sanitizeTtsText(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

// The cases show the rules: bracketed parts, ASCII or full-width and even mismatched, are removed.
// Text after a comma that holds only Chinese is dropped, punctuation goes and whitespace runs
// collapse, e.g. "Hello, world! #1" becomes "Hello world 1". Non-ASCII letters are dropped when
// ASCII letters remain, so "café" becomes "caf". When no ASCII letter is left, the brackets turn
// into spaces and inner spacing is kept, so "苹果 （红的）" becomes "苹果  红的". Bracket-only input becomes
// empty.
INSTANTIATE_TEST_SUITE_P(Cases, SanitizeTest,
                         ::testing::Values(SanitizeCase{"BracketedNote", "apple (n.)", "apple"},
                                           SanitizeCase{"FullWidthBrackets", "（苹果）apple", "apple"},
                                           SanitizeCase{"MixedBrackets", "(n.）apple（v)", "apple"},
                                           SanitizeCase{"ApostropheAndHyphenKept", "don't-stop", "don't-stop"},
                                           SanitizeCase{"ChineseAfterComma", "well-being, 幸福", "well-being"},
                                           SanitizeCase{"Punctuation", "Hello, world! #1", "Hello world 1"},
                                           SanitizeCase{"UnicodeWhitespace", "a\u3000\u3000b\t\n c", "a b c"},
                                           SanitizeCase{"NonAsciiLetter", "café", "caf"},
                                           SanitizeCase{"UnclosedBracket", "apple (n.", "apple n"},
                                           SanitizeCase{"NoAsciiLeft", "苹果", "苹果"},
                                           SanitizeCase{"NoAsciiLeftBracketsBlanked", "（苹果）", "苹果"},
                                           SanitizeCase{"NoAsciiLeftInnerSpacingKept", "苹果 （红的）", "苹果  红的"},
                                           SanitizeCase{"OnlyBrackets", "( )", ""},
                                           SanitizeCase{"OnlyFullWidthBrackets", "（ ）（）", ""},
                                           SanitizeCase{"Empty", "", ""}),
                         caseName<SanitizeCase>);

// --- Addresses -------------------------------------------------------------

TEST(TtsAddressTest, WordAudioCarriesAccentAndEncodedText)
{
    // The boolean selects type=2 when true and type=1 when false; the space is encoded as %20 and
    // the apostrophe is left as it is.
    EXPECT_EQ(TtsService::englishAudioUrl(QStringLiteral("voice.example.org"), QStringLiteral("don't stop"), true)
                  .toEncoded(),
              QByteArray("https://voice.example.org/dictvoice?audio=don't%20stop&type=2"));
    EXPECT_EQ(
        TtsService::englishAudioUrl(QStringLiteral("voice.example.org"), QStringLiteral("apple"), false).toEncoded(),
        QByteArray("https://voice.example.org/dictvoice?audio=apple&type=1"));
}

TEST(TtsAddressTest, TextIsEncodedAsUriComponent)
{
    // Reserved characters such as &, =, +, /, ?, # and % are percent-encoded, é becomes its UTF-8
    // bytes %C3%A9, and only !*'()~-_. stay unescaped, so the text cannot break the query.
    const QUrl url = TtsService::englishAudioUrl(QStringLiteral("voice.example.org"),
                                                 QString::fromUtf8("a&b=c+d/é?#%!*'()~-_."), true);
    EXPECT_EQ(url.toEncoded(),
              QByteArray("https://voice.example.org/dictvoice?audio=a%26b%3Dc%2Bd%2F%C3%A9%3F%23%25!*'()~-_.&type=2"));
}

TEST(TtsAddressTest, ChineseAndRussianAddresses)
{
    // Chinese speech uses https with the fixed lan, spd and source parameters; Russian speech
    // keeps the configured server's own scheme and port and adds only the /tts path and the text.
    EXPECT_EQ(
        TtsService::chineseSpeechUrl(QStringLiteral("speech.example.org"), QString::fromUtf8("你好 世界")).toEncoded(),
        QByteArray(
            "https://speech.example.org/gettts?text=%E4%BD%A0%E5%A5%BD%20%E4%B8%96%E7%95%8C&lan=zh&spd=3&source=web"));
    EXPECT_EQ(TtsService::russianSpeechUrl(QUrl(QStringLiteral("http://127.0.0.1:8765")), QString::fromUtf8("да!"))
                  .toEncoded(),
              QByteArray("http://127.0.0.1:8765/tts?text=%D0%B4%D0%B0!"));
}

TEST(TtsAddressTest, HostSettingThatIsNoHostGivesNoAddress)
{
    // An empty host, a blank one, one carrying a path and query, and one with a space all yield an
    // invalid URL rather than a request to some other address.
    for (const QString &host :
         {QString(), QStringLiteral("  "), QStringLiteral("evil.example/x?"), QStringLiteral("a b")})
        EXPECT_FALSE(TtsService::englishAudioUrl(host, QStringLiteral("apple"), true).isValid()) << host.toStdString();
}

TEST_F(TtsServiceTest, PlaysWordAudioFromTheConfiguredHost)
{
    // No init here: online playback does not need it. The host preference is read on each call, so
    // the first call uses the default host and the later calls use the new one without rebuilding
    // the service.
    make();
    tts->speakEnglish(QStringLiteral("apple (n.)"));
    Preferences::instance().set(PrefKeys::wordAudioHost, QStringLiteral("words.example.org"));
    tts->speakEnglish(QStringLiteral("well-being"), false);
    // speak with true produces the same English word audio address with type=2 as speakEnglish's
    // default does.
    tts->speak(QStringLiteral("pear"), true);
    Preferences::instance().set(PrefKeys::chineseSpeechHost, QStringLiteral("speech.example.org"));
    tts->speakChinese(QString::fromUtf8("苹果"));

    const QString defaultHost = PrefKeys::wordAudioHost.defaultValue;
    ASSERT_EQ(player->played.size(), 4);
    EXPECT_EQ(player->played[0].toEncoded(), ("https://" + defaultHost + "/dictvoice?audio=apple&type=2").toUtf8());
    EXPECT_EQ(player->played[1].toEncoded(), QByteArray("https://words.example.org/dictvoice?audio=well-being&type=1"));
    EXPECT_EQ(player->played[2].toEncoded(), QByteArray("https://words.example.org/dictvoice?audio=pear&type=2"));
    EXPECT_EQ(player->played[3].toEncoded(),
              QByteArray("https://speech.example.org/gettts?text=%E8%8B%B9%E6%9E%9C&lan=zh&spd=3&source=web"));
    // Each of the four playbacks begins with its own stop of the player.
    EXPECT_EQ(player->stops, 4) << "every playback starts by stopping the player";
    EXPECT_TRUE(speech->spoken().isEmpty());
}

TEST_F(TtsServiceTest, BadHostSettingFallsBackToSystemSpeech)
{
    make();
    tts->init();
    // The bad host gives an invalid address, so nothing is played and the text goes to system
    // speech at once.
    Preferences::instance().set(PrefKeys::wordAudioHost, QStringLiteral("evil.example/x?"));
    QFuture<void> call = tts->speakEnglish(QStringLiteral("apple"));
    EXPECT_TRUE(player->played.isEmpty());
    ASSERT_TRUE(spokenCount(1));
    EXPECT_EQ(speech->spoken(), (QList<Spoken>{{QStringLiteral("en-US"), QStringLiteral("apple")}}));
    // Finishing the fake utterance is what lets the call complete; without it await would run
    // until the kNever limit.
    speech->finishSpeaking();
    await(call);
}

// --- Start-up ----------------------------------------------------------------

TEST_F(TtsServiceTest, InitAppliesSpeechSettingsOnce)
{
    make();
    EXPECT_FALSE(tts->isInitialised());
    // The second init must not repeat the settings; the settings list checked at the end would
    // show them twice if it did.
    tts->init();
    tts->init();
    EXPECT_TRUE(tts->isInitialised());
    // The engine runs what it is given in order, so once it has seen a later
    // stop() it has seen every setting.
    player->failOnPlay = QStringLiteral("offline");
    QFuture<void> call = tts->speakEnglish(QStringLiteral("apple"));
    ASSERT_TRUE(spokenCount(1));
    tts->stop();
    ASSERT_TRUE(waitUntil([&] { return speech->stops() == 1; }));
    // stop() ends the waiting call normally, not with an exception.
    EXPECT_NO_THROW(await(call));
    // The settings arrive in this order, rate, then volume, then pitch, each exactly once.
    const QList<QPair<QString, double>> expected{
        {QStringLiteral("rate"), 0.45}, {QStringLiteral("volume"), 0.9}, {QStringLiteral("pitch"), 1.0}};
    EXPECT_EQ(speech->settings(), expected) << "set once, before the first text";
}

TEST_F(TtsServiceTest, SystemSpeechStartsWithItsFirstText)
{
    make();
    tts->init();
    // stop() before any system speech must not create an engine, as the zero stop count checked
    // below confirms.
    tts->stop();
    // Word audio that plays needs no engine either.
    QFuture<void> played = tts->speakEnglish(QStringLiteral("pear"));
    player->finishPlayback();
    await(played);
    // Letting the loop turn several times gives any deferred engine start the chance to show up
    // before the zero counts are checked.
    EventLoopTicker ticker;
    ASSERT_TRUE(ticker.keepsTurning());
    EXPECT_EQ(SpeechEngineThread::runningThreads(), 0) << "no engine thread until system speech is needed";
    EXPECT_EQ(speech->liveEngines(), 0);
    EXPECT_EQ(speech->stops(), 0);

    player->failOnPlay = QStringLiteral("offline");
    QFuture<void> call = tts->speakEnglish(QStringLiteral("apple"));
    ASSERT_TRUE(spokenCount(1));
    EXPECT_EQ(speech->liveEngines(), 1);
    // The settings made at init were held back until the engine existed and then delivered ahead
    // of the text.
    EXPECT_EQ(speech->settings().size(), 3) << "the settings made before reach the engine ahead of the text";
    speech->finishSpeaking();
    EXPECT_NO_THROW(await(call));
}

TEST_F(TtsServiceTest, BeforeInitCompletionIsNotHeardAndTheCallEndsAtItsLimit)
{
    // Without init the playback completion is not heard, so the call stays open until the short
    // limit ends it, and no fallback is spoken.
    make(allLimits(kSoon));
    QFuture<void> call = tts->speakEnglish(QStringLiteral("apple"));
    player->finishPlayback();
    EXPECT_FALSE(call.isFinished());
    await(call);
    EXPECT_TRUE(speech->spoken().isEmpty());
}

// --- Waiting for online playback ------------------------------------------

enum class Language { English, Chinese };

struct PlaybackCase
{
    // language picks speakEnglish or speakChinese, text is the raw input, and fallbackTag and
    // fallbackText are the language tag and cleaned text the engine must receive, e.g. "apple
    // (n.)" arrives as "apple".
    const char *name;
    Language language;
    const char *text;
    const char *fallbackTag;
    const char *fallbackText;
};

void PrintTo(const PlaybackCase &c, std::ostream *os)
{
    *os << c.name;
}

class TtsPlaybackTest : public TtsServiceTest, public ::testing::WithParamInterface<PlaybackCase>
{
protected:
    QFuture<void> speakCase()
    {
        const QString text = QString::fromUtf8(GetParam().text);
        return GetParam().language == Language::English ? tts->speakEnglish(text) : tts->speakChinese(text);
    }
    Spoken expectedFallback() const
    {
        return {QString::fromLatin1(GetParam().fallbackTag), QString::fromUtf8(GetParam().fallbackText)};
    }
};

// The completion is handled synchronously: the call is finished straight after finishPlayback,
// with no event loop turn in between.
TEST_P(TtsPlaybackTest, CompletionReturnsAtOnce)
{
    make();
    tts->init();
    QFuture<void> call = speakCase();
    ASSERT_EQ(player->played.size(), 1);
    EXPECT_FALSE(call.isFinished());
    player->finishPlayback();
    EXPECT_TRUE(call.isFinished());
    EXPECT_TRUE(speech->spoken().isEmpty());
}

TEST_P(TtsPlaybackTest, NoCompletionEndsAtTheLimitWithoutFallback)
{
    make(allLimits(kSoon));
    tts->init();
    QFuture<void> call = speakCase();
    await(call);
    EXPECT_TRUE(speech->spoken().isEmpty());
    // The one stop is the one that starts playback; reaching the limit neither stops the audio nor
    // starts system speech.
    EXPECT_EQ(player->stops, 1) << "the limit does not stop the audio";
}

TEST_P(TtsPlaybackTest, PlayerFailingToStartFallsBackToSystemSpeech)
{
    make();
    tts->init();
    player->failOnPlay = QStringLiteral("host not found");
    QFuture<void> call = speakCase();
    ASSERT_TRUE(spokenCount(1));
    EXPECT_EQ(speech->spoken(), QList<Spoken>{expectedFallback()});
    // A fallback call stays open until the engine has finished the text, not just until the text
    // was handed over.
    EXPECT_FALSE(call.isFinished()) << "the fallback waits for the engine";
    speech->finishSpeaking();
    EXPECT_NO_THROW(await(call));
}

TEST_P(TtsPlaybackTest, PlayerFailingWhilePlayingFallsBackToSystemSpeech)
{
    // No init here, yet a failure during playback still falls back, unlike a completion before
    // init, which is not heard.
    make(allLimits(kNever));
    QFuture<void> call = speakCase();
    player->failPlayback(QStringLiteral("decoder error"));
    ASSERT_TRUE(spokenCount(1));
    EXPECT_EQ(speech->spoken(), QList<Spoken>{expectedFallback()});
    // With kNever limits only stop() can end the fallback here.
    tts->stop();
    EXPECT_NO_THROW(await(call));
}

TEST_P(TtsPlaybackTest, FallbackEndsAtItsOwnLimit)
{
    TtsService::Limits limits = allLimits(kNever);
    // Only systemSpeech is short; the fake never finishes speaking, so the call ends at that limit
    // after the text has been handed over.
    limits.systemSpeech = kSoon;
    make(limits);
    tts->init();
    player->failOnPlay = QStringLiteral("host not found");
    await(speakCase());
    EXPECT_EQ(speech->spoken(), QList<Spoken>{expectedFallback()});
}

TEST_P(TtsPlaybackTest, RefusedSystemSpeechFailsTheCall)
{
    make();
    tts->init();
    player->failOnPlay = QStringLiteral("host not found");
    // When the engine refuses the case's language the call fails with an exception and nothing is
    // spoken.
    speech->refuseLanguage(QString::fromLatin1(GetParam().fallbackTag));
    EXPECT_THROW(await(speakCase()), std::exception);
    EXPECT_TRUE(speech->spoken().isEmpty());
}

TEST_P(TtsPlaybackTest, StopReleasesTheWaitingCall)
{
    make();
    QFuture<void> call = speakCase();
    tts->stop();
    EXPECT_TRUE(call.isFinished());
    // Two stops: one when playback starts and one from stop() itself.
    EXPECT_EQ(player->stops, 2);
    EXPECT_EQ(speech->liveEngines(), 0) << "an engine that never spoke is not started to be stopped";
    EXPECT_TRUE(speech->spoken().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Languages, TtsPlaybackTest,
                         ::testing::Values(PlaybackCase{"English", Language::English, "apple (n.)", "en-US", "apple"},
                                           PlaybackCase{"Chinese", Language::Chinese, "你好", "zh-CN", "你好"}),
                         caseName<PlaybackCase>);

TEST_F(TtsServiceTest, NewCallReplacesTheWaitOfTheOneBefore)
{
    TtsService::Limits limits = allLimits(kNever);
    // Only English playback has a short limit, so the first call can end only by that limit once
    // its wait is replaced.
    limits.englishPlayback = kSoon;
    make(limits);
    tts->init();
    const QFuture<void> first = tts->speakEnglish(QStringLiteral("one"));
    const QFuture<void> second = tts->speakEnglish(QStringLiteral("two"));
    // This completion reaches only the newest call's wait; the first call has to run out its kSoon
    // limit.
    player->finishPlayback();
    EXPECT_TRUE(second.isFinished());
    EXPECT_FALSE(first.isFinished()) << "the older call keeps the old wait, which nothing completes";
    await(first);
    EXPECT_EQ(player->played.size(), 2);
    // One stop per playback; starting the second playback does not add another.
    EXPECT_EQ(player->stops, 2);
}

TEST_F(TtsServiceTest, StopReleasesAWaitingSystemSpeechCall)
{
    make();
    // No init and no limits that trip: the fallback still speaks, and the call stays open until
    // stop().
    player->failOnPlay = QStringLiteral("offline");
    QFuture<void> call = tts->speakEnglish(QStringLiteral("apple"));
    ASSERT_TRUE(spokenCount(1));
    EXPECT_FALSE(call.isFinished());
    tts->stop();
    EXPECT_NO_THROW(await(call)) << "nothing but stop() ends it: no completion and no limit";
}

TEST_F(TtsServiceTest, EngineFailureWhileSpeakingFailsTheCall)
{
    make();
    tts->init();
    player->failOnPlay = QStringLiteral("offline");
    QFuture<void> call = tts->speakChinese(QString::fromUtf8("你好"));
    ASSERT_TRUE(spokenCount(1));
    // A failure reported by the engine while speaking turns the call into an exception.
    speech->failSpeaking(QStringLiteral("synthesis failed"));
    EXPECT_THROW(await(call), std::exception);
}

TEST_F(TtsServiceTest, EmptyTextDoesNothing)
{
    FakeSpeechServer server;
    make(allLimits(kNever), server.url());
    tts->init();
    // Empty, blank and bracket-only text (which cleans to nothing) through every entry point,
    // including Russian with a live server.
    const QList<QFuture<void>> calls{tts->speakEnglish(QString()),
                                     tts->speakEnglish(QStringLiteral("   ")),
                                     tts->speakEnglish(QStringLiteral("( )")),
                                     tts->speak(QString()),
                                     tts->speakChinese(QString()),
                                     tts->speakRussian(QString())};
    // Each call is already finished on return, before any event loop turn.
    for (const QFuture<void> &call : calls)
        EXPECT_TRUE(call.isFinished());
    // One event-loop pass gives any queued network request the chance to reach the server before
    // its request list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(player->played.isEmpty());
    EXPECT_EQ(player->stops, 0);
    EXPECT_TRUE(speech->spoken().isEmpty());
    EXPECT_TRUE(server.requestLines().isEmpty());
}

// --- Russian -----------------------------------------------------------------

TEST_F(TtsServiceTest, RussianRefusedConnectionFallsBackAtOnce)
{
    // A refused connection falls back straight away, without waiting for any reply limit, since
    // all limits here are kNever.
    make(allLimits(kNever), refusingAddress());
    tts->init();
    QFuture<void> call = tts->speakRussian(QString::fromUtf8("привет"));
    ASSERT_TRUE(spokenCount(1));
    EXPECT_EQ(speech->spoken(), (QList<Spoken>{{QStringLiteral("ru-RU"), QString::fromUtf8("привет")}}));
    EXPECT_TRUE(player->played.isEmpty());
    speech->finishSpeaking();
    await(call);
}

TEST_F(TtsServiceTest, RussianSilentServerFallsBackAtTheReplyLimit)
{
    FakeSpeechServer server;
    TtsService::Limits limits = allLimits(kNever);
    limits.russianReply = kSoon;
    // systemSpeech is short too, so the fallback call ends on its own after the silent server has
    // run out the reply limit.
    limits.systemSpeech = kSoon;
    make(limits, server.url());
    tts->init();
    await(tts->speakRussian(QString::fromUtf8("привет")));
    // Exactly one GET of /tts carrying the percent-encoded UTF-8 text was received; the service
    // did not retry.
    EXPECT_EQ(server.requestLines(), QList<QByteArray>{"GET /tts?text=%D0%BF%D1%80%D0%B8%D0%B2%D0%B5%D1%82 HTTP/1.1"});
    EXPECT_EQ(speech->spoken(), (QList<Spoken>{{QStringLiteral("ru-RU"), QString::fromUtf8("привет")}}));
    EXPECT_TRUE(player->played.isEmpty());
}

TEST_F(TtsServiceTest, RussianAudioIsSavedPrivatelyAndPlayed)
{
    FakeSpeechServer server;
    make(allLimits(kNever), server.url());
    tts->init();
    const QString text = QString::fromUtf8("привет");

    // The server answers with a 200 and a short body, which must become the saved audio file.
    server.setReply(httpReply("200 OK", "first recording"));
    QFuture<void> call = tts->speakRussian(text);
    ASSERT_TRUE(waitUntil([&] { return player->played.size() == 1; }));
    const QString path = player->played[0].toLocalFile();
    // russianAudioPath gives the same path the service plays from, so a test can find the file
    // without a download.
    EXPECT_EQ(path, TtsService::russianAudioPath(text));
    // The file name is ru_tts_ followed by digits and the .mp3 extension.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ru_tts_\\d+\\.mp3$")).match(QFileInfo(path).fileName()).hasMatch())
        << path.toStdString();
    EXPECT_EQ(fileBytes(path), QByteArray("first recording"));
    const QFileInfo folder(QFileInfo(path).absolutePath());
    // The audio folder lies under the test environment's root, so tests never touch a real user
    // directory.
    EXPECT_TRUE(folder.absoluteFilePath().startsWith(QDir(env.root()).absolutePath()));
    // No group or other permission bit may be set on the folder: it is readable and writable by
    // its owner only.
    EXPECT_EQ(folder.permissions()
                  & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                     | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_FALSE(call.isFinished());
    player->finishPlayback();
    EXPECT_TRUE(call.isFinished());

    // A second download of the same text overwrites the first file rather than creating a new one.
    server.setReply(httpReply("200 OK", "second"));
    call = tts->speakRussian(text);
    ASSERT_TRUE(waitUntil([&] { return player->played.size() == 2; }));
    EXPECT_EQ(player->played[1].toLocalFile(), path) << "the same text uses the same file";
    EXPECT_EQ(fileBytes(path), QByteArray("second"));
    player->finishPlayback();
    EXPECT_TRUE(call.isFinished());

    // A different text maps to a different file.
    EXPECT_NE(TtsService::russianAudioPath(QString::fromUtf8("пока")), path);
    EXPECT_TRUE(speech->spoken().isEmpty());
}

TEST_F(TtsServiceTest, RussianPlaybackWithoutCompletionEndsAtItsLimit)
{
    FakeSpeechServer server;
    server.setReply(httpReply("200 OK", "recording"));
    TtsService::Limits limits = allLimits(kNever);
    limits.russianPlayback = kSoon;
    make(limits, server.url());
    tts->init();
    // The player never reports completion, so only the russianPlayback limit ends the call, and no
    // fallback follows.
    await(tts->speakRussian(QString::fromUtf8("да")));
    EXPECT_EQ(player->played.size(), 1);
    EXPECT_TRUE(speech->spoken().isEmpty());
}

TEST_F(TtsServiceTest, RussianPlaybackFailureFallsBack)
{
    FakeSpeechServer server;
    server.setReply(httpReply("200 OK", "not really mp3"));
    make(allLimits(kNever), server.url());
    tts->init();
    // A downloaded file the player cannot start still falls back to system speech with the same
    // text.
    player->failOnPlay = QStringLiteral("unsupported format");
    QFuture<void> call = tts->speakRussian(QString::fromUtf8("да"));
    ASSERT_TRUE(spokenCount(1));
    EXPECT_EQ(speech->spoken(), (QList<Spoken>{{QStringLiteral("ru-RU"), QString::fromUtf8("да")}}));
    speech->finishSpeaking();
    await(call);
}

struct BadReplyCase
{
    const char *name;
    QByteArray reply;
};

void PrintTo(const BadReplyCase &c, std::ostream *os)
{
    *os << c.name;
}

class RussianBadReplyTest : public TtsServiceTest, public ::testing::WithParamInterface<BadReplyCase>
{
};

TEST_P(RussianBadReplyTest, FallsBackWithoutWritingOrPlaying)
{
    FakeSpeechServer server;
    server.setReply(GetParam().reply);
    // The cap is passed explicitly because the oversized cases send 4096 bytes, well above it.
    make(allLimits(kNever), server.url(), 1024);
    tts->init();
    const QString text = QString::fromUtf8("привет");
    QFuture<void> call = tts->speakRussian(text);
    ASSERT_TRUE(spokenCount(1));
    EXPECT_EQ(speech->spoken(), (QList<Spoken>{{QStringLiteral("ru-RU"), text}}));
    EXPECT_TRUE(player->played.isEmpty());
    // A bad reply leaves no file behind: it is neither written nor renamed into place.
    EXPECT_FALSE(QFileInfo::exists(TtsService::russianAudioPath(text)));
    speech->finishSpeaking();
    await(call);
}

// A 404, a 500, an empty 200 body, a redirect that must not be followed, a body past the cap both
// with and without a length header, and a non-HTTP reply must each fall back to system speech.
INSTANTIATE_TEST_SUITE_P(
    Replies, RussianBadReplyTest,
    ::testing::Values(
        BadReplyCase{"NotFound", httpReply("404 Not Found", "no such voice")},
        BadReplyCase{"ServerError", httpReply("500 Internal Server Error", "boom")},
        BadReplyCase{"EmptyBody", httpReply("200 OK", QByteArray())},
        BadReplyCase{"Redirect", "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/tts\r\nContent-Length: 0\r\n\r\n"},
        BadReplyCase{"OversizedWithLength", httpReply("200 OK", QByteArray(4096, 'x'))},
        BadReplyCase{"OversizedWithoutLength", httpReply("200 OK", QByteArray(4096, 'x'), false)},
        BadReplyCase{"Garbage", "this is not http\r\n\r\n"}),
    caseName<BadReplyCase>);

// Something already in the place of the private audio folder.
enum class FolderBlock { File, LinkElsewhere };

struct BlockedFolderCase
{
    const char *name;
    FolderBlock block;
};

void PrintTo(const BlockedFolderCase &c, std::ostream *os)
{
    *os << c.name;
}

class RussianBlockedFolderTest : public TtsServiceTest, public ::testing::WithParamInterface<BlockedFolderCase>
{
};

TEST_P(RussianBlockedFolderTest, FallsBackWithoutWritingThroughIt)
{
    FakeSpeechServer server;
    server.setReply(httpReply("200 OK", "recording"));
    make(allLimits(kNever), server.url());
    tts->init();
    const QString text = QString::fromUtf8("да");
    // The folder's path comes from russianAudioPath before any download, so the blocker can be
    // placed where the service will look.
    const QString folder = QFileInfo(TtsService::russianAudioPath(text)).absolutePath();
    // A real directory outside the audio folder, which must stay empty if the service refuses to
    // follow the link.
    const QString elsewhere = QDir(env.root()).filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    switch (GetParam().block) {
    case FolderBlock::File: {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        break;
    }
    case FolderBlock::LinkElsewhere:
        // A link in place of the folder that points at the other directory; writing through it
        // would put the audio there.
        ASSERT_TRUE(QFile::link(elsewhere, folder));
        break;
    }

    QFuture<void> call = tts->speakRussian(text);
    ASSERT_TRUE(spokenCount(1));
    EXPECT_EQ(speech->spoken(), (QList<Spoken>{{QStringLiteral("ru-RU"), text}}));
    EXPECT_TRUE(player->played.isEmpty());
    EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "nothing is written through a link";
    EXPECT_TRUE(GetParam().block == FolderBlock::File ? QFileInfo(folder).isFile() && QFileInfo(folder).size() == 0
                                                      : QFileInfo(folder).isSymLink())
        << "what is in the way is left as it was";
    // All limits are kNever, so stop() is what ends the fallback call.
    tts->stop();
    EXPECT_NO_THROW(await(call));
}

INSTANTIATE_TEST_SUITE_P(Blocks, RussianBlockedFolderTest,
                         ::testing::Values(BlockedFolderCase{"FileInTheWay", FolderBlock::File},
                                           BlockedFolderCase{"LinkElsewhere", FolderBlock::LinkElsewhere}),
                         caseName<BlockedFolderCase>);

// --- A stuck system speech engine --------------------------------------------

// Where the engine is stuck (or that it cannot be made at all), which of its
// deadlines that trips, and what it says on the console.
struct StuckEngineCase
{
    // name labels the case; heldIn is the engine step to hold, or empty when the factory makes no
    // engine; deadlines are passed to the speech thread; consoleLine is the text the log must
    // contain.
    const char *name;
    std::optional<Step> heldIn;
    SpeechEngineThread::Deadlines deadlines;
    const char *consoleLine;
    // What the engine has spoken once it lets go; a dropped text never is.
    QList<Spoken> spokenAfterRelease;
};

void PrintTo(const StuckEngineCase &c, std::ostream *os)
{
    *os << c.name;
}

class TtsStuckEngineTest : public TtsServiceTest, public ::testing::WithParamInterface<StuckEngineCase>
{
};

TEST_P(TtsStuckEngineTest, SystemSpeechCallsFailWhileTheUiKeepsTurning)
{
    const StuckEngineCase &c = GetParam();
    ConsoleLog console;
    // Either a step of the fake engine blocks until released, or, with no step, the factory
    // returns no engine at all.
    if (c.heldIn)
        speech->hold(*c.heldIn);
    else
        engineMakesNothing = true;
    // Set before make, since make reads speechDeadlines when it builds the service.
    speechDeadlines = c.deadlines;
    make();
    tts->init();
    player->failOnPlay = QStringLiteral("offline");
    EventLoopTicker ticker;

    QFuture<void> first = tts->speakEnglish(QStringLiteral("apple"));
    if (c.heldIn) {
        // The check waits until the engine really sits in the held step, so the failure below
        // comes from the deadline and not from timing.
        ASSERT_TRUE(waitUntil([&] { return speech->isHeldIn(*c.heldIn); }));
    }
    // The event loop goes on ticking while the engine is stuck, showing the UI thread is not
    // blocked on it.
    EXPECT_TRUE(ticker.keepsTurning()) << "the UI thread never waits for the engine";
    EXPECT_THROW(await(first), std::exception) << "the fallback fails like an engine that refused the text";
    EXPECT_TRUE(console.contains(QString::fromLatin1(c.consoleLine)));
    EXPECT_TRUE(console.contains(QStringLiteral("tts: dropped \"apple\"")));

    // A second text sent while the engine is still stuck also fails, and the engine remains in its
    // held step.
    QFuture<void> second = tts->speakEnglish(QStringLiteral("pear"));
    EXPECT_THROW(await(second), std::exception);
    if (c.heldIn) {
        EXPECT_TRUE(speech->isHeldIn(*c.heldIn)) << "both calls ended while the engine was still stuck";
    }
    EXPECT_TRUE(speech->spoken().isEmpty());
    EXPECT_TRUE(ticker.keepsTurning());

    // With no engine there is nothing to release, so the test ends here.
    if (!c.heldIn)
        return;
    speech->releaseAll();
    // The engine runs what it is given in order, so once it has seen a later
    // stop() it has had its chance at every text before.
    tts->stop();
    ASSERT_TRUE(waitUntil([&] { return speech->stops() == 1; }));
    // Only the TextNotTakenInTime case has a text already inside the engine, so only it speaks
    // "apple" once released; dropped texts are never spoken.
    EXPECT_EQ(speech->spoken(), c.spokenAfterRelease);
}

// Each case trips a different deadline or has no engine, and expects its own console line.
INSTANTIATE_TEST_SUITE_P(
    Engines, TtsStuckEngineTest,
    ::testing::Values(
        StuckEngineCase{
            "NotStartedInTime", Step::Construction, {kSoon, kNever}, "system speech did not start within 30 ms", {}},
        // The first text was inside the engine when it was dropped; the second never reaches it.
        StuckEngineCase{"TextNotTakenInTime",
                        Step::Speaking,
                        {kNever, kSoon},
                        "did not take the text within 30 ms",
                        {{QStringLiteral("en-US"), QStringLiteral("apple")}}},
        StuckEngineCase{"CannotBeMade", std::nullopt, {kNever, kNever}, "tts: no system speech", {}}),
    caseName<StuckEngineCase>);

TEST_F(TtsServiceTest, EngineThatStartsLateIsUsedFromThen)
{
    ConsoleLog console;
    // The engine is held while starting and the start deadline is short, so the first call fails
    // before the engine is up.
    speech->hold(Step::Construction);
    speechDeadlines = {kSoon, kNever};
    make();
    tts->init();
    player->failOnPlay = QStringLiteral("offline");
    EXPECT_THROW(await(tts->speakEnglish(QStringLiteral("apple"))), std::exception);

    speech->release(Step::Construction);
    // The settings reach the engine once its handle has heard that it is up.
    ASSERT_TRUE(waitUntil([&] { return speech->settings().size() == 3; }));
    QFuture<void> call = tts->speakEnglish(QStringLiteral("pear"));
    ASSERT_TRUE(spokenCount(1));
    EXPECT_EQ(speech->spoken(), (QList<Spoken>{{QStringLiteral("en-US"), QStringLiteral("pear")}}));
    speech->finishSpeaking();
    EXPECT_NO_THROW(await(call));
    // The late start is reported on the console once the engine comes up.
    EXPECT_TRUE(console.contains(QStringLiteral("tts: system speech has started after all")));
}

TEST_F(TtsServiceTest, StopWithdrawsATextWaitingForTheEngineToStart)
{
    speech->hold(Step::Construction);
    make();
    tts->init();
    player->failOnPlay = QStringLiteral("offline");
    QFuture<void> call = tts->speakEnglish(QStringLiteral("apple"));
    // Stop is called while the engine is still starting, so the text is queued but not yet with
    // the engine.
    ASSERT_TRUE(waitUntil([&] { return speech->isHeldIn(Step::Construction); }));
    tts->stop();
    EXPECT_NO_THROW(await(call));

    speech->release(Step::Construction);
    // The stop is delivered once the engine starts, and it comes with no trace of the withdrawn
    // text.
    ASSERT_TRUE(waitUntil([&] { return speech->stops() == 1; })) << "the stop reaches the engine once it is up";
    EXPECT_TRUE(speech->spoken().isEmpty()) << "the withdrawn text is never spoken";
}

struct TeardownCase
{
    const char *name;
    Step heldIn;
};

void PrintTo(const TeardownCase &c, std::ostream *os)
{
    *os << c.name;
}

class TtsSpeechTeardownTest : public TtsServiceTest, public ::testing::WithParamInterface<TeardownCase>
{
};

TEST_P(TtsSpeechTeardownTest, ReturnsWithoutWaitingForAStuckEngine)
{
    // The held step decides where the engine is stuck when the service is destroyed: starting,
    // speaking, or shutting down.
    const Step step = GetParam().heldIn;
    ConsoleLog console;
    speech->hold(step);
    make();
    tts->init();
    EventLoopTicker ticker;
    // The first text starts the engine.
    player->failOnPlay = QStringLiteral("offline");
    QFuture<void> spoken = tts->speakEnglish(QStringLiteral("apple"));
    // For the shutdown case the engine must first start and go idle, since it can be stuck in
    // destruction only once it exists.
    if (step == Step::Destruction) {
        ASSERT_TRUE(spokenCount(1)) << "the engine is up";
        // The text ends on the engine's thread after the engine has left it,
        // so once the call is told, the engine is idle.
        speech->finishSpeaking();
        ASSERT_TRUE(waitUntil([&] { return spoken.isFinished(); }));
    } else {
        ASSERT_TRUE(waitUntil([&] { return speech->isHeldIn(step); }));
    }

    // Destroying the service must return at once even though the engine's thread cannot finish.
    tts.reset();
    // Destroying the engine starts on its thread once the service is gone.
    ASSERT_TRUE(waitUntil([&] { return speech->isHeldIn(step); }));
    EXPECT_TRUE(ticker.keepsTurning());
    EXPECT_TRUE(speech->isHeldIn(step)) << "the service went while the engine was still stuck";
    // One thread is still running: the engine's thread outlives the service and is not waited for.
    EXPECT_EQ(SpeechEngineThread::runningThreads(), 1) << "the engine thread is left behind, not joined";
    // The "left behind" console line appears for the starting and speaking cases but not for the
    // shutdown case.
    EXPECT_EQ(console.contains(QStringLiteral("leaving the system speech thread behind")), step != Step::Destruction);

    speech->release(step);
    // Releasing the held step lets the thread finish on its own, and the engine is then destroyed.
    EXPECT_TRUE(waitUntil([] { return SpeechEngineThread::runningThreads() == 0; }))
        << "it ends once the engine lets go";
    EXPECT_EQ(speech->liveEngines(), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, TtsSpeechTeardownTest,
                         ::testing::Values(TeardownCase{"StuckStarting", Step::Construction},
                                           TeardownCase{"StuckSpeaking", Step::Speaking},
                                           TeardownCase{"StuckShuttingDown", Step::Destruction}),
                         caseName<TeardownCase>);

// --- Platform scale ----------------------------------------------------------

struct ScaleCase
{
    // Each input is on the service's scale and each qt value is what the matching QtSpeechEngine
    // function must return, within 1e-9.
    const char *name;
    double rate;
    double qtRate;
    double pitch;
    double qtPitch;
    double volume;
    double qtVolume;
};

void PrintTo(const ScaleCase &c, std::ostream *os)
{
    *os << c.name;
}

class SpeechScaleTest : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(SpeechScaleTest, MapsOntoQtScale)
{
    const ScaleCase &c = GetParam();
    EXPECT_NEAR(QtSpeechEngine::toQtRate(c.rate), c.qtRate, 1e-9);
    EXPECT_NEAR(QtSpeechEngine::toQtPitch(c.pitch), c.qtPitch, 1e-9);
    EXPECT_NEAR(QtSpeechEngine::toQtVolume(c.volume), c.qtVolume, 1e-9);
}

// In the cases, rate 0 to 1 maps linearly onto -1 to 1 (0.45 gives -0.1). Pitch 0.5, 1 and 2 give
// -1, 0 and 1, with values beyond clamped. Volume is clamped to 0 to 1 (1.5 gives 1, -0.2 gives
// 0).
INSTANTIATE_TEST_SUITE_P(Values, SpeechScaleTest,
                         ::testing::Values(ScaleCase{"ServiceSettings", 0.45, -0.1, 1.0, 0.0, 0.9, 0.9},
                                           ScaleCase{"Normal", 0.5, 0.0, 2.0, 1.0, 1.0, 1.0},
                                           ScaleCase{"Lowest", 0.0, -1.0, 0.5, -1.0, 0.0, 0.0},
                                           ScaleCase{"Highest", 1.0, 1.0, 4.0, 1.0, 1.5, 1.0},
                                           ScaleCase{"OutOfRange", 3.0, 1.0, 0.0, -1.0, -0.2, 0.0}),
                         caseName<ScaleCase>);

} // namespace
