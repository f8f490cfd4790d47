/*
 * Exercises the CET essay page: its tabs, essay bookmarks kept in preferences, the type filter
 * chips and their empty state, expanding essay cards, the phrase tab and the vocabulary tab. start
 * opens a fresh page and waits for bookmarksLoaded. reopen pops the page and pushes a new one, so
 * tests can check that bookmarks survive through the preference. card finds an EssayCard by its
 * title, and toggleBookmark expands that card before clicking its bookmark button. essayTitles
 * gives the data's own essay order, which is the expected baseline when nothing is bookmarked.
 */
#include "pages/CetEssayPage.h"

#include "core/Preferences.h"
#include "models/CetEssayData.h"
#include "pages/PageWindow.h"
#include "pages/cetessay/EssayParts.h"
#include "widgets/FilterChipBar.h"
#include "widgets/SelectableText.h"
#include "widgets/WordListParts.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

namespace {

// Literals are decoded as UTF-8, so the Chinese labels compare equal to the page's QStrings.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

class CetEssayPageTest : public PageWindowTest
{
protected:
    void start()
    {
        page = new CetEssayPage;
        open(page);
        ASSERT_TRUE(waitUntil([&] { return page->bookmarksLoaded(); }));
    }
    // The old page is popped before the new one is pushed, and the test waits again until the new
    // page has read its stored bookmarks.
    void reopen()
    {
        navigator->back();
        page = new CetEssayPage;
        navigator->push(page);
        ASSERT_TRUE(waitUntil([&] { return page->bookmarksLoaded(); }));
    }
    // When no card has the title, a non-fatal failure naming the title is recorded and null is
    // returned.
    EssayCard *card(const QString &title) const
    {
        for (EssayCard *c : page->findChildren<EssayCard *>())
            if (c->essay().title == title)
                return c;
        ADD_FAILURE() << title.toStdString();
        return nullptr;
    }
    // The card is expanded first, then the bookmarkButton child inside it is clicked.
    void toggleBookmark(const QString &title)
    {
        EssayCard *c = card(title);
        c->setExpanded(true);
        QTest::mouseClick(c->findChild<QToolButton *>(QStringLiteral("bookmarkButton")), Qt::LeftButton);
    }
    QStringList essayTitles() const
    {
        QStringList titles;
        for (const EssayArticle &essay : CetEssayData::essays())
            titles << essay.title;
        return titles;
    }
    // This returns an empty string until something has played. Otherwise it is the last URL as a
    // string, where spaces may appear percent-encoded.
    QString lastSpoken() const
    {
        return m_player->played.isEmpty() ? QString() : m_player->played.constLast().toString();
    }

    CetEssayPage *page = nullptr;
};

} // namespace

TEST_F(CetEssayPageTest, ThreeTabsUnderTheTitleAndEssaysInListOrderWithoutBookmarks)
{
    start();
    auto *tabs = find<QTabBar>(QStringLiteral("essayTabs"));
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), u("文章范文"));
    EXPECT_EQ(tabs->tabText(1), u("连接词"));
    EXPECT_EQ(tabs->tabText(2), u("高分词汇"));
    EXPECT_EQ(CetEssayPage::title(), u("四六级作文助手"));
    EXPECT_EQ(page->shownEssays(), essayTitles());
    EXPECT_TRUE(page->bookmarks().isEmpty());
    EXPECT_FALSE(card(essayTitles().first())->isExpanded());
}

TEST_F(CetEssayPageTest, ABookmarkMovesTheEssayToTheTopAndSurvivesReopening)
{
    start();
    const QString fifth = essayTitles().at(4);
    toggleBookmark(fifth);
    // A bookmarked essay moves to the top of the shown list, its button tooltip switches to the
    // remove wording, and the preference stores the bookmarked titles.
    EXPECT_EQ(page->shownEssays().first(), fifth);
    EXPECT_TRUE(card(fifth)->isBookmarked());
    EXPECT_EQ(card(fifth)->findChild<QToolButton *>(QStringLiteral("bookmarkButton"))->toolTip(), u("取消收藏"));
    EXPECT_EQ(Preferences::instance().get(PrefKeys::cetEssayBookmarks), QStringList{fifth});

    reopen();
    EXPECT_EQ(page->shownEssays().first(), fifth);
    toggleBookmark(fifth);
    // Removing the only bookmark restores the data order and leaves an empty stored list.
    EXPECT_EQ(page->shownEssays(), essayTitles());
    EXPECT_TRUE(Preferences::instance().get(PrefKeys::cetEssayBookmarks).isEmpty());
}

TEST_F(CetEssayPageTest, UnknownStoredTitlesStayAndChangeNothing)
{
    // A stored title that matches no essay is kept as it is and shows nothing.
    Preferences::instance().set(PrefKeys::cetEssayBookmarks, QStringList{u("Gone 不存在"), essayTitles().at(6)});
    start();
    EXPECT_EQ(page->shownEssays().first(), essayTitles().at(6));
    toggleBookmark(essayTitles().at(0));
    // A new bookmark is appended after the stored entries, and the unknown title is preserved.
    EXPECT_EQ(Preferences::instance().get(PrefKeys::cetEssayBookmarks),
              (QStringList{u("Gone 不存在"), essayTitles().at(6), essayTitles().at(0)}));
    // Bookmarked essays are shown in the data's order, not in the order they were bookmarked:
    // essay 0 comes before essay 6, even though 6 was stored first.
    EXPECT_EQ(page->shownEssays().mid(0, 2), (QStringList{essayTitles().at(0), essayTitles().at(6)}));
}

TEST_F(CetEssayPageTest, TypeFiltersShowTheirEssays)
{
    start();
    auto *chips = find<FilterChipBar>(QStringLiteral("essayFilters"));
    EXPECT_EQ(chips->labels(),
              (QStringList{u("全部"), u("议论文"), u("说明文"), u("应用文"), u("图表作文"), u("书信")}));
    // The per-type counts add up to the total: 3 + 2 + 0 + 1 + 1 = 7. The "all" chip comes last so
    // the loop ends back on the full list.
    const std::pair<const char *, int> counts[] = {{"议论文", 3},   {"说明文", 2}, {"应用文", 0},
                                                   {"图表作文", 1}, {"书信", 1},   {"全部", 7}};
    for (const auto &[category, count] : counts) {
        QTest::mouseClick(chips->chip(u(category)), Qt::LeftButton);
        EXPECT_EQ(page->shownEssays().size(), count) << category;
    }
}

TEST_F(CetEssayPageTest, ATypeWithoutEssaysSaysSoInsteadOfABlankList)
{
    start();
    auto *chips = find<FilterChipBar>(QStringLiteral("essayFilters"));
    // isVisibleTo(page) checks the state the page sets, independent of whether the window itself
    // is on screen.
    auto *empty = find<EmptyListState>(QStringLiteral("essayEmpty"));
    EXPECT_FALSE(empty->isVisibleTo(page));
    QTest::mouseClick(chips->chip(u("应用文")), Qt::LeftButton);
    ASSERT_TRUE(page->shownEssays().isEmpty());
    EXPECT_TRUE(empty->isVisibleTo(page));
    // The empty state names the chosen type in its title and points to the "all" chip in its hint.
    EXPECT_TRUE(empty->title().contains(u("应用文")));
    EXPECT_TRUE(empty->hint().contains(u("全部")));
    QTest::mouseClick(chips->chip(u("书信")), Qt::LeftButton);
    EXPECT_FALSE(empty->isVisibleTo(page));
}

TEST_F(CetEssayPageTest, AnOpenEssayReadsTheEnglishAndCopyOnlyHints)
{
    start();
    EssayCard *c = card(essayTitles().first());
    QTest::mouseClick(c->findChild<QWidget *>(QStringLiteral("essayHeader")), Qt::LeftButton);
    EXPECT_TRUE(c->isExpanded());
    EXPECT_EQ(c->findChild<SelectableText *>(QStringLiteral("essayEnglish"))->text(), c->essay().english);
    EXPECT_EQ(c->findChild<QToolButton *>(QStringLiteral("speakButton"))->toolTip(), u("朗读英文"));
    // The clipboard is seeded so the test can prove that the copy button leaves it untouched and
    // only shows the hint snack.
    QApplication::clipboard()->setText(u("before"));
    QTest::mouseClick(c->findChild<QPushButton *>(QStringLiteral("copyEnglishButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    EXPECT_EQ(snacks->currentText(), u("选中文字后可按 Ctrl+C 复制"));
    EXPECT_EQ(QApplication::clipboard()->text(), u("before"));
    QTest::mouseClick(c->findChild<QWidget *>(QStringLiteral("essayHeader")), Qt::LeftButton);
    EXPECT_FALSE(c->isExpanded());
}

TEST_F(CetEssayPageTest, PhraseSectionsComeInTheFixedOrderAndSpeakUpToTheFirstComma)
{
    start();
    find<QTabBar>(QStringLiteral("essayTabs"))->setCurrentIndex(1);
    QWidget *scroll = find(QStringLiteral("transitionScroll"));
    QStringList sections;
    QList<int> counts;
    // Descendants are walked recursively in the order findChildren returns them. Each
    // sectionHeader starts a new count and each following phraseCard adds to it, so a card listed
    // before any header would find no count to add to. The expected counts total 42 phrases.
    for (QWidget *child : scroll->findChildren<QWidget *>(QString(), Qt::FindChildrenRecursively)) {
        if (child->objectName() == u("sectionHeader")) {
            sections << child->findChild<QLabel *>(QStringLiteral("sectionName"))->text();
            counts << 0;
        } else if (child->objectName() == u("phraseCard")) {
            ++counts.last();
        }
    }
    EXPECT_EQ(sections, (QStringList{u("开头"), u("递进"), u("转折"), u("因果"), u("举例"), u("结尾")}));
    EXPECT_EQ(counts, (QList<int>{8, 8, 7, 6, 5, 8}));

    for (PhraseCard *phrase : scroll->findChildren<PhraseCard *>()) {
        if (phrase->findChild<SelectableText *>(QStringLiteral("phraseText"))->text() != u("First and foremost, ..."))
            continue;
        QTest::mouseClick(phrase->findChild<QToolButton *>(QStringLiteral("speakButton")), Qt::LeftButton);
    }
    ASSERT_TRUE(waitUntil([&] { return !lastSpoken().isEmpty(); }));
    // Either the plain or the percent-encoded form of the phrase is accepted, depending on how the
    // URL string renders spaces.
    EXPECT_TRUE(lastSpoken().contains(u("First and foremost")) || lastSpoken().contains(u("First%20and%20foremost")))
        << lastSpoken().toStdString();
    EXPECT_FALSE(lastSpoken().contains(u("...")));
    // spokenPart keeps the text up to the first comma. Without a comma, as in "Such as...", the
    // whole text is returned, dots included.
    EXPECT_EQ(CetEssayData::spokenPart(u("However, ... / Nevertheless, ...")), u("However"));
    EXPECT_EQ(CetEssayData::spokenPart(u("Such as...")), u("Such as..."));
}

TEST_F(CetEssayPageTest, VocabularyChipsFilterTheWordsOfAGroup)
{
    start();
    find<QTabBar>(QStringLiteral("essayTabs"))->setCurrentIndex(2);
    auto *chips = find<FilterChipBar>(QStringLiteral("vocabFilters"));
    EXPECT_EQ(chips->labels(),
              (QStringList{u("全部"), u("代替 \"good\""), u("代替 \"important\""), u("代替 \"many\""),
                           u("代替 \"very\""), u("代替 \"I think\""), u("代替 \"because\""), u("代替 \"but\""),
                           u("代替 \"so\""), u("代替 \"should\"")}));
    // All groups together hold 33 words.
    EXPECT_EQ(page->shownWords().size(), 33);
    // The chip is looked up by the key "important", not by its full label.
    QTest::mouseClick(chips->chip(u("important")), Qt::LeftButton);
    EXPECT_EQ(page->shownWords(),
              (QStringList{u("crucial"), u("significant"), u("essential"), u("indispensable"), u("vital")}));
    QTest::mouseClick(chips->chip(u("全部")), Qt::LeftButton);
    EXPECT_EQ(page->shownWords().size(), 33);
}
