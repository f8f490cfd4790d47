/*
 * Tests the phonics page through its real widgets, with a fake player recording every audio
 * address it is asked to play. The fixture opens the page in a PageWindowTest window. It switches
 * tabs by clicking the tab bar, and it makes a PhonicsList build all of its cards by scrolling to
 * the end. One test checks the two tabs, the card counts and their order against
 * phonicsCombinations(), and the example chips on each card. A parameterised test taps a chip,
 * then the letters label, then the card's right edge, and reads back which text each tap asked to
 * speak.
 */
#include "pages/PhonicsPage.h"

#include "PageWindow.h"
#include "models/Phonics.h"
#include "pages/phonics/PhonicsCard.h"
#include "pages/phonics/PhonicsList.h"
#include "support/ParamName.h"
#include "widgets/TagChip.h"
#include "widgets/UnderlineTabBar.h"

#include <QScrollBar>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// The text each played word-audio address asked for.
QStringList playedTexts(const FakeAudioPlayer *player)
{
    // Keeps the player's order, so entry i is the text of the i-th play; the "audio" item is fully
    // decoded so non-ASCII words compare equal to plain QStrings.
    QStringList texts;
    for (const QUrl &url : player->played)
        texts.append(QUrlQuery(url).queryItemValue(QStringLiteral("audio"), QUrl::FullyDecoded));
    return texts;
}

class PhonicsPageTest : public PageWindowTest
{
protected:
    // Must run before any helper touches `page`, which is null until then.
    void start()
    {
        page = new PhonicsPage;
        open(page);
    }
    // Scrolls `list` down until every card is built.
    void buildAll(PhonicsList *list)
    {
        // Each poll sets the bar to its current maximum; newly built cards grow the content and
        // raise that maximum, so repeated polls walk down to the true end, and the wait fails if
        // the count never reaches itemCount().
        ASSERT_TRUE(waitUntil([list] {
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
            return list->cards().size() == list->itemCount();
        }));
    }
    // Builds every card first, since a card not yet scrolled into being would be missed; matches
    // letters and ipa together because the same letters appear with several sounds, and returns
    // nullptr after recording a failure, so callers must check it.
    PhonicsCard *card(PhonicsList *list, const QString &letters, const QString &ipa)
    {
        buildAll(list);
        for (PhonicsCard *found : list->cards()) {
            if (found->item().letters == letters && found->item().ipa == ipa)
                return found;
        }
        ADD_FAILURE() << letters.toStdString() << ' ' << ipa.toStdString();
        return nullptr;
    }
    void showTab(int index)
    {
        // Clicks the centre of the tab's rectangle, as a user would, so the tab bar's own click
        // handling is what switches the list.
        QTest::mouseClick(page->tabBar(), Qt::LeftButton, {}, page->tabBar()->tabRect(index).center());
        ASSERT_EQ(page->tabBar()->currentIndex(), index);
    }

    PhonicsPage *page = nullptr;
};

// One tap scenario: name labels the instance through ParamName, letters and ipa pick the card, and
// cardSpeaks is what a tap on the card itself should request, which for a combination may be a
// whole word.
struct TapCase
{
    const char *name;
    bool combination;
    const char *letters;
    const char *ipa;
    const char *cardSpeaks;
};

class PhonicsCardTap : public PhonicsPageTest, public ::testing::WithParamInterface<TapCase>
{
};

} // namespace

TEST_F(PhonicsPageTest, TabsListTheLettersAndTheCombinationsInOrder)
{
    start();
    EXPECT_EQ(page->tabBar()->count(), 2);
    EXPECT_EQ(page->tabBar()->tabText(0), QStringLiteral("字母发音"));
    EXPECT_EQ(page->tabBar()->tabText(1), QStringLiteral("字母组合"));
    EXPECT_EQ(page->tabBar()->currentIndex(), 0);
    EXPECT_TRUE(page->letterList()->isVisible());
    // Cards are built as the list scrolls, not all at once.
    EXPECT_LT(page->letterList()->cards().size(), 36);

    buildAll(page->letterList());
    QList<PhonicsCard *> cards = page->letterList()->cards();
    // Thirty-six cards for twenty-six letters, because some letters get one card per sound; the
    // cases below tap "A a" as both /æ/ and /eɪ/.
    ASSERT_EQ(cards.size(), 36);
    EXPECT_EQ(cards.first()->item().letters, QStringLiteral("A a"));
    EXPECT_EQ(cards.first()->item().ipa, QStringLiteral("/æ/"));
    EXPECT_EQ(cards.last()->item().letters, QStringLiteral("Z z"));

    showTab(1);
    EXPECT_TRUE(page->combinationList()->isVisible());
    buildAll(page->combinationList());
    cards = page->combinationList()->cards();
    ASSERT_EQ(cards.size(), 75);
    EXPECT_EQ(cards.first()->item().letters, QStringLiteral("ai"));
    EXPECT_EQ(cards.last()->item().letters, QStringLiteral("old"));
    // Compares every card with the model list by index, so the page may not add, drop or reorder
    // any combination.
    for (int i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i]->item().letters, phonicsCombinations()[i].letters);
        const int chips = int(cards[i]->findChildren<TagChip *>(QStringLiteral("exampleChip")).size());
        // Every combination card carries five example chips except "wh" read as /h/, which carries
        // four.
        EXPECT_EQ(chips, cards[i]->item().letters == u"wh" && cards[i]->item().ipa == u"/h/" ? 4 : 5);
    }
    // The silent "gh" uses a dash in place of an ipa, and its label shows that dash unchanged.
    auto *silent = card(page->combinationList(), QStringLiteral("gh"), QStringLiteral("—"));
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->findChild<QLabel *>(QStringLiteral("phonicsIpa"))->text(), QStringLiteral("—"));
}

TEST_P(PhonicsCardTap, CardSpeaksItsTextAndAChipOnlyItsWord)
{
    const TapCase &c = GetParam();
    start();
    if (c.combination)
        showTab(1);
    PhonicsList *list = c.combination ? page->combinationList() : page->letterList();
    PhonicsCard *target = card(list, QString::fromUtf8(c.letters), QString::fromUtf8(c.ipa));
    ASSERT_NE(target, nullptr);
    // Scrolls the card into the viewport so the clicks below land on it.
    list->ensureWidgetVisible(target);

    const QList<TagChip *> chips = target->findChildren<TagChip *>(QStringLiteral("exampleChip"));
    ASSERT_FALSE(chips.isEmpty());
    QTest::mouseClick(chips.first(), Qt::LeftButton);
    // Each wait lets one more play arrive before the next click, which keeps the recorded order
    // equal to the tap order.
    ASSERT_TRUE(waitUntil([this] { return m_player->played.size() == 1; }));
    EXPECT_EQ(playedTexts(m_player), QStringList{chips.first()->text()});

    QTest::mouseClick(target->findChild<QLabel *>(QStringLiteral("phonicsLetters")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return m_player->played.size() == 2; }));
    // A point 4 px inside the right edge at mid height, away from the chips and the letters label,
    // shows that a tap on the card body also speaks.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(target->width() - 4, target->height() / 2));
    ASSERT_TRUE(waitUntil([this] { return m_player->played.size() == 3; }));
    // The chip asked for its word alone; the card (letters or edge) for its own text.
    EXPECT_EQ(playedTexts(m_player),
              (QStringList{chips.first()->text(), QString::fromUtf8(c.cardSpeaks), QString::fromUtf8(c.cardSpeaks)}));
}

// Covers both tabs, letters with several sounds, and combinations whose card speaks a word rather
// than its letters, such as silent "gh" speaking "right".
INSTANTIATE_TEST_SUITE_P(
    Items, PhonicsCardTap,
    ::testing::Values(TapCase{"LetterShortA", false, "A a", "/æ/", "a"},
                      TapCase{"LetterLongA", false, "A a", "/eɪ/", "a"}, TapCase{"LetterY", false, "Y y", "/ɪ/", "y"},
                      TapCase{"PlainAi", true, "ai", "/eɪ/", "ai"}, TapCase{"PlainTh", true, "th", "/ð/", "th"},
                      TapCase{"SilentGh", true, "gh", "—", "right"}, TapCase{"GhAsF", true, "gh", "/f/", "laugh"},
                      TapCase{"Tion", true, "tion", "/ʃən/", "station"},
                      TapCase{"Sion", true, "sion", "/ʒən/", "television"},
                      TapCase{"Ture", true, "ture", "/tʃər/", "picture"},
                      TapCase{"Sure", true, "sure", "/ʒər/", "measure"}, TapCase{"Ing", true, "ing", "/ɪŋ/", "sing"},
                      TapCase{"All", true, "all", "/ɔːl/", "ball"}, TapCase{"Ight", true, "ight", "/aɪt/", "right"},
                      TapCase{"Old", true, "old", "/əʊld/", "old"}),
    ParamName());
