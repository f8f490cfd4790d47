/*
 * Tests for the wallpaper page, run through a scripted window controller, a slang library whose
 * start can fail, a manual scheduler and word lookups that answer at once or on the test's cue.
 * start() wires these into the page's Options, opens the page and settles it. settle() then pumps
 * events and fires the scheduler so chains of futures and timed steps run to their end. The
 * controller writes every call into its log in order, so a test can compare whole call sequences
 * for entering and leaving the card. Held promises let a test decide when the word list or a
 * single word's row arrives, which is how loading states and out-of-order answers are reached.
 */
#include "pages/WallpaperModePage.h"

#include "PageWindow.h"
#include "core/Preferences.h"
#include "pages/wallpaper/WallpaperCard.h"
#include "pages/wallpaper/WallpaperContent.h"
#include "pages/wallpaper/WallpaperSettingsPane.h"
#include "support/FakeSlangSource.h"
#include "support/ManualScheduler.h"
#include "support/PictureBomb.h"
#include "support/QueuedWork.h"
#include "support/ui/FakeDialogProvider.h"
#include "support/ui/LookChecks.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

namespace {

// Answers every window request at once with scripted values and writes each
// call into `log`; `failing` names a call that fails.
class RecordingWindowController : public WindowController
{
public:
    // Each call is appended before the failure check, so a failing call still shows as the last
    // entry of the log.
    QStringList log;
    // Matched as a prefix of the logged call, and an empty value fails nothing. For example,
    // "size?" fails only the size read and never "size 390x460", because the '?' differs.
    QString failing;
    // Returned by size() and position() at entry. On leaving, the page writes them back as "size
    // 900x700" and "position 40,30".
    QSize windowSize{900, 700};
    QPoint windowPosition{40, 30};

    QFuture<void> init() override { return done(QStringLiteral("init")); }
    // Neither logged nor able to fail, so it never appears in the sequences the tests compare.
    void attach(QWidget *) override { }
    QFuture<void> setAlwaysOnTop(bool onTop) override { return done(QStringLiteral("onTop %1").arg(onTop)); }
    QFuture<QSize> size() override { return value(QStringLiteral("size?"), windowSize); }
    QFuture<QPoint> position() override { return value(QStringLiteral("position?"), windowPosition); }
    // On leaving, this title comes back as "title '岚序单词'" after the page cleared it to an empty
    // title at entry.
    QFuture<QString> title() override { return value(QStringLiteral("title?"), QStringLiteral("岚序单词")); }
    QFuture<QSize> minimumSize() override { return value(QStringLiteral("minimum?"), QSize(400, 500)); }
    QFuture<bool> isFrameless() override { return value(QStringLiteral("frameless?"), false); }
    QFuture<void> setFrameless(bool frameless) override { return done(QStringLiteral("frameless %1").arg(frameless)); }
    QFuture<void> setTitle(const QString &title) override { return done(QStringLiteral("title '%1'").arg(title)); }
    QFuture<void> setSize(const QSize &s) override
    {
        return done(QStringLiteral("size %1x%2").arg(s.width()).arg(s.height()));
    }
    QFuture<void> setMinimumSize(const QSize &s) override
    {
        return done(QStringLiteral("minimum %1x%2").arg(s.width()).arg(s.height()));
    }
    QFuture<void> center() override { return done(QStringLiteral("center")); }
    QFuture<void> setPosition(const QPoint &p) override
    {
        return done(QStringLiteral("position %1,%2").arg(p.x()).arg(p.y()));
    }
    QFuture<void> startSystemMove() override { return done(QStringLiteral("move")); }
    QFuture<void> setTranslucent(bool on) override { return done(QStringLiteral("translucent %1").arg(on)); }
    // Read without logging. Tests that set `blends` to false reach the path where see-through has
    // no compositor behind it.
    bool blendsSeeThrough() const override { return blends; }
    // Whether a compositor runs.
    bool blends = true;

private:
    // Logs first, then checks `failing`, so the log always holds the refused call.
    bool fails(const QString &call)
    {
        log.append(call);
        return !failing.isEmpty() && call.startsWith(failing);
    }
    QFuture<void> done(const QString &call)
    {
        // A refused call gives an exceptional future carrying a runtime_error, so the page's
        // continuation sees a failure rather than a value.
        if (fails(call))
            return QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error("refused")));
        return QtFuture::makeReadyFuture();
    }
    // The same as done() for reads: either a ready future holding the scripted result or an
    // exceptional one of the same type.
    template <typename T> QFuture<T> value(const QString &call, const T &result)
    {
        if (fails(call))
            return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(std::runtime_error("refused")));
        return QtFuture::makeReadyFuture(result);
    }
};

// The slang library, with a start that can be made to fail.
class ScriptedSlangSource : public FakeSlangSource
{
public:
    // When set, initialize() fails with a readable cause instead of loading the fake library.
    bool failInitialize = false;
    QFuture<void> initialize() override
    {
        if (failInitialize)
            return failedFuture(QStringLiteral("the library cannot be read"));
        return FakeSlangSource::initialize();
    }
};

// The definition is "释义 " plus the text, which TheShownCardReadsItsWholeWordById checks against
// the meaning label.
Word word(qint64 id, const QString &text)
{
    Word w;
    w.id = id;
    w.word = text;
    w.definition = QStringLiteral("释义 ") + text;
    return w;
}

class WallpaperModePageTest : public PageWindowTest
{
protected:
    // One slang row under the keys 1 and 1 of the show, and three words with ids 1 to 3 named w1
    // to w3. Tests may replace `words` before start(), because the lookups read it only when
    // called.
    void SetUp() override
    {
        PageWindowTest::SetUp();
        const QString show = QStringLiteral("Friends");
        slang.library[show][1][1] = {FakeSlangSource::row(show, 1, 1, QStringLiteral("break a leg"))};
        for (int i = 1; i <= 3; ++i)
            words.append(word(i, QStringLiteral("w%1").arg(i)));
    }
    void start()
    {
        WallpaperModePage::Options options;
        options.window = &controller;
        options.slang = &slang;
        options.scheduler = &scheduler;
        options.seed = 5;
        options.supportDir = QDir(env.root()).filePath(QStringLiteral("support"));
        // With holdWords set, each call makes a fresh pending promise kept in `held`, and the page
        // waits until the test adds a result. Otherwise it builds the light records from `words`
        // at the moment of the call.
        options.allWords = [this]() -> QFuture<QList<WordText>> {
            if (holdWords) {
                held = std::make_shared<QPromise<QList<WordText>>>();
                held->start();
                return held->future();
            }
            QList<WordText> light;
            // The id is dereferenced, so every word in `words` must carry an id.
            for (const Word &w : std::as_const(words))
                light.append({*w.id, w.word, w.definition});
            return QtFuture::makeReadyFuture(light);
        };
        // Every request is recorded in askedById, even when it is held, so tests can count how
        // often a row was asked for.
        options.wordById = [this](qint64 id) -> QFuture<std::optional<Word>> {
            askedById.append(id);
            std::optional<Word> found;
            for (const Word &w : std::as_const(words)) {
                // Scans the whole list, so with duplicate ids the last match wins. An unknown id
                // yields an empty optional.
                if (w.id == id)
                    found = w;
            }
            // The promise is kept together with the row it will carry, so the test can finish
            // requests in any order with the right values.
            if (holdById) {
                auto promise = std::make_shared<QPromise<std::optional<Word>>>();
                promise->start();
                heldById.append({promise, found});
                return promise->future();
            }
            return QtFuture::makeReadyFuture(found);
        };
        // The page is opened before settling, so the entry sequence of window calls runs during
        // settle().
        page = new WallpaperModePage(options);
        open(page);
        settle();
    }
    // Twenty rounds of event processing, each followed by firing the scheduler with 100, give
    // chained ready futures and scheduled steps enough turns to finish.
    void settle()
    {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            scheduler.fire(100);
        }
    }
    // The translucent calls are dropped because their place in the sequence depends on when the
    // stored transparency is read. EntrySetsTheWindowUpInOrder checks them apart.
    QStringList setupCalls() const
    {
        QStringList calls = controller.log;
        calls.removeIf([](const QString &call) { return call.startsWith(QStringLiteral("translucent")); });
        return calls;
    }
    WallpaperContent *content() const { return page->content(); }

    RecordingWindowController controller;
    ScriptedSlangSource slang;
    ManualScheduler scheduler;
    QList<Word> words;
    bool holdWords = false;
    std::shared_ptr<QPromise<QList<WordText>>> held;
    bool holdById = false;
    QList<qint64> askedById;
    QList<std::pair<std::shared_ptr<QPromise<std::optional<Word>>>, std::optional<Word>>> heldById;
    // A QPointer turns null once the page is deleted, which the leaving tests wait on after
    // flushing deferred deletes.
    QPointer<WallpaperModePage> page;
};

// The window is read in full before anything is written. The window size sent is the card plus 40
// on each side, as the default 350 × 420 card becomes "size 390x460".
TEST_F(WallpaperModePageTest, EntrySetsTheWindowUpInOrder)
{
    start();
    EXPECT_EQ(setupCalls(),
              QStringList({"init", "size?", "position?", "title?", "minimum?", "frameless?", "frameless 1", "title ''",
                           "size 390x460", "minimum 320x360", "center"}));
    EXPECT_TRUE(controller.log.contains(QStringLiteral("translucent 1")));
    EXPECT_EQ(page->state().cardWidth, 350);
    EXPECT_EQ(page->state().cardOpacity, 0.4);
    EXPECT_EQ(page->state().contentMode, WallpaperMode::words);
}

// A refused step ends the chain. The refused "frameless 1" is the last logged call, and no title,
// size, minimum or center follows.
TEST_F(WallpaperModePageTest, AFailingEntryStepSkipsTheRest)
{
    controller.failing = QStringLiteral("frameless 1");
    start();
    EXPECT_EQ(setupCalls(),
              QStringList({"init", "size?", "position?", "title?", "minimum?", "frameless?", "frameless 1"}));
}

// The restore writes back the values read at entry, in this order, once translucency and
// always-on-top are turned off.
TEST_F(WallpaperModePageTest, LeavingPutsTheWholeWindowBack)
{
    start();
    controller.log.clear();
    click(QStringLiteral("wallpaperCloseButton"));
    // Deferred deletes are flushed by hand, because the page is deleted later and `page` only
    // nulls after that.
    ASSERT_TRUE(waitUntil([this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page.isNull();
    }));
    EXPECT_EQ(controller.log,
              QStringList({"translucent 0", "onTop 0", "size 900x700", "position 40,30", "frameless 0",
                           QStringLiteral("title '岚序单词'"), "minimum 400x500"}));
}

// The app's notice that waits for the learner does not follow into the card
// (it would lie over ‹ ✓ × ›): it waits while the card is shown and comes
// back when the learner leaves. The card's own notices still show.
TEST_F(WallpaperModePageTest, ANoticeThatStaysWaitsUntilTheCardIsLeft)
{
    // A page is opened beneath first, so the app's notice belongs to the window before the card is
    // pushed over it.
    auto *home = new QWidget;
    open(home, false);
    const QString staying = QStringLiteral("系统钥匙串不可用：登录状态仅本次运行有效，下次启动需重新登录");
    snacks->show({staying, SnackBarHost::defaultDurationMs, QStringLiteral("知道了"), {}});
    ASSERT_EQ(snacks->currentText(), staying);

    WallpaperModePage::Options options;
    options.window = &controller;
    options.slang = &slang;
    options.scheduler = &scheduler;
    options.seed = 5;
    options.supportDir = QDir(env.root()).filePath(QStringLiteral("support"));
    // One light word with no definition, and an empty row from wordById, are enough to bring the
    // card up.
    options.allWords = [] { return QtFuture::makeReadyFuture(QList<WordText>{{1, QStringLiteral("w1"), {}}}); };
    options.wordById = [](qint64) { return QtFuture::makeReadyFuture(std::optional<Word>()); };
    page = new WallpaperModePage(options);
    navigator->push(page);
    settle();
    // Pushing the card takes the showing notice off the screen and puts it back at the head of the
    // queue.
    EXPECT_FALSE(snacks->isShowing());
    EXPECT_EQ(snacks->queuedTexts(), QStringList{staying});
    // Another notice of the app waits too; one of the card shows.
    snacks->show(QStringLiteral("已同步"));
    EXPECT_FALSE(snacks->isShowing());
    // A notice addressed to the card itself still shows at once while the app's notices wait.
    SnackBarHost::showFor(page, QStringLiteral("打开图片失败：x"));
    EXPECT_EQ(snacks->currentText(), QStringLiteral("打开图片失败：x"));

    // After the card is gone, the waiting notice shows again and the later app notice stays queued
    // behind it.
    navigator->back();
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page.isNull() && snacks->currentText() == staying;
    }));
    EXPECT_EQ(snacks->queuedTexts(), QStringList{QStringLiteral("已同步")});
}

TEST_F(WallpaperModePageTest, GoingAwayWithoutTheCloseControlRestoresToo)
{
    start();
    controller.log.clear();
    navigator->back();
    ASSERT_TRUE(waitUntil([this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Leaving by navigation gives the same seven restore calls as the close control. The wait
        // counts them because they arrive after deletion.
        return page.isNull() && controller.log.size() == 7;
    }));
    EXPECT_EQ(controller.log.first(), QStringLiteral("translucent 0"));
    EXPECT_TRUE(controller.log.contains(QStringLiteral("size 900x700")));
}

TEST_F(WallpaperModePageTest, ClosingBeforeTheSizeWasReadRestoresNeitherSizeNorPosition)
{
    // Entry stops at the failed size read, so nothing was recorded to restore size or position to.
    // Leaving therefore writes only translucency and always-on-top.
    controller.failing = QStringLiteral("size?");
    start();
    controller.log.clear();
    click(QStringLiteral("wallpaperCloseButton"));
    ASSERT_TRUE(waitUntil([this] { return !controller.log.isEmpty() && controller.log.last() == "onTop 0"; }));
    // Settles after "onTop 0" to show that no further restore calls follow late.
    settle();
    EXPECT_EQ(controller.log, QStringList({"translucent 0", "onTop 0"}));
}

// Width is clamped to 280..600 and height to 320..700. Each window size sent is the clamped card
// plus 40: a 600 × 700 card gives 640x740, and 280 × 320 gives 320x360.
TEST_F(WallpaperModePageTest, ResizeStepsClampAndSendTheWindowSize)
{
    start();
    controller.log.clear();
    page->resizeCardBy(1000, 1000);
    EXPECT_EQ(page->state().cardSize(), QSizeF(600, 700));
    page->resizeCardBy(-2000, -2000);
    EXPECT_EQ(page->state().cardSize(), QSizeF(280, 320));
    EXPECT_EQ(controller.log, QStringList({"size 640x740", "size 320x360"}));
}

TEST_F(WallpaperModePageTest, PinTogglesAlwaysOnTop)
{
    start();
    controller.log.clear();
    // Pinning sets the state, relabels the chip and sends onTop 1. A second click sends onTop 0.
    click(QStringLiteral("wallpaperPinChip"));
    EXPECT_TRUE(page->state().isPinned);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("wallpaperPinChip"))->text(), QStringLiteral("置顶"));
    click(QStringLiteral("wallpaperPinChip"));
    EXPECT_EQ(controller.log, QStringList({"onTop 1", "onTop 0"}));
}

TEST_F(WallpaperModePageTest, NextAndPreviousWrapAndTheCounterPassesFifty)
{
    start();
    ASSERT_FALSE(content()->isLoading());
    const QString first = content()->currentWord()->word;
    // Going back from the first of three words wraps to index 2. Going forward from there returns
    // to the first word.
    content()->prevItem();
    EXPECT_EQ(content()->index(), 2);
    content()->nextItem();
    EXPECT_EQ(content()->currentWord()->word, first);
    // The counter's 50 is no cap: 51 answers read "51/50".
    for (int i = 0; i < 51; ++i)
        content()->markKnown();
    EXPECT_EQ(text(QStringLiteral("wallpaperCounter")), QStringLiteral("51/50"));
}

TEST_F(WallpaperModePageTest, UnknownAddsTheWordToReviewAndKnownStoresNothing)
{
    // A real database row is made for the word, so the review record has something to point at.
    // The word list holds only this word.
    execute(QStringLiteral("INSERT INTO word (word, definition, book_id, created_at) VALUES ('tea', '茶', 'b', 0)"));
    const qint64 teaId = scalar(QStringLiteral("SELECT id FROM word WHERE word = 'tea'")).toLongLong();
    Word tea = word(teaId, QStringLiteral("tea"));
    words = {tea};
    start();
    content()->markKnown();
    // finishDatabaseWork() lets any write from "known" land before counting, so the zero count is
    // not just an unfinished write.
    finishDatabaseWork();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM review_item")).toInt(), 0);
    content()->markUnknown();
    // The card moves on at once; the record follows on the database worker.
    EXPECT_EQ(content()->answeredCount(), 2);
    // The review record is due now: no earlier than a minute ago and no later than the check.
    ASSERT_TRUE(waitUntil([this, teaId] { return flag(teaId, QStringLiteral("is_remembered")); }));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM review_item WHERE word_id = ?"), {teaId}).toInt(), 1);
    const qint64 due = scalar(QStringLiteral("SELECT next_review_date FROM review_item")).toLongLong();
    EXPECT_LE(due, QDateTime::currentSecsSinceEpoch());
    EXPECT_GT(due, QDateTime::currentSecsSinceEpoch() - 60);
    // The later database write does not change the answered count a second time.
    EXPECT_EQ(content()->answeredCount(), 2);
}

TEST_F(WallpaperModePageTest, TheShownCardReadsItsWholeWordById)
{
    // Only the full rows carry phonetics and examples. The light records from allWords have just
    // id, word and definition.
    words[0].usPhonetic = QStringLiteral("/wʌn/");
    words[0].example = QStringLiteral("One of them stayed.");
    words[1].ukPhonetic = QStringLiteral("/tuː/");
    words[2].phonetic = QStringLiteral("/θriː/");
    words[2].example = QStringLiteral("Three is a crowd.");
    holdById = true;
    start();
    ASSERT_FALSE(content()->isLoading());
    // Exactly one row request is made, for the shown word alone, while its answer is held.
    ASSERT_EQ(heldById.size(), 1);
    const qint64 shown = *content()->currentWord()->id;
    EXPECT_EQ(askedById, QList<qint64>({shown}));
    // The light texts show at once; the phonetic and the example wait for the row.
    EXPECT_FALSE(content()->currentWordIsWhole());
    EXPECT_EQ(text(QStringLiteral("wallpaperTitle")), content()->currentWord()->word);
    EXPECT_EQ(text(QStringLiteral("wallpaperMeaning")), QStringLiteral("释义 ") + content()->currentWord()->word);
    EXPECT_FALSE(find(QStringLiteral("wallpaperNote"))->isVisible());

    // Moving on before the row arrives: the older answer is dropped.
    content()->nextItem();
    ASSERT_EQ(heldById.size(), 2);
    const qint64 next = *content()->currentWord()->id;
    for (auto &[promise, found] : heldById) {
        promise->addResult(found);
        promise->finish();
    }
    settle();
    ASSERT_TRUE(content()->currentWordIsWhole());
    EXPECT_EQ(*content()->currentWord()->id, next);

    const struct
    {
        QString phonetic;
        QString example;
    } expected[] = {{QStringLiteral("/wʌn/"), QStringLiteral("One of them stayed.")},
                    {QStringLiteral("/tuː/"), QString()},
                    {QStringLiteral("/θriː/"), QStringLiteral("Three is a crowd.")}};
    // Ids run from 1 to 3, so next - 1 selects the expected row. The second word has no example,
    // so its note must stay hidden.
    const auto &want = expected[next - 1];
    EXPECT_EQ(text(QStringLiteral("wallpaperTitle")), QStringLiteral("w%1").arg(next));
    EXPECT_EQ(text(QStringLiteral("wallpaperPhonetic")), want.phonetic);
    EXPECT_EQ(find(QStringLiteral("wallpaperNote"))->isVisible(), !want.example.isEmpty());
    if (!want.example.isEmpty()) {
        EXPECT_EQ(text(QStringLiteral("wallpaperNote")), want.example);
    }
}

TEST_F(WallpaperModePageTest, UnknownBeforeTheWholeWordArrivedStillAddsItToReview)
{
    execute(QStringLiteral("INSERT INTO word (word, definition, book_id, created_at) VALUES ('tea', '茶', 'b', 0)"));
    const qint64 teaId = scalar(QStringLiteral("SELECT id FROM word WHERE word = 'tea'")).toLongLong();
    words = {word(teaId, QStringLiteral("tea"))};
    holdById = true;
    start();
    ASSERT_FALSE(content()->currentWordIsWhole());
    // Sending the word to review must not wait for the card's held row.
    content()->markUnknown();
    // Asked for the card's row, for the word sent to review, and for the row
    // again as the list of one wraps round.
    ASSERT_EQ(askedById.count(teaId), 3);
    for (auto &[promise, found] : heldById) {
        promise->addResult(found);
        promise->finish();
    }
    ASSERT_TRUE(waitUntil([this, teaId] { return flag(teaId, QStringLiteral("is_remembered")); }));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM review_item WHERE word_id = ?"), {teaId}).toInt(), 1);
}

// Changing the mode reloads the content. The mute and the answered count start again, and the
// slang row from SetUp is shown after settling.
TEST_F(WallpaperModePageTest, MuteAndTheModeChipReload)
{
    start();
    click(QStringLiteral("wallpaperMuteButton"));
    EXPECT_TRUE(content()->isMuted());
    content()->markKnown();
    click(QStringLiteral("wallpaperModeChip"));
    EXPECT_EQ(page->state().contentMode, WallpaperMode::slang);
    EXPECT_FALSE(content()->isMuted());
    EXPECT_EQ(content()->answeredCount(), 0);
    settle();
    ASSERT_TRUE(content()->currentSlang().has_value());
    EXPECT_EQ(content()->currentSlang()->phrase, QStringLiteral("break a leg"));
    EXPECT_EQ(text(QStringLiteral("wallpaperModeChip")), QStringLiteral("俚语"));
}

TEST_F(WallpaperModePageTest, TheCloseControlStaysWhileLoadingAndWhenEmpty)
{
    // The word list is held, so the page stays in its loading state while the close and settings
    // controls are checked.
    holdWords = true;
    start();
    EXPECT_TRUE(content()->isLoading());
    EXPECT_TRUE(find(QStringLiteral("wallpaperCloseButton"))->isVisible());
    EXPECT_TRUE(find(QStringLiteral("wallpaperSettingsButton"))->isVisible());
    // An empty list ends the loading and shows the empty text, with the close control still
    // reachable.
    held->addResult(QList<WordText>());
    held->finish();
    settle();
    EXPECT_FALSE(content()->isLoading());
    EXPECT_EQ(text(QStringLiteral("wallpaperEmpty")), QStringLiteral("暂无单词"));
    EXPECT_TRUE(find(QStringLiteral("wallpaperCloseButton"))->isVisible());
}

TEST_F(WallpaperModePageTest, PaneStoresDimTransparencyAndPicture)
{
    start();
    FakeDialogProvider dialogs;
    const QString picture = QDir(env.root()).filePath(QStringLiteral("photo.JPG"));
    // The picture is saved with an upper-case extension. The copy in the support directory is
    // named with the lower-case "jpg".
    QImage(8, 8, QImage::Format_RGB32).save(picture, "JPG");
    click(QStringLiteral("wallpaperSettingsButton"));
    ASSERT_NE(page->settingsPane(), nullptr);
    EXPECT_EQ(text(QStringLiteral("pickBackgroundButton")), QStringLiteral("导入图片"));
    EXPECT_FALSE(find(QStringLiteral("clearBackgroundButton"))->isVisible());

    dialogs.answerOpenFile(picture);
    click(QStringLiteral("pickBackgroundButton"));
    ASSERT_TRUE(waitUntil([this] { return page->state().bgImagePath.has_value(); }));
    ASSERT_EQ(dialogs.openFileRequests.size(), 1);
    EXPECT_EQ(dialogs.openFileRequests.first().filters.first().label, QStringLiteral("图片"));
    const QString copy = QDir(QDir(env.root()).filePath(QStringLiteral("support")))
                             .filePath(QStringLiteral("wallpaper_bg.jpg"));
    EXPECT_EQ(page->state().bgImagePath, copy);
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(Preferences::instance().get(PrefKeys::wallpaperBgPath), copy);
    EXPECT_EQ(text(QStringLiteral("pickBackgroundButton")), QStringLiteral("换一张"));
    // With nothing stored, the dim starts at 30 %.
    EXPECT_EQ(text(QStringLiteral("dimLabel")), QStringLiteral("压暗 30%"));

    // A slider value of 5 gives a dim of 0.5, so each step is a tenth. The state, the stored
    // preference and the label all follow.
    find<QSlider>(QStringLiteral("dimSlider"))->setValue(5);
    EXPECT_DOUBLE_EQ(page->state().bgDim, 0.5);
    EXPECT_DOUBLE_EQ(Preferences::instance().get(PrefKeys::wallpaperBgDim), 0.5);
    EXPECT_EQ(text(QStringLiteral("dimLabel")), QStringLiteral("压暗 50%"));

    // Transparency starts on, so one click turns it off and stores false.
    click(QStringLiteral("transparencyButton"));
    EXPECT_FALSE(Preferences::instance().get(PrefKeys::wallpaperTransparent));
    EXPECT_EQ(text(QStringLiteral("transparencyButton")), QStringLiteral("关"));

    // Clearing removes the stored key and the copied file, while the picture the learner picked
    // stays where it was.
    click(QStringLiteral("clearBackgroundButton"));
    EXPECT_FALSE(page->state().bgImagePath.has_value());
    EXPECT_FALSE(Preferences::instance().contains(PrefKeys::wallpaperBgPath));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(QFile::exists(picture));
}

// A file that is no picture the app can show is refused with its cause: the
// picture shown so far stays, stored and on disk, and nothing is copied.
TEST_F(WallpaperModePageTest, AFileThatIsNoPictureIsRefusedWithItsCause)
{
    start();
    FakeDialogProvider dialogs;
    const QDir root(env.root());
    const QString first = root.filePath(QStringLiteral("first.png"));
    QImage green(16, 16, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(first, "PNG"));
    click(QStringLiteral("wallpaperSettingsButton"));
    dialogs.answerOpenFile(first);
    click(QStringLiteral("pickBackgroundButton"));
    ASSERT_TRUE(waitUntil([this] { return page->state().bgImagePath.has_value(); }));
    // A PNG is copied under the same base name with its own extension. Its bytes are kept to prove
    // that later refusals leave the copy untouched.
    const QString copy = QDir(root.filePath(QStringLiteral("support"))).filePath(QStringLiteral("wallpaper_bg.png"));
    ASSERT_EQ(page->state().bgImagePath, copy);
    QFile kept(copy);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray keptBytes = kept.readAll();
    kept.close();

    QByteArray noise;
    {
        // Varied pixels make the encoded file long enough that cutting it in half leaves an
        // incomplete image.
        QImage picture(64, 64, QImage::Format_RGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                picture.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 53) % 256));
        QBuffer buffer(&noise);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString cause;
    } cases[] = {
        {"empty.png", QByteArray(), QStringLiteral("文件是空的（0 字节）")},
        {"notes.png", QByteArray("these are notes, not a picture\n"), QStringLiteral("这不是能识别的图片文件")},
        {"cut.png", noise.left(noise.size() / 2), QStringLiteral("图片文件不完整或已损坏")},
        {"bomb.png", pngClaiming(30000, 30000), QStringLiteral("图片太大（30000×30000 像素）")},
        {"bomb-alpha.png", pngClaiming(30000, 30000, true), QStringLiteral("图片太大（30000×30000 像素）")},
    };
    for (const auto &c : cases) {
        const QString path = root.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        // Counting the notices shown before each pick lets the wait notice the new refusal, even
        // when it repeats an earlier text.
        const qsizetype shown = snackHistory.size();
        dialogs.answerOpenFile(path);
        click(QStringLiteral("pickBackgroundButton"));
        ASSERT_TRUE(waitUntil([&] { return snackHistory.size() > shown; })) << c.name;
        EXPECT_EQ(snackHistory.last(), QStringLiteral("无法使用这张图片：") + c.cause) << c.name;
        EXPECT_EQ(page->state().bgImagePath, copy) << c.name;
        EXPECT_EQ(Preferences::instance().get(PrefKeys::wallpaperBgPath), copy) << c.name;
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), keptBytes) << c.name;
        kept.close();
        EXPECT_EQ(text(QStringLiteral("pickBackgroundButton")), QStringLiteral("换一张"));
    }
    // No refused file left a copy beside the kept picture.
    EXPECT_EQ(QDir(root.filePath(QStringLiteral("support"))).entryList({QStringLiteral("wallpaper_bg*")}, QDir::Files),
              QStringList{QStringLiteral("wallpaper_bg.png")});
}

TEST_F(WallpaperModePageTest, TheWheelOverAnUnfocusedSliderIsLeftToThePane)
{
    start();
    click(QStringLiteral("wallpaperSettingsButton"));
    ASSERT_NE(page->settingsPane(), nullptr);
    // Each slider is set to its middle first, so a turn either way would change its value.
    for (const QString &name : {QStringLiteral("radiusSlider"), QStringLiteral("widthSlider")}) {
        auto *slider = find<QSlider>(name);
        ASSERT_NE(slider, nullptr);
        slider->setValue(slider->maximum() / 2);
        const int before = slider->value();
        const QPointF at(slider->width() / 2.0, slider->height() / 2.0);
        const auto turn = [&] {
            // One notch turned downward, sent straight to the slider. Its acceptance tells whether
            // the slider or its parent gets the event.
            QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(slider, &wheel);
            return wheel.isAccepted();
        };
        // Passing over it: the value stays, and the turn goes on to the pane.
        ASSERT_FALSE(slider->hasFocus());
        EXPECT_FALSE(turn()) << name.toStdString();
        EXPECT_EQ(slider->value(), before) << name.toStdString();
        EXPECT_FALSE(slider->hasFocus());

        // Chosen first, it takes the wheel.
        slider->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return slider->hasFocus(); }));
        turn();
        EXPECT_NE(slider->value(), before) << name.toStdString();
        slider->clearFocus();
    }
}

TEST_F(WallpaperModePageTest, ThemeSwitchResetsTheColours)
{
    start();
    // After a chosen card colour the text turns black. Each theme toggle then puts back both the
    // card colour and the text colour of the new theme.
    page->updateColor(QColor::fromRgba(0xFFBBDEFB));
    EXPECT_EQ(page->state().textColor, QColor(Qt::black));
    page->toggleThemeMode();
    EXPECT_EQ(page->state().cardColor.rgba(), 0xFF1C1B1Fu);
    EXPECT_EQ(page->state().textColor, QColor(Qt::white));
    page->toggleThemeMode();
    EXPECT_EQ(page->state().cardColor.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(page->state().textColor, QColor(Qt::black));
}

TEST_F(WallpaperModePageTest, DraggingAHandleResizesWithinTheLimits)
{
    start();
    auto *card = static_cast<WallpaperCard *>(page->card());
    // Presses at the handle's centre, sends one move by `by` with the left button held, and
    // releases there. The card size comes from that single move.
    const auto drag = [card](const QString &name, QPoint by) {
        auto *handle = card->findChild<WallpaperResizeHandle *>(name);
        ASSERT_NE(handle, nullptr) << name.toStdString();
        const QPoint from = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + by), handle->mapToGlobal(QPointF(from + by)), Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from + by);
    };
    // The left handle takes only the horizontal part: the width grows by 30 to 380 and the 50 down
    // is ignored. The top handle then adds 20 to the height, giving 440.
    drag(QStringLiteral("resizeHandle_left"), QPoint(-30, 50));
    EXPECT_EQ(page->state().cardSize(), QSizeF(380, 420));
    drag(QStringLiteral("resizeHandle_top"), QPoint(0, -20));
    EXPECT_EQ(page->state().cardSize(), QSizeF(380, 440));
    // A huge drag clamps to the largest card, and the window follows at 640x740. Dragging the
    // top-left corner inward by the same amount clamps to the smallest.
    drag(QStringLiteral("resizeHandle_bottomRight"), QPoint(2000, 2000));
    EXPECT_EQ(page->state().cardSize(), QSizeF(600, 700));
    EXPECT_TRUE(controller.log.contains(QStringLiteral("size 640x740")));
    drag(QStringLiteral("resizeHandle_topLeft"), QPoint(2000, 2000));
    EXPECT_EQ(page->state().cardSize(), QSizeF(280, 320));
    EXPECT_EQ(card->findChild<WallpaperResizeHandle *>(QStringLiteral("resizeHandle_right"))->cursor().shape(),
              Qt::SizeHorCursor);
}

TEST_F(WallpaperModePageTest, StoredSettingsWithAMissingFileAndAWrongType)
{
    // The stored picture path names a file that does not exist, and transparency is stored off.
    Preferences::instance().set(PrefKeys::wallpaperBgPath, QDir(env.root()).filePath(QStringLiteral("gone.png")));
    Preferences::instance().set(PrefKeys::wallpaperTransparent, false);
    {
        // A text is written where a number belongs, straight into the settings file. The file is
        // then reopened, so the preferences read the wrong type.
        QSettings raw(Preferences::instance().path(), QSettings::IniFormat);
        raw.setValue(PrefKeys::wallpaperBgDim.name, QStringLiteral("dark"));
    }
    Preferences::open(Preferences::instance().path());
    start();
    // The missing file is not shown and the bad dim falls back to 0.3. The stored path is not
    // removed.
    EXPECT_FALSE(page->state().bgImagePath.has_value());
    EXPECT_DOUBLE_EQ(page->state().bgDim, 0.3);
    EXPECT_FALSE(page->state().isTransparent);
    // The effect follows the stored switch once it has been read.
    EXPECT_EQ(controller.log.filter(QStringLiteral("translucent")).last(), QStringLiteral("translucent 0"));
    EXPECT_TRUE(Preferences::instance().contains(PrefKeys::wallpaperBgPath));
}

TEST_F(WallpaperModePageTest, AFailedSlangLoadEndsInTheEmptyTextWithTheCloseControl)
{
    // With the slang library failing to start, switching mode ends loading with the slang empty
    // text, not a lasting spinner.
    slang.failInitialize = true;
    start();
    click(QStringLiteral("wallpaperModeChip"));
    settle();
    EXPECT_FALSE(content()->isLoading());
    EXPECT_EQ(text(QStringLiteral("wallpaperEmpty")), QStringLiteral("暂无美剧俚语数据"));
    EXPECT_TRUE(find(QStringLiteral("wallpaperCloseButton"))->isVisible());
}

TEST_F(WallpaperModePageTest, SpeakingASlangSaysTheMeaningAfterThePause)
{
    start();
    click(QStringLiteral("wallpaperModeChip"));
    settle();
    ASSERT_TRUE(content()->currentSlang().has_value());
    // Muting right after speaking does not cut off what was started. After the phrase ends, firing
    // 1200 runs the pending pause and the meaning is played.
    content()->speakContent();
    content()->toggleMute();
    ASSERT_TRUE(waitUntil([this] { return m_player->played.size() == 1; }));
    m_player->finishPlayback();
    // Muting during the pause does not stop the meaning.
    ASSERT_TRUE(scheduler.fire(1200));
    ASSERT_TRUE(waitUntil([this] { return m_player->played.size() == 2; }));
    EXPECT_TRUE(m_player->played.last().toString(QUrl::FullyDecoded).contains(content()->currentSlang()->meaning));
    // Muted, nothing more is said.
    m_player->finishPlayback();
    // While muted, speaking schedules nothing: fire returns false and no third playback follows.
    content()->speakContent();
    EXPECT_FALSE(scheduler.fire(1200));
    settle();
    EXPECT_EQ(m_player->played.size(), 2);
}

} // namespace

// The card starts in the app's theme, and every text on it reads on the
// colour its see-through face shows: in both themes, and with a card colour
// of the other theme's kind (white texts on a dark red at 40 % over a light
// window once read 2 : 1, black on a white card over a dark one no better).
TEST_F(WallpaperModePageTest, TheCardStartsInTheAppsThemeAndItsTextsRead)
{
    struct Case
    {
        Brightness app;
        std::optional<QRgb> cardColor;
    };
    // Each theme on its own, then each with a card colour set by hand.
    const Case cases[] = {
        {Brightness::Light, std::nullopt},
        {Brightness::Dark, std::nullopt},
        {Brightness::Light, 0xFFB71C1Cu},
        {Brightness::Dark, 0xFFFFFFFFu},
    };
    for (const Case &c : cases) {
        const bool dark = c.app == Brightness::Dark;
        SCOPED_TRACE(std::string(dark ? "dark" : "light") + " " + (c.cardColor ? "chosen colour" : "start"));
        // The theme is applied before start(), so the card takes its starting colours from it.
        AppTheme::apply(*qApp, c.app, QStringLiteral("system"));
        start();
        EXPECT_EQ(page->state().themeMode, dark ? QStringLiteral("dark") : QStringLiteral("light"));
        EXPECT_EQ(page->state().cardColor.rgba(), dark ? WallpaperLook::darkCardColor : 0xFFFFFFFFu);
        if (c.cardColor)
            page->updateColor(QColor::fromRgba(*c.cardColor));
        ASSERT_TRUE(waitUntil([this] { return content() && content()->currentWord().has_value(); }));
        settle();
        // A grab of the whole window, so the check sees the card as blended over what lies behind
        // it.
        const QImage shot = page->window()->grab().toImage();
        const QStringList faults = LookChecks::lowContrastTexts(page->card(), shot);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
        // Each case closes the page and settles, so the next start() begins from a restored
        // window. The light theme is put back after the loop for the other tests.
        page->onClose();
        settle();
    }
    AppTheme::apply(*qApp, Brightness::Light, QStringLiteral("system"));
}

// See-through without a compositor: the window system shows the unpainted
// pixels black, so the card's face is its colour over black, and every text
// on it must read there, in both themes.
TEST_F(WallpaperModePageTest, SeeThroughWithoutACompositorChoosesItsTextsAgainstBlack)
{
    // Without a compositor, the page stays see-through, and its texts must then be chosen against
    // black.
    controller.blends = false;
    for (const Brightness app : {Brightness::Light, Brightness::Dark}) {
        SCOPED_TRACE(app == Brightness::Dark ? "dark" : "light");
        AppTheme::apply(*qApp, app, QStringLiteral("system"));
        start();
        ASSERT_TRUE(page->state().isTransparent);
        ASSERT_TRUE(waitUntil([this] { return content() && content()->currentWord().has_value(); }));
        settle();
        // What is on screen: the page's own painting over black.
        QImage shot(page->window()->size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::black);
        page->render(&shot, page->mapTo(page->window(), QPoint(0, 0)), QRegion(), QWidget::DrawChildren);
        const QStringList faults = LookChecks::lowContrastTexts(page->card(), shot);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
        page->onClose();
        settle();
    }
    AppTheme::apply(*qApp, Brightness::Light, QStringLiteral("system"));
}

// At its smallest (320 × 360) the card's header still holds everything apart:
// "置顶" clear of the settings control, the counter clear of the mode chip.
TEST_F(WallpaperModePageTest, TheSmallestCardKeepsItsHeaderApart)
{
    start();
    // The card is shrunk to its smallest and the window is sized to match. Pinning is turned on so
    // the chip shows its longer label.
    page->resizeCardBy(-2000, -2000);
    page->window()->resize(320, 360);
    click(QStringLiteral("wallpaperPinChip"));
    ASSERT_TRUE(page->state().isPinned);
    settle();
    const QStringList overlaps = LookChecks::overlappingControls(page->card());
    EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join(QStringLiteral("\n")).toStdString();
    const QStringList cut = LookChecks::clippedLabels(page->card());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n")).toStdString();
    const auto *counter = find<QLabel>(QStringLiteral("wallpaperCounter"));
    const auto *chip = find<QPushButton>(QStringLiteral("wallpaperModeChip"));
    const int counterEnd = counter->mapTo(page, QPoint(counter->width(), 0)).x();
    // At least 6 pixels must lie between the right end of the counter and the left edge of the
    // mode chip, both measured in page coordinates.
    EXPECT_GE(chip->mapTo(page, QPoint(0, 0)).x() - counterEnd, 6) << "0/50 touches the mode chip";
}

// Every slider of the pane shows its value beside its heading, as "圆角" and "压暗" do.
TEST_F(WallpaperModePageTest, ThePaneShowsEverySlidersValue)
{
    start();
    click(QStringLiteral("wallpaperSettingsButton"));
    ASSERT_NE(page->settingsPane(), nullptr);
    // Each value label is built from the state the same way the page shows it: opacity as a
    // rounded percentage, width and height as rounded pixels.
    EXPECT_EQ(text(QStringLiteral("opacityText")), QStringLiteral("%1%").arg(qRound(page->state().cardOpacity * 100)));
    EXPECT_EQ(text(QStringLiteral("widthText")), QStringLiteral("%1px").arg(qRound(page->state().cardWidth)));
    EXPECT_EQ(text(QStringLiteral("heightText")), QStringLiteral("%1px").arg(qRound(page->state().cardHeight)));
    // The width label follows a resize made outside the pane.
    page->resizeCardBy(40, 0);
    settle();
    EXPECT_EQ(text(QStringLiteral("widthText")), QStringLiteral("%1px").arg(qRound(page->state().cardWidth)));
}

// Closing the settings goes back to the word the learner left, with its count.
TEST_F(WallpaperModePageTest, ClosingTheSettingsKeepsTheWordAndTheCount)
{
    start();
    ASSERT_FALSE(content()->isLoading());
    // One answer moves the card on and sets the counter to 1/50. Opening and closing the settings
    // must keep both.
    content()->markKnown();
    settle();
    const QString shown = text(QStringLiteral("wallpaperTitle"));
    ASSERT_EQ(text(QStringLiteral("wallpaperCounter")), QStringLiteral("1/50"));
    click(QStringLiteral("wallpaperSettingsButton"));
    ASSERT_NE(page->settingsPane(), nullptr);
    click(QStringLiteral("settingsCloseButton"));
    settle();
    ASSERT_EQ(page->settingsPane(), nullptr);
    EXPECT_EQ(text(QStringLiteral("wallpaperTitle")), shown);
    EXPECT_EQ(text(QStringLiteral("wallpaperCounter")), QStringLiteral("1/50"));
}

// On the smallest card the settings scroll under their title and its ✕, which stay in view.
TEST_F(WallpaperModePageTest, TheSettingsTitleStaysWhileTheSettingsScroll)
{
    start();
    page->resizeCardBy(-2000, -2000);
    page->window()->resize(320, 360);
    click(QStringLiteral("wallpaperSettingsButton"));
    settle();
    auto *scroll = find<QScrollArea>(QStringLiteral("wallpaperSettingsScroll"));
    // The smallest card must be too short for all the settings, or scrolling to the end would
    // prove nothing.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the smallest card shows every setting at once";
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle();
    // After scrolling to the end, the title and its close control are still fully visible inside
    // the window.
    for (const QString &name : {QStringLiteral("settingsTitle"), QStringLiteral("settingsCloseButton")}) {
        const QStringList hidden = LookChecks::partlyHidden(find(name));
        EXPECT_TRUE(hidden.isEmpty()) << hidden.join(u'\n').toStdString();
        EXPECT_FALSE(LookChecks::visibleRectInWindow(find(name)).isEmpty()) << name.toStdString();
    }
}

// The word grows with its card: on the largest it is drawn larger, and it
// stands in the card's middle rather than at its top.
TEST_F(WallpaperModePageTest, TheWordGrowsWithItsCard)
{
    start();
    page->resizeCardBy(-2000, -2000);
    page->window()->resize(320, 360);
    settle();
    auto *title = find<QLabel>(QStringLiteral("wallpaperTitle"));
    // The rendered pixel size is measured on the smallest card and again on the largest. The
    // largest must be at least half as large again.
    const int small = QFontInfo(title->font()).pixelSize();
    page->resizeCardBy(2000, 2000);
    page->window()->resize(700, 800);
    settle();
    const int large = QFontInfo(title->font()).pixelSize();
    EXPECT_GE(large, small * 3 / 2) << small << " px on the smallest card, " << large << " px on the largest";
    const QWidget *card = page->card();
    const int titleTop = title->mapTo(card, QPoint(0, 0)).y();
    // The word's top must lie below a sixth of the card's height, so it sits toward the middle
    // rather than at the top.
    EXPECT_GT(titleTop, card->height() / 6) << "the word sits at the card's top";
}
