/*
 * Drives the daily-expression page inside a NavigatorWindow host and checks its phrase chips, the
 * entry shown for the selected chip, and the groups, numbers and dividers in that entry against
 * dailyExpressions(). Each test calls start() first. The helpers then search the page's widget
 * tree by object name, so they depend on the names the page gives its labels and containers. A
 * chip click may leave the old entry waiting for deletion, so entry() picks the visible one and
 * the tests poll with waitUntil before reading it.
 */
#include "pages/DailyExpressionPage.h"

#include "NavigatorWindow.h"
#include "PageFakes.h"
#include "models/DailyExpression.h"
#include "pages/dailyexpression/PhraseChip.h"
#include "widgets/Card.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

class DailyExpressionPageTest : public PageTest
{
protected:
    // Destroys the window and everything in it before the base teardown runs.
    void TearDown() override
    {
        host.reset();
        PageTest::TearDown();
    }

    void start()
    {
        // The test keeps only a raw pointer to the page. The host is held by unique_ptr and reset
        // in TearDown.
        page = new DailyExpressionPage;
        host = std::make_unique<NavigatorWindow>(page);
        // An ASSERT inside a helper only returns from start(), but the fatal failure still marks
        // the test as failed.
        ASSERT_TRUE(host->active);
    }
    QList<PhraseChip *> chips() const { return page->findChildren<PhraseChip *>(); }
    // The entry on screen (an old one may wait for its deferred delete).
    QWidget *entry() const
    {
        // findChildren searches recursively, so a nested entry is found at any depth. If no entry
        // is visible yet, entry() returns nullptr, which the waitUntil lambdas check for.
        for (QWidget *shown : page->findChildren<QWidget *>(QStringLiteral("expressionEntry"))) {
            if (shown->isVisible())
                return shown;
        }
        return nullptr;
    }
    // entry() is dereferenced without a check, so callers must first know that an entry is
    // visible, as the ASSERT_NE and waitUntil guards ensure.
    QList<QWidget *> groups() const { return entry()->findChildren<QWidget *>(QStringLiteral("expressionGroup")); }
    static QStringList texts(QWidget *in, const QString &name)
    {
        QStringList found;
        // Texts come back in findChildren order, and the ordered QStringList comparisons below
        // rely on that order.
        for (const QLabel *label : in->findChildren<QLabel *>(name))
            found.append(label->text());
        return found;
    }

    std::unique_ptr<NavigatorWindow> host;
    DailyExpressionPage *page = nullptr;
};

} // namespace

TEST_F(DailyExpressionPageTest, OpensOnTheFirstPhraseWithItsSevenGroups)
{
    start();
    const QList<PhraseChip *> shown = chips();
    // Six chips, labelled in dailyExpressions() order, with only the first one selected when the
    // page opens.
    ASSERT_EQ(shown.size(), 6);
    for (int i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->text(), dailyExpressions()[i].phrase);
        EXPECT_EQ(shown[i]->isSelected(), i == 0);
    }
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(texts(entry(), QStringLiteral("phraseTitle")), QStringList{QStringLiteral("你可以走了")});
    EXPECT_EQ(texts(entry(), QStringLiteral("phraseIntro")), QStringList{dailyExpressions()[0].intro});
    const QList<QWidget *> cards = groups();
    ASSERT_EQ(cards.size(), 7);
    EXPECT_EQ(texts(cards[0], QStringLiteral("groupLabel")), QStringList{QStringLiteral("中性 / 一般允许")});
    // The first group numbers its six expressions from 1, each with a trailing period.
    EXPECT_EQ(texts(cards[0], QStringLiteral("expressionNumber")), (QStringList{"1.", "2.", "3.", "4.", "5.", "6."}));
    EXPECT_EQ(texts(cards[0], QStringLiteral("expressionText")).first(), QStringLiteral("You can go now."));
}

TEST_F(DailyExpressionPageTest, ChipSwitchesTheEntryAndTheSelectedChipKeepsIt)
{
    start();
    QTest::mouseClick(chips()[2], Qt::LeftButton);
    // The switch is not immediate, so the test polls until a visible entry with four groups
    // appears, the group count of the third phrase.
    ASSERT_TRUE(waitUntil([this] { return entry() && groups().size() == 4; }));
    EXPECT_EQ(page->selected(), 2);
    for (int i = 0; i < chips().size(); ++i)
        EXPECT_EQ(chips()[i]->isSelected(), i == 2);
    EXPECT_EQ(texts(entry(), QStringLiteral("phraseTitle")), QStringList{QStringLiteral("加油")});
    QWidget *last = groups().last();
    EXPECT_EQ(texts(last, QStringLiteral("groupLabel")), QStringList{QStringLiteral("告别时")});
    EXPECT_EQ(texts(last, QStringLiteral("expressionText")).size(), 2);
    // The two expressions in the last group need exactly one divider between them.
    EXPECT_EQ(last->findChildren<Divider *>(QStringLiteral("expressionDivider")).size(), 1);

    // Clicking the chip that is already selected must keep it selected and leave the same entry
    // widget in place, not build a new one.
    QWidget *before = entry();
    QTest::mouseClick(chips()[2], Qt::LeftButton);
    EXPECT_EQ(page->selected(), 2);
    EXPECT_TRUE(chips()[2]->isSelected());
    EXPECT_EQ(entry(), before);
}

TEST_F(DailyExpressionPageTest, EveryGroupHasOneDividerFewerThanExpressions)
{
    start();
    const QList<DailyExpressionEntry> &entries = dailyExpressions();
    for (int e = 0; e < entries.size(); ++e) {
        QTest::mouseClick(chips()[e], Qt::LeftButton);
        // The test waits on the title rather than the group count, since two phrases could have
        // the same number of groups.
        ASSERT_TRUE(waitUntil(
            [&] { return entry() && texts(entry(), QStringLiteral("phraseTitle")).value(0) == entries[e].phrase; }));
        const QList<QWidget *> cards = groups();
        ASSERT_EQ(cards.size(), entries[e].groups.size());
        for (int g = 0; g < cards.size(); ++g) {
            const int items = int(entries[e].groups[g].items.size());
            EXPECT_EQ(texts(cards[g], QStringLiteral("expressionText")).size(), items);
            // The group label is streamed into the failure message so that a failure names the
            // group.
            EXPECT_EQ(cards[g]->findChildren<Divider *>(QStringLiteral("expressionDivider")).size(), items - 1)
                << entries[e].groups[g].label.toStdString();
        }
    }
}
