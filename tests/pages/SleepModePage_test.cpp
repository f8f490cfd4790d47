#include "pages/SleepModePage.h"

#include "PageWindow.h"
#include "pages/sleepmode/SleepParts.h"
#include "providers/sleepmode/SleepPlayback.h"
#include "support/FakeSlangSource.h"
#include "support/ManualScheduler.h"
#include "widgets/ToggleSwitch.h"

#include <QComboBox>
#include <QPointer>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

Word word(qint64 id, const QString &text, const QString &definition)
{
    Word w;
    w.id = id;
    w.word = text;
    w.definition = definition;
    return w;
}

class SleepModePageTest : public PageWindowTest
{
protected:
    void SetUp() override
    {
        PageWindowTest::SetUp();
        const QString show = QStringLiteral("Friends");
        slang.library[show][1][1] = {FakeSlangSource::row(show, 1, 1, QStringLiteral("break a leg"))};
        slang.library[show][1][2] = {FakeSlangSource::row(show, 1, 2, QStringLiteral("hang out"))};
    }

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
    void settle()
    {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            while (scheduler.fire(30))
                QCoreApplication::processEvents();
        }
    }
    SleepChip *chip(const QString &name) { return find<SleepChip>(name); }
    QStringList previewRows() const
    {
        QStringList rows;
        for (QWidget *row : window->findChildren<QWidget *>(QStringLiteral("previewRow")))
            rows.append(row->accessibleName());
        return rows;
    }
    QString snackText() const { return snacks->isShowing() ? snacks->currentText() : QString(); }

    QStringList books{QStringLiteral("wordbook"), QStringLiteral("__review__"), QStringLiteral("__mastered__"),
                      QStringLiteral("CET4_3"), QStringLiteral("proper_nouns")};
    QMap<QString, QList<Word>> lists;
    FakeSlangSource slang;
    ManualScheduler scheduler;
    QPointer<SleepModePage> page;
};

TEST_F(SleepModePageTest, OpensOnWordsWithTheNewWordsChipAndAnEmptyPreview)
{
    start();
    EXPECT_TRUE(find<SleepModeButton>(QStringLiteral("wordsModeButton"))->isCurrent());
    EXPECT_FALSE(find<SleepModeButton>(QStringLiteral("slangModeButton"))->isCurrent());
    EXPECT_EQ(chip(QStringLiteral("bookChip:__new_words__"))->text(), QStringLiteral("生词本"));
    EXPECT_TRUE(chip(QStringLiteral("bookChip:__new_words__"))->isSelected());
    EXPECT_EQ(chip(QStringLiteral("bookChip:wordbook"))->text(), QStringLiteral("生词本"));
    EXPECT_EQ(chip(QStringLiteral("bookChip:CET4_3"))->text(), QStringLiteral("四级词库"));
    EXPECT_EQ(chip(QStringLiteral("bookChip:proper_nouns"))->text(), QStringLiteral("proper_nouns"));
    EXPECT_EQ(text(QStringLiteral("previewTitle")), QStringLiteral("播放列表预览 (0项)"));
    EXPECT_TRUE(find(QStringLiteral("previewEmpty"))->isVisible());
    EXPECT_EQ(text(QStringLiteral("previewEmpty")), QStringLiteral("暂无单词数据"));
    EXPECT_TRUE(chip(QStringLiteral("durationChip15"))->isSelected());

    click(QStringLiteral("startButton"));
    EXPECT_EQ(snackText(), QStringLiteral("暂无单词数据，请先导入词库"));
    EXPECT_FALSE(page->isPlaying());
}

TEST_F(SleepModePageTest, PreviewShowsTenNumberedRowsOfALongList)
{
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

TEST_F(SleepModePageTest, TappingTheOnlySelectedChipKeepsIt)
{
    start();
    click(QStringLiteral("bookChip:__new_words__"));
    EXPECT_TRUE(chip(QStringLiteral("bookChip:__new_words__"))->isSelected());
}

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
    click(QStringLiteral("selectAllEpisodes"));
    settle();
    EXPECT_EQ(text(QStringLiteral("previewTitle")), QStringLiteral("播放列表预览 (2项)"));
    EXPECT_EQ(chip(QStringLiteral("selectAllEpisodes"))->text(), QStringLiteral("取消全选"));
}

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
    EXPECT_EQ(text(QStringLiteral("sleepRemaining")), QStringLiteral("15:00"));
    EXPECT_EQ(text(QStringLiteral("sleepStats")), QStringLiteral("已播 0 个 | 共 3 个 | 剩余15:00"));
    EXPECT_FALSE(text(QStringLiteral("sleepItemText")).isEmpty());
    ASSERT_TRUE(waitUntil([this] { return m_player->played.size() == 1; }));

    click(QStringLiteral("pauseResumeButton"));
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("pauseResumeButton"))->text(), QStringLiteral("继续"));
    EXPECT_GE(m_player->stops, 1);
    click(QStringLiteral("pauseResumeButton"));
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("pauseResumeButton"))->text(), QStringLiteral("暂停"));

    ASSERT_TRUE(scheduler.fire(1000));
    EXPECT_EQ(text(QStringLiteral("sleepRemaining")), QStringLiteral("14:59"));

    click(QStringLiteral("stopButton"));
    EXPECT_FALSE(page->isPlaying());
    EXPECT_EQ(views->currentWidget()->objectName(), QStringLiteral("sleepSetupView"));
    EXPECT_EQ(text(QStringLiteral("previewTitle")), QStringLiteral("播放列表预览 (3项)"));
}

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

TEST_F(SleepModePageTest, ClosingThePageMidWordSilencesItAndSpeaksNothingMore)
{
    lists[QStringLiteral("__new_words__")] = {word(1, QStringLiteral("apple"), QStringLiteral("苹果"))};
    start();
    click(QStringLiteral("startButton"));
    ASSERT_TRUE(waitUntil([this] { return m_player->played.size() == 1; }));
    const int stops = m_player->stops;
    navigator->back();
    ASSERT_TRUE(waitUntil([this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page.isNull();
    }));
    EXPECT_GT(m_player->stops, stops);
    m_player->finishPlayback();
    settle();
    while (scheduler.fireOldestExcept(0) != 0) {
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(m_player->played.size(), 1);
}

} // namespace
