/*
 * Checks the helpers that assemble a standard page: a margin-free column topped by an AppBar, a
 * scroll area that wraps content in MaxWidthContent, a font scaler that keeps the font's size
 * unit, role colours applied to marked labels, and a tinted loading bar. Each helper's result is
 * inspected through plain Qt properties, style sheets and child lookups.
 */
#include "widgets/AppBar.h"
#include "widgets/Labels.h"
#include "widgets/LoadingPane.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/PageFrame.h"

#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(PageFrame, ColumnHasTheBarOnTopAndNoMarginsOrSpacing)
{
    for (const PageTitle placement : {PageTitle::standard, PageTitle::centred}) {
        QWidget page;
        // The column is installed as the page's layout and holds only the bar until the caller
        // adds content.
        QVBoxLayout *column = createPageColumn(&page, QStringLiteral("文化探索"), placement);
        EXPECT_EQ(page.layout(), column);
        EXPECT_EQ(column->contentsMargins(), QMargins(0, 0, 0, 0));
        EXPECT_EQ(column->spacing(), 0);
        ASSERT_EQ(column->count(), 1);
        auto *bar = qobject_cast<AppBar *>(column->itemAt(0)->widget());
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->parentWidget(), &page);
        EXPECT_EQ(bar->title(), QStringLiteral("文化探索"));

        // A stretching child and a show are needed before the bar has real geometry to check.
        column->addWidget(new QWidget(&page), 1);
        page.resize(400, 300);
        page.show();
        auto *title = bar->findChild<QLabel *>(QStringLiteral("appBarTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->alignment(), Qt::AlignCenter);
        EXPECT_EQ(bar->geometry().top(), 0);
    }
}

TEST(PageFrame, ScrollShowsTheContentWithinTheMaximumWidth)
{
    QWidget page;
    auto *content = new QWidget;
    QScrollArea *scroll = createPageScroll(content, QMargins(24, 16, 24, 32), &page);
    EXPECT_EQ(scroll->parentWidget(), &page);
    EXPECT_EQ(scroll->frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(scroll->widgetResizable());
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The bar's room stays whether or not there is anything to scroll, so the
    // content never shifts sideways; with nothing to scroll it shows no handle.
    EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // A range of 0..0 means there is nothing to scroll, which sets the bar's idle property; a real
    // range clears it.
    scroll->verticalScrollBar()->setRange(0, 0);
    EXPECT_TRUE(scroll->verticalScrollBar()->property("idle").toBool());
    scroll->verticalScrollBar()->setRange(0, 100);
    EXPECT_FALSE(scroll->verticalScrollBar()->property("idle").toBool());
    auto *box = qobject_cast<MaxWidthContent *>(scroll->widget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->child(), content);
    EXPECT_EQ(box->padding(), QMargins(24, 16, 24, 32));
}

namespace {

struct ScaleCase
{
    const char *name;
    bool inPixels;
    qreal scale;
    QFont::Weight weight;
    qreal expectedSize;
};

// Point sizes scale exactly: 10 x 1.15 = 11.5 and 10 x 0.85 = 8.5. Pixel sizes are rounded to
// whole pixels, so 20 x 1.15 = 23.
const ScaleCase kScaleCases[] = {
    {"points up", false, 1.15, QFont::Bold, 11.5},
    {"points down", false, 0.85, QFont::Normal, 8.5},
    {"pixels up, rounded", true, 1.15, QFont::DemiBold, 23},
    {"pixels same size", true, 1.0, QFont::Normal, 20},
};

} // namespace

TEST(PageFrame, ScaledFontKeepsTheUnitItWasGivenIn)
{
    for (const ScaleCase &c : kScaleCases) {
        SCOPED_TRACE(c.name);
        QFont font(QStringLiteral("Sans"));
        if (c.inPixels)
            font.setPixelSize(20);
        else
            font.setPointSizeF(10);
        font.setItalic(true);
        const QFont scaled = scaledFont(font, c.scale, c.weight);
        if (c.inPixels) {
            EXPECT_EQ(scaled.pixelSize(), qRound(c.expectedSize));
            // Qt reports -1 for the unit a font was not set in. So a pixel-sized font must have no
            // point size, and a point-sized font no pixel size.
            EXPECT_LT(scaled.pointSizeF(), 0);
        } else {
            EXPECT_DOUBLE_EQ(scaled.pointSizeF(), c.expectedSize);
            EXPECT_EQ(scaled.pixelSize(), -1);
        }
        EXPECT_EQ(scaled.weight(), c.weight);
        // The italic flag shows that the source font's other attributes are carried over.
        EXPECT_TRUE(scaled.italic());
    }
}

TEST(PageFrame, RoleColorsReachOnlyMarkedLabels)
{
    QWidget root;
    QLabel *title = withColorRole(new QLabel(QStringLiteral("标题"), &root), "onSurface");
    auto *inner = new QWidget(&root);
    QLabel *note = withColorRole(new QLabel(QStringLiteral("说明"), inner), "variant");
    auto *plain = new QLabel(QStringLiteral("其他"), &root);
    plain->setStyleSheet(QStringLiteral("color: #123456;"));

    QList<QByteArray> asked;
    // The callback maps a role name to a colour. It must be called once per marked label, and the
    // plain label's own style sheet must survive.
    applyRoleColors(&root, [&asked](const QByteArray &role) {
        asked.append(role);
        return role == "variant" ? QColor(0xFF00FF00) : QColor(0xFFFF0000);
    });
    EXPECT_EQ(title->styleSheet(), QStringLiteral("color: #ff0000;"));
    EXPECT_EQ(note->styleSheet(), QStringLiteral("color: #00ff00;"));
    EXPECT_EQ(plain->styleSheet(), QStringLiteral("color: #123456;"));
    EXPECT_EQ(asked.size(), 2);
}

TEST(PageFrame, LoadingBarTakesTheAccentOverAFaintTrack)
{
    QWidget host;
    QProgressBar *bar = createLoadingBar(&host);
    tintLoadingBar(bar, QColor(0xFF3F51B5));
    // The track is the accent in #AARRGGBB form with alpha 0x33; the chunk is the opaque accent.
    EXPECT_EQ(bar->styleSheet(),
              QStringLiteral("QProgressBar { background: #333f51b5; border: none; border-radius: 3px; }"
                             " QProgressBar::chunk { background: #3f51b5; border-radius: 3px; }"));
}
