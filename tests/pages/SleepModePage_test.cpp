/*
 * Tests the sleep-mode page inside PageWindowTest's window. The fixture builds the page with a
 * fake slang source, a manual scheduler and word-source callbacks that answer with ready futures
 * from its own books and lists fields, so each test fills those fields before calling start().
 * start() waits for the book list to arrive, and settle() drains posted events and every due
 * scheduler firing. Tests then click widgets by object name and check labels, selection, preview
 * rows, playback state and what the fake player recorded. A parameterised suite checks how one
 * preview row splits its width between word and definition, and the last test reads screen pixels
 * of the playing view.
 */
#include "pages/SleepModePage.h"

#include "PageWindow.h"
#include "pages/sleepmode/SleepParts.h"
#include "pages/sleepmode/SleepPlayingView.h"
#include "providers/sleepmode/SleepPlayback.h"
#include "services/MediaModule.h"
#include "support/FakeSlangSource.h"
#include "support/ManualScheduler.h"
#include "support/ParamName.h"
#include "widgets/ToggleSwitch.h"

#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <stdexcept>

namespace {

// Sets only id, word and definition; every other Word field keeps its default.
Word word(qint64 id, const QString &text, const QString &definition)
{
    Word w;
    w.id = id;
    w.word = text;
    w.definition = definition;
    return w;
}

// Shares one page per test through start(); tests that need a different word source build their
// options by hand instead.
class SleepModePageTest : public PageWindowTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, and only then are the slang rows added to the fake source.
        PageWindowTest::SetUp();
        const QString show = QStringLiteral("Friends");
        // One show with two episodes of season 1 and one row each, so selecting every episode in
        // slang mode gives a two-item preview.
        slang.library[show][1][1] = {FakeSlangSource::row(show, 1, 1, QStringLiteral("break a leg"))};
        slang.library[show][1][2] = {FakeSlangSource::row(show, 1, 2, QStringLiteral("hang out"))};
    }

    // The word-source lambdas capture this and read books and lists when called, not when built,
    // so a test can change them before start() or before a later reload and the page sees the
    // change.
    void start()
    {
        SleepModePage::Options options;
        options.scheduler = &scheduler;
        options.slang = &slang;
        options.seed = 3;
        SleepLibrary::WordSource source;
        source.availableBooks = [this] { return QtFuture::makeReadyFuture(books); };
        source.wordsOf = [this](const QString &key) { return QtFuture::makeReadyFuture(lists.value(key)); };
        options.words = source;
        page = new SleepModePage(options);
        open(page);
        // The loads start after the first frame.
        ASSERT_TRUE(waitUntil([this] { return !page->library().books().isEmpty(); }));
        settle();
    }
    // Twenty rounds, each processing events and then repeating fire(30) while it reports true,
    // with events processed after every firing, so work that an event handler schedules still runs
    // before the test checks anything.
    void settle()
    {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            while (scheduler.fire(30))
                QCoreApplication::processEvents();
        }
    }
    // Chip object names follow the shown patterns: "bookChip:<key>", "durationChip<minutes>",
    // "episodeChip:<n>".
    SleepChip *chip(const QString &name) { return find<SleepChip>(name); }
    // Returns the accessible names of every widget named "previewRow", in findChildren order;
    // tests expect them as "<n>. <word>".
    QStringList previewRows() const
    {
        QStringList rows;
        for (QWidget *row : window->findChildren<QWidget *>(QStringLiteral("previewRow")))
            rows.append(row->accessibleName());
        return rows;
    }
    // Empty when no snack is showing, so a check against the expected text fails instead of
    // passing on an old message.
    QString snackText() const { return snacks->isShowing() ? snacks->currentText() : QString(); }

    // Keys as the store lists them; "wordbook" never gets a chip of its own, and the page adds
    // "__new_words__" in front.
    QStringList books{QStringLiteral("wordbook"), QStringLiteral("__review__"), QStringLiteral("__mastered__"),
                      QStringLiteral("CET4_3"), QStringLiteral("proper_nouns")};
    QMap<QString, QList<Word>> lists;
    FakeSlangSource slang;
    ManualScheduler scheduler;
    // A QPointer, so the closing test can see the page deleted through isNull().
    QPointer<SleepModePage> page;
};

// With no words loaded, the page opens in words mode with the new-words chip selected, a zero-item
// preview, the 15-minute chip, and refuses to start.
TEST_F(SleepModePageTest, OpensOnWordsWithTheNewWordsChipAndAnEmptyPreview)
{
    start();
    EXPECT_TRUE(find<SleepModeButton>(QStringLiteral("wordsModeButton"))->isCurrent());
    EXPECT_FALSE(find<SleepModeButton>(QStringLiteral("slangModeButton"))->isCurrent());
    EXPECT_EQ(chip(QStringLiteral("bookChip:__new_words__"))->text(), QStringLiteral("生词本"));
    EXPECT_TRUE(chip(QStringLiteral("bookChip:__new_words__"))->isSelected());
    // The word book has one chip, and every book a name rather than its id.
    EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("bookChip:wordbook")), nullptr);
    EXPECT_EQ(chip(QStringLiteral("bookChip:CET4_3"))->text(), QStringLiteral("四级词库"));
    EXPECT_EQ(chip(QStringLiteral("bookChip:proper_nouns"))->text(), QStringLiteral("专有名词"));
    EXPECT_EQ(text(QStringLiteral("previewTitle")), QStringLiteral("播放列表预览 (0项)"));
    EXPECT_TRUE(find(QStringLiteral("previewEmpty"))->isVisible());
    EXPECT_EQ(text(QStringLiteral("previewEmpty")), QStringLiteral("暂无单词数据"));
    EXPECT_TRUE(chip(QStringLiteral("durationChip15"))->isSelected());

    // Starting with nothing to play only raises a snack; the page stays out of the playing state.
    click(QStringLiteral("startButton"));
    EXPECT_EQ(snackText(), QStringLiteral("暂无单词数据，请先导入词库"));
    EXPECT_FALSE(page->isPlaying());
}

TEST_F(SleepModePageTest, PreviewShowsTenNumberedRowsOfALongList)
{
    // Twenty-five words: the title counts all 25, yet only the first ten rows, numbered 1 to 10,
    // appear, in a list at most 200 pixels tall.
    for (int i = 1; i <= 25; ++i)
        lists[QStringLiteral("__new_words__")].append(
            word(i, QStringLiteral("word%1").arg(i), QStringLiteral("[n.] 释义%1").arg(i)));
    start();
    EXPECT_EQ(text(QStringLiteral("previewTitle")), QStringLiteral("播放列表预览 (25项)"));
    const QStringList rows = previewRows();
    ASSERT_EQ(rows.size(), 10);
    EXPECT_TRUE(rows.first().startsWith(QStringLiteral("1. word")));
    EXPECT_TRUE(rows.last().startsWith(QStringLiteral("10. word")));
    EXPECT_LE(find(QStringLiteral("previewList"))->height(), 200);
    EXPECT_FALSE(find(QStringLiteral("previewEmpty"))->isVisible());
}

// The select-all chip flips its label; clearing falls back to "__new_words__" alone, never to an
// empty selection.
TEST_F(SleepModePageTest, SelectAllChipSwitchesItsLabel)
{
    start();
    EXPECT_EQ(chip(QStringLiteral("selectAllBooks"))->text(), QStringLiteral("全选"));
    click(QStringLiteral("selectAllBooks"));
    for (const QString &key : page->library().books())
        EXPECT_TRUE(chip(QStringLiteral("bookChip:") + key)->isSelected()) << key.toStdString();
    EXPECT_EQ(chip(QStringLiteral("selectAllBooks"))->text(), QStringLiteral("取消全选"));
    click(QStringLiteral("selectAllBooks"));
    EXPECT_EQ(page->library().selectedBooks(), QStringList({"__new_words__"}));
    EXPECT_EQ(chip(QStringLiteral("selectAllBooks"))->text(), QStringLiteral("全选"));
}

// Reading the books fails with an exceptional future until the flag is set; the flag is a
// shared_ptr so the lambda's copy inside the options and the test change the same bool.
TEST_F(SleepModePageTest, BeforeTheBooksAreReadThereIsNoSelectAllChip)
{
    // The list of books cannot be read (yet): there is no chip to pick, so
    // no "全选"/"取消全选" either.
    auto readable = std::make_shared<bool>(false);
    SleepModePage::Options options;
    options.scheduler = &scheduler;
    options.slang = &slang;
    SleepLibrary::WordSource source;
    source.availableBooks = [this, readable] {
        return *readable ? QtFuture::makeReadyFuture(books)
                         : QtFuture::makeExceptionalFuture<QStringList>(
                             std::make_exception_ptr(std::runtime_error("database not open")));
    };
    source.wordsOf = [this](const QString &key) { return QtFuture::makeReadyFuture(lists.value(key)); };
    options.words = source;
    page = new SleepModePage(options);
    open(page);
    // The book list never arrives here, so the wait is on the empty-preview label instead.
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("previewEmpty"))->isVisible(); }));
    settle();
    ASSERT_TRUE(page->library().books().isEmpty());
    EXPECT_FALSE(chip(QStringLiteral("selectAllBooks"))->isVisible());

    // Once the books are read, the chip comes with them.
    *readable = true;
    // Calling loadBooks() directly asks the source again, and this time it answers with a ready
    // future.
    page->library().loadBooks();
    ASSERT_TRUE(waitUntil([this] { return !page->library().books().isEmpty(); }));
    settle();
    EXPECT_TRUE(chip(QStringLiteral("selectAllBooks"))->isVisible());
    EXPECT_EQ(chip(QStringLiteral("selectAllBooks"))->text(), QStringLiteral("全选"));
}

// Clicking the only selected book does not deselect it, so at least one book stays selected.
TEST_F(SleepModePageTest, TappingTheOnlySelectedChipKeepsIt)
{
    start();
    click(QStringLiteral("bookChip:__new_words__"));
    EXPECT_TRUE(chip(QStringLiteral("bookChip:__new_words__"))->isSelected());
}

// Turning endless on clears every duration chip; turning it off again reselects 15. Picking 60
// while endless is on turns endless off, and setupState() records 60.
TEST_F(SleepModePageTest, ADurationChipTurnsTheEndlessSwitchOff)
{
    start();
    click(QStringLiteral("endlessSwitch"));
    EXPECT_TRUE(find<ToggleSwitch>(QStringLiteral("endlessSwitch"))->isChecked());
    for (const int minutes : {5, 15, 30, 60})
        EXPECT_FALSE(chip(QStringLiteral("durationChip%1").arg(minutes))->isSelected());
    click(QStringLiteral("endlessSwitch"));
    EXPECT_TRUE(chip(QStringLiteral("durationChip15"))->isSelected());

    click(QStringLiteral("endlessSwitch"));
    click(QStringLiteral("durationChip60"));
    EXPECT_FALSE(find<ToggleSwitch>(QStringLiteral("endlessSwitch"))->isChecked());
    EXPECT_TRUE(chip(QStringLiteral("durationChip60"))->isSelected());
    EXPECT_FALSE(chip(QStringLiteral("durationChip15"))->isSelected());
    EXPECT_EQ(page->setupState().durationMinutes, 60);
}

// Slang mode selects the first show, season and episode by default, and its preview lists that
// episode's one row.
TEST_F(SleepModePageTest, SlangModeShowsTheShowSeasonAndEpisodes)
{
    start();
    click(QStringLiteral("slangModeButton"));
    EXPECT_TRUE(find<SleepModeButton>(QStringLiteral("slangModeButton"))->isCurrent());
    EXPECT_EQ(find<QComboBox>(QStringLiteral("showCombo"))->currentText(), QStringLiteral("Friends"));
    EXPECT_EQ(find<QComboBox>(QStringLiteral("seasonCombo"))->currentText(), QStringLiteral("第1季"));
    EXPECT_EQ(chip(QStringLiteral("episodeChip:1"))->text(), QStringLiteral("第1集"));
    EXPECT_TRUE(chip(QStringLiteral("episodeChip:1"))->isSelected());
    EXPECT_EQ(previewRows(), QStringList({"1. break a leg"}));
    // Episode rows come through the fake source and the scheduler, so settle() runs before the new
    // count is checked.
    click(QStringLiteral("selectAllEpisodes"));
    settle();
    EXPECT_EQ(text(QStringLiteral("previewTitle")), QStringLiteral("播放列表预览 (2项)"));
    EXPECT_EQ(chip(QStringLiteral("selectAllEpisodes"))->text(), QStringLiteral("取消全选"));
}

// Three words, one with an empty definition, checked through start, pause, resume, one clock tick
// and stop.
TEST_F(SleepModePageTest, StartPauseResumeAndStop)
{
    lists[QStringLiteral("__new_words__")] = {word(1, QStringLiteral("apple"), QStringLiteral("[n.] 苹果")),
                                              word(2, QStringLiteral("pear"), QStringLiteral("梨")),
                                              word(3, QStringLiteral("plum"), QString())};
    start();
    click(QStringLiteral("startButton"));
    ASSERT_TRUE(page->isPlaying());
    auto *views = page->findChild<QStackedWidget *>();
    EXPECT_EQ(views->currentWidget()->objectName(), QStringLiteral("sleepPlayingView"));
    // The default 15-minute duration appears as 15:00 in both the countdown and the stats line.
    EXPECT_EQ(text(QStringLiteral("sleepRemaining")), QStringLiteral("15:00"));
    EXPECT_EQ(text(QStringLiteral("sleepStats")), QStringLiteral("已播 0 个 | 共 3 个 | 剩余15:00"));
    EXPECT_FALSE(text(QStringLiteral("sleepItemText")).isEmpty());
    // Playback reaches the fake player asynchronously; the first word is recorded as played once.
    ASSERT_TRUE(waitUntil([this] { return m_player->played.size() == 1; }));

    click(QStringLiteral("pauseResumeButton"));
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("pauseResumeButton"))->text(), QStringLiteral("继续"));
    // Pausing stops the player at least once and turns the button into the resume label.
    EXPECT_GE(m_player->stops, 1);
    click(QStringLiteral("pauseResumeButton"));
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("pauseResumeButton"))->text(), QStringLiteral("暂停"));

    // One true firing of the 1000 step after resuming moves the countdown from 15:00 to 14:59.
    ASSERT_TRUE(scheduler.fire(1000));
    EXPECT_EQ(text(QStringLiteral("sleepRemaining")), QStringLiteral("14:59"));

    // Stopping returns to the setup view with the same three-item preview.
    click(QStringLiteral("stopButton"));
    EXPECT_FALSE(page->isPlaying());
    EXPECT_EQ(views->currentWidget()->objectName(), QStringLiteral("sleepSetupView"));
    EXPECT_EQ(text(QStringLiteral("previewTitle")), QStringLiteral("播放列表预览 (3项)"));
}

TEST_F(SleepModePageTest, FailedSpeechSaysSoOnTheViewAndOffersARetry)
{
    lists[QStringLiteral("__new_words__")] = {word(1, QStringLiteral("apple"), QStringLiteral("苹果")),
                                              word(2, QStringLiteral("pear"), QStringLiteral("梨"))};
    // Both the player and the speech engine fail; the banner shows a Chinese cause followed by the
    // engine's own detail in parentheses.
    m_player->failOnPlay = QStringLiteral("host not found");
    m_speech->refuseLanguage(QStringLiteral("en-US"));
    start();
    click(QStringLiteral("startButton"));
    ASSERT_TRUE(page->isPlaying());
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("sleepSpeechFailure"))->isVisible(); }));
    // The banner names the engine's cause in Chinese, never its bare English.
    EXPECT_EQ(text(QStringLiteral("sleepSpeechError")),
              QStringLiteral("朗读不可用：系统语音没有这种语言的声音（no system voice for en-US）"));
    EXPECT_NE(text(QStringLiteral("sleepTitle")), QStringLiteral("睡眠模式运行中"));
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("pauseResumeButton"))->text(), QStringLiteral("重试"));
    // While speech has failed, the title keeps full opacity and the button offers a retry.
    EXPECT_DOUBLE_EQ(page->findChild<SleepPlayingView *>()->titleOpacity(), 1.0);
    // Every due 1000-step firing is drained, yet the countdown stays at 15:00: time does not run
    // down while speech is failing.
    while (scheduler.fire(1000)) {
    }
    EXPECT_EQ(text(QStringLiteral("sleepRemaining")), QStringLiteral("15:00"));

    // With the failure cleared, retry hides the banner, restores the running title and pause
    // label, and another word reaches the player.
    m_player->failOnPlay.clear();
    const qsizetype before = m_player->played.size();
    click(QStringLiteral("pauseResumeButton"));
    EXPECT_FALSE(find(QStringLiteral("sleepSpeechFailure"))->isVisible());
    EXPECT_EQ(text(QStringLiteral("sleepTitle")), QStringLiteral("睡眠模式运行中"));
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("pauseResumeButton"))->text(), QStringLiteral("暂停"));
    ASSERT_TRUE(waitUntil([this, before] { return m_player->played.size() > before; }));
}

// Without the media module no check of system speech helps: the view names
// the missing component in Chinese and advises reinstalling.
TEST_F(SleepModePageTest, WithoutTheMediaModuleTheViewSaysSoAndAdvisesReinstalling)
{
    // Swaps the shared TtsService for one whose player fails with the missing-module text and
    // whose engine factory throws, so both speech paths report the missing module.
    lists[QStringLiteral("__new_words__")] = {word(1, QStringLiteral("apple"), QStringLiteral("苹果"))};
    auto player = std::make_unique<FakeAudioPlayer>();
    player->failOnPlay = MediaModule::missingText();
    // As the real engine does when there is no module to make it from.
    const auto noEngine = []() -> std::unique_ptr<SpeechEngine> {
        throw std::runtime_error(MediaModule::missingText().toStdString());
    };
    auto tts = std::make_unique<TtsService>(std::move(player), noEngine, TtsService::Options{});
    TtsService::setInstance(tts.get());
    start();
    click(QStringLiteral("startButton"));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("sleepSpeechFailure"))->isVisible(); }));
    // The advice points to reinstalling and leaves out the system-speech check shown for the other
    // kinds of failure.
    EXPECT_EQ(text(QStringLiteral("sleepSpeechError")), QStringLiteral("朗读不可用：此安装缺少媒体组件"));
    EXPECT_TRUE(text(QStringLiteral("sleepSpeechAdvice")).contains(QStringLiteral("重新安装")));
    EXPECT_FALSE(text(QStringLiteral("sleepSpeechAdvice")).contains(QStringLiteral("检查系统语音")));
    // The window, and the page in it, go before the local service is destroyed at scope exit; the
    // shared instance then points back at the fixture's service for later tests.
    window.reset();
    TtsService::setInstance(m_tts.get());
}

// Endless mode hides the countdown, shows the endless text in the stats line and schedules nothing
// at the 1000 step.
TEST_F(SleepModePageTest, EndlessModeHasNoTimeBar)
{
    lists[QStringLiteral("__new_words__")] = {word(1, QStringLiteral("apple"), QStringLiteral("苹果"))};
    start();
    click(QStringLiteral("endlessSwitch"));
    click(QStringLiteral("startButton"));
    EXPECT_FALSE(find(QStringLiteral("sleepRemaining"))->isVisible());
    EXPECT_EQ(text(QStringLiteral("sleepStats")), QStringLiteral("已播 0 个 | 共 1 个 | 无限循环"));
    EXPECT_EQ(scheduler.pending(1000), 0);
}

// Leaving the page while a word plays must stop the player and leave nothing that speaks again.
TEST_F(SleepModePageTest, ClosingThePageMidWordSilencesItAndSpeaksNothingMore)
{
    lists[QStringLiteral("__new_words__")] = {word(1, QStringLiteral("apple"), QStringLiteral("苹果"))};
    start();
    click(QStringLiteral("startButton"));
    ASSERT_TRUE(waitUntil([this] { return m_player->played.size() == 1; }));
    const int stops = m_player->stops;
    navigator->back();
    // Deferred deletes are sent on each poll, since the page is deleted later and the QPointer
    // turns null only then.
    ASSERT_TRUE(waitUntil([this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page.isNull();
    }));
    EXPECT_GT(m_player->stops, stops);
    // The fake playback is finished and every pending firing is drained, repeating
    // fireOldestExcept(0) until it returns 0, to give any leftover callback a chance to play a
    // second word.
    m_player->finishPlayback();
    settle();
    while (scheduler.fireOldestExcept(0) != 0) {
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(m_player->played.size(), 1);
}

// Builds the store's key list from the table, skipping the "__" sources and "wordbook", adds
// "CET4_3" twice, then checks one chip per table row with the table's label.
TEST_F(SleepModePageTest, EveryKeyHasOneChipLabelledByTheTableOrItsKey)
{
    struct ChipCase
    {
        const char *key;
        const char *label;
    };
    // The keys as the word holder offers them after a full import, with the
    // three sources the page puts in front.
    const ChipCase cases[] = {
        {"__new_words__", "生词本"},   {"__mastered__", "熟记本"},
        {"__review__", "复习本"},      {"primary_school", "小学英语"},
        {"middle_school", "初中英语"}, {"high_school", "高中英语"},
        {"CET4_3", "四级词库"},        {"CET6_3", "六级词库"},
        {"KaoYan_2", "考研词库"},      {"TOEFL_2", "TOEFL词库"},
        {"IELTS_2", "IELTS词库"},      {"SAT_2", "SAT词库"},
        {"GRE_2", "GRE词库"},          {"GMAT_2", "GMAT词库"},
        {"builtin", "内置词库"},       {"common_supplement", "常用词汇补充"},
        {"proper_nouns", "专有名词"},  {"all_slang", "美剧俚语大全"},
    };
    // The store's own order starts "__review__", "__mastered__", while the expected books() order
    // starts "__new_words__", "__mastered__", "__review__", so the page sets that order itself.
    books = {QStringLiteral("wordbook"), QStringLiteral("__review__"), QStringLiteral("__mastered__")};
    for (const ChipCase &c : cases) {
        const QString key = QString::fromUtf8(c.key);
        if (!key.startsWith(QStringLiteral("__")) && key != QStringLiteral("wordbook"))
            books.append(key);
    }
    books.append(QStringLiteral("CET4_3")); // listed twice by the store: one chip
    start();
    // "wordbook" is the word book "__new_words__" already reads: no second chip.
    EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("bookChip:wordbook")), nullptr);

    QStringList keys;
    for (const ChipCase &c : cases)
        keys.append(QString::fromUtf8(c.key));
    // books() equals the 18 table keys in table order: the duplicate "CET4_3" and "wordbook" are
    // gone.
    EXPECT_EQ(page->library().books(), keys);
    const QList<SleepChip *> chips = window->findChildren<SleepChip *>(
        QRegularExpression(QStringLiteral("^bookChip:")));
    EXPECT_EQ(chips.size(), qsizetype(std::size(cases)));
    for (const ChipCase &c : cases) {
        SleepChip *shown = chip(QStringLiteral("bookChip:") + QString::fromUtf8(c.key));
        ASSERT_NE(shown, nullptr) << c.key;
        EXPECT_EQ(shown->text(), QString::fromUtf8(c.label)) << c.key;
        // Each chip is at least as wide as its size hint, so no label is clipped.
        EXPECT_GE(shown->width(), shown->sizeHint().width()) << c.key;
    }
}

// wordWhole expects the word shown unabridged; definitionCut expects the definition to end with
// the ellipsis character U+2026.
struct PreviewCase
{
    const char *name;
    const char *word;
    const char *definition;
    int width;
    bool wordWhole;
    bool definitionCut;
};

class SleepPreviewRowTest : public PageWindowTest, public ::testing::WithParamInterface<PreviewCase>
{
};

TEST_P(SleepPreviewRowTest, GivesTheWordItsRoomAndCutsOnlyTheDefinition)
{
    const PreviewCase &c = GetParam();
    // A lone row with index 1, resized to the case's width at the fixed row height.
    SleepPreviewRow row(1, QString::fromUtf8(c.word), QString::fromUtf8(c.definition), false);
    row.resize(c.width, SleepPreviewRow::rowHeight);
    const QString word = QString::fromUtf8(c.word);
    if (c.wordWhole) {
        EXPECT_EQ(row.shownText(), word);
    } else {
        // A word too wide for the row is cut with an ellipsis and the definition is dropped
        // entirely.
        EXPECT_TRUE(row.shownText().endsWith(QChar(0x2026))) << row.shownText().toStdString();
        EXPECT_TRUE(row.shownDefinition().isEmpty());
    }
    const QString definition = QString::fromUtf8(c.definition);
    if (c.definitionCut) {
        EXPECT_TRUE(row.shownDefinition().endsWith(QChar(0x2026))) << row.shownDefinition().toStdString();
    } else if (c.wordWhole) {
        EXPECT_EQ(row.shownDefinition(), definition);
    }
}

// Five widths and texts; only the 160-pixel case expects the word itself to be cut.
INSTANTIATE_TEST_SUITE_P(
    SleepModePage, SleepPreviewRowTest,
    ::testing::Values(
        PreviewCase{"ShortWordShortDefinition", "go", "去", 400, true, false},
        PreviewCase{"ShortWordLongDefinition", "apple",
                    "苹果；苹果树；苹果公司的产品，也指纽约市的别称，用作各种比喻和俗语", 320, true, true},
        PreviewCase{"LongWordNarrowRow", "internationalization", "国际化；使国际化的过程", 300, true, true},
        PreviewCase{"PhraseWithoutDefinition", "break a leg", "", 300, true, false},
        PreviewCase{"WordWiderThanTheRow", "pneumonoultramicroscopicsilicovolcanoconiosis", "肺尘病", 160, false,
                    false}),
    ParamName{});

// Ten words of varied length, each with a definition repeated three times: at page width every
// word fits whole and every definition ends in an ellipsis.
TEST_F(SleepModePageTest, PreviewRowsShowEveryWordWhole)
{
    const char *texts[] = {"abandon",        "responsibility", "internationalization", "a",
                           "well-being",     "x-ray",          "overwhelming",         "approximately",
                           "characteristic", "photosynthesis"};
    QList<Word> &list = lists[QStringLiteral("__new_words__")];
    qint64 id = 0;
    for (const char *text : texts)
        list.append(
            word(++id, QString::fromUtf8(text),
                 QStringLiteral("[adj.] 一个足够长的释义，总要在行尾被省略号截断才能放进这一行里面去").repeated(3)));
    start();
    const QList<SleepPreviewRow *> rows = window->findChildren<SleepPreviewRow *>();
    // Ten rows, which is also the preview's limit from the 25-word test.
    ASSERT_EQ(rows.size(), qsizetype(std::size(texts)));
    for (SleepPreviewRow *row : rows) {
        const QString shown = row->shownText();
        EXPECT_FALSE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        // The accessible name ends with a space and the shown word, matching the "<n>. <word>"
        // form.
        EXPECT_TRUE(row->accessibleName().endsWith(QLatin1Char(' ') + shown)) << shown.toStdString();
        EXPECT_TRUE(row->shownDefinition().endsWith(QChar(0x2026))) << row->shownDefinition().toStdString();
    }
}

// Once playing, the setup view is hidden and the playing view must cover its area on screen.
TEST_F(SleepModePageTest, ThePlayingViewHidesTheSetupAndCoversItsPixels)
{
    lists[QStringLiteral("__new_words__")] = {word(1, QStringLiteral("apple"), QStringLiteral("苹果"))};
    start();
    QWidget *setup = find(QStringLiteral("sleepSetupView"));
    QWidget *playing = find(QStringLiteral("sleepPlayingView"));
    ASSERT_TRUE(setup->isVisible());
    click(QStringLiteral("startButton"));
    ASSERT_TRUE(page->isPlaying());
    EXPECT_FALSE(setup->isVisible());
    EXPECT_TRUE(playing->isVisible());
    // A widget that counts as filling its area must paint it; one that fills
    // nothing lets the screen keep whatever the setup view left there.
    for (QWidget *child : playing->findChildren<QWidget *>()) {
        // No child may claim to fill its background while also opting out of the system
        // background.
        EXPECT_FALSE(child->autoFillBackground() && child->testAttribute(Qt::WA_NoSystemBackground))
            << child->metaObject()->className() << " " << child->objectName().toStdString();
    }

    // What reaches the screen: every pixel of the playing view's margin is
    // the night gradient, nothing of the light setup view.
    QTest::qWait(50);
    QCoreApplication::processEvents();
    // Reads back what the window shows; platforms that give a null image skip the pixel checks.
    const QImage screen = window->screen()->grabWindow(window->winId()).toImage();
    if (screen.isNull())
        GTEST_SKIP() << "this platform gives no screen image";
    const QPoint origin = playing->mapTo(window.get(), QPoint(0, 0));
    // Logical coordinates are scaled by the device pixel ratio: at ratio 2 with the view at (0,
    // 40), the sample for y 8 is physical pixel (12, 96).
    const qreal ratio = screen.devicePixelRatio();
    // Samples a column 6 pixels in from the view's left edge, every 23 pixels between 8 from the
    // top and 8 from the bottom; each sample must have lightness below 0.3.
    for (int y = 8; y < playing->height() - 8; y += 23) {
        const QColor seen = screen.pixelColor(QPoint(int((origin.x() + 6) * ratio), int((origin.y() + y) * ratio)));
        EXPECT_LT(seen.lightnessF(), 0.3) << "y " << y << ": " << seen.name().toStdString();
    }
}

} // namespace
