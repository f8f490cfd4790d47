/*
 * Tests PrepositionPage shown in a NavigatorWindow that start() builds at a chosen size. blocks()
 * lists the widgets laid out in the page's "prepositionBlocks" column. The tests check that the
 * thirty blocks follow PrepositionGuide::blocks() by kind, title and preposition. They check that
 * each preposition word uses the colour SchemeColors::readableAccent derives for its scheme. At
 * 360 px wide they check that no block runs past the viewport and that the collocation chips wrap.
 */
#include "pages/PrepositionPage.h"

#include "NavigatorWindow.h"
#include "PageFakes.h"
#include "providers/preposition/PrepositionGuide.h"
#include "theme/AppTheme.h"
#include "widgets/AppBar.h"
#include "widgets/ReadableAccent.h"
#include "widgets/TagChip.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

class PrepositionPageTest : public PageTest
{
protected:
    void TearDown() override
    {
        // The window is released before the base fixture tears down its own setup.
        host.reset();
        PageTest::TearDown();
    }

    void start(QSize size = {900, 760})
    {
        page = new PrepositionPage;
        host = std::make_unique<NavigatorWindow>(page, size);
        ASSERT_TRUE(host->active);
    }
    QList<QWidget *> blocks() const
    {
        QList<QWidget *> found;
        QLayout *column = page->findChild<QWidget *>(QStringLiteral("prepositionBlocks"))->layout();
        for (int i = 0; i < column->count(); ++i) {
            // Only layout items that hold a widget are collected, so spacers and stretches do not
            // count as blocks.
            if (QWidget *widget = column->itemAt(i)->widget())
                found.append(widget);
        }
        return found;
    }

    std::unique_ptr<NavigatorWindow> host;
    PrepositionPage *page = nullptr;
};

} // namespace

TEST_F(PrepositionPageTest, ShowsTheThirtyBlocksInOrder)
{
    start();
    EXPECT_EQ(page->findChild<AppBar *>()->title(), QStringLiteral("介词完全指南"));
    const QList<QWidget *> shown = blocks();
    const QList<PrepositionBlock> &data = PrepositionGuide::blocks();
    ASSERT_EQ(shown.size(), 30);
    for (int i = 0; i < shown.size(); ++i) {
        // The "blockKind" property holds the enum as an int, so the kind is compared through the
        // same cast.
        EXPECT_EQ(shown[i]->property("blockKind").toInt(), int(data[i].kind)) << i;
        if (data[i].kind == PrepositionBlock::Kind::SectionTitle) {
            EXPECT_EQ(shown[i]->findChild<QLabel *>()->text(), data[i].title);
        }
        if (data[i].kind == PrepositionBlock::Kind::Card) {
            EXPECT_EQ(shown[i]->property("preposition").toString(), data[i].card.preposition);
            // Every Card block shows exactly four "useLine" widgets.
            EXPECT_EQ(shown[i]->findChildren<QWidget *>(QStringLiteral("useLine")).size(), 4);
        }
    }
    // The trailing gap widget is one of the thirty, so it is also compared with the last data
    // block in the loop above.
    EXPECT_EQ(shown.last()->objectName(), QStringLiteral("prepGap"));
    EXPECT_EQ(page->findChildren<QWidget *>(QStringLiteral("compareCard")).size(), 4);
    EXPECT_EQ(page->findChildren<QWidget *>(QStringLiteral("collocationRow")).size(), 9);
    EXPECT_EQ(page->findChildren<QWidget *>(QStringLiteral("movementTile")).size(), 4);
    EXPECT_EQ(page->findChildren<QWidget *>(QStringLiteral("timelineTile")).size(), 3);
}

TEST_F(PrepositionPageTest, EveryPrepositionIsDrawnInItsAccent)
{
    start();
    int inCount = 0;
    for (const QLabel *word : page->findChildren<QLabel *>(QStringLiteral("prepositionWord"))) {
        const QString preposition = word->property("preposition").toString();
        // Its accent, moved only as far as a large letter needs to read 3 : 1
        // on its tinted tile.
        const QColor accent = SchemeColors::readableAccent(PrepositionGuide::accent(preposition), 0.14,
                                                           3.0)(AppTheme::schemeFor(word));
        EXPECT_EQ(word->palette().color(QPalette::WindowText), accent) << preposition.toStdString();
        if (preposition == u"in")
            ++inCount;
    }
    // Two cards, the timeline, the collocation row and two comparisons.
    EXPECT_EQ(inCount, 6);
    // Accent chips need only some valid colour, not a particular one.
    for (const TagChip *chip : page->findChildren<TagChip *>(QStringLiteral("accentChip")))
        EXPECT_TRUE(chip->color().isValid());
}

TEST_F(PrepositionPageTest, NarrowWindowWrapsTheCollocationChipsInsteadOfOverflowing)
{
    start({360, 520});
    auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("prepositionScroll"));
    // The viewport width is all the room a block may use once the window is narrow.
    const int room = scroll->viewport()->width();
    for (QWidget *block : blocks())
        EXPECT_LE(block->geometry().right(), room) << block->objectName().toStdString();
    bool wrapped = false;
    for (QWidget *chips : page->findChildren<QWidget *>(QStringLiteral("collocationChips"))) {
        const QList<TagChip *> row = chips->findChildren<TagChip *>();
        ASSERT_EQ(row.size(), 4);
        for (const TagChip *chip : row) {
            // Each chip's right edge, mapped into its row widget, must stay within that row's
            // width.
            EXPECT_LE(chip->mapTo(chips, QPoint(chip->width(), 0)).x(), chips->width());
            // One chip sitting lower than the first chip of its row, in any row, is enough to show
            // that wrapping happened.
            wrapped = wrapped || chip->y() > row.first()->y();
        }
    }
    EXPECT_TRUE(wrapped);
}
