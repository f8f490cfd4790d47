/*
 * Helpers that assemble a page. One lays out an AppBar-topped column, one gives a holder that
 * keeps a child at the top, and one gives a scroll area that wraps content in MaxWidthContent.
 * That scroll area always goes through keepScrollBarRoom, whose "idle" property lets the style
 * sheet hide the handle.
 */
#include "widgets/PageFrame.h"

#include "widgets/AppBar.h"
#include "widgets/MaxWidthContent.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

QVBoxLayout *createPageColumn(QWidget *page, const QString &title, PageTitle placement)
{
    // Constructing the layout with page installs it as page's layout.
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new AppBar(title, page);
    if (placement == PageTitle::centred)
        bar->setTitleCentered(true);
    column->addWidget(bar);
    return column;
}

QWidget *alignedTop(QWidget *child)
{
    // The holder has no parent until the caller adds it to a layout or scroll area.
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(child);
    column->addStretch(1);
    return holder;
}

void keepScrollBarRoom(QScrollArea *area)
{
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QScrollBar *bar = area->verticalScrollBar();
    const auto mark = [bar](int minimum, int maximum) {
        // An empty range, such as 0..0, means there is nothing to scroll.
        const bool idle = maximum <= minimum;
        // An unchanged value skips the repolish; on the first call the property is still invalid,
        // so it is always set.
        if (bar->property("idle").toBool() == idle && bar->property("idle").isValid())
            return;
        bar->setProperty("idle", idle);
        // The style sheet reads the property when the bar is polished again.
        bar->style()->unpolish(bar);
        bar->style()->polish(bar);
        bar->update();
    };
    // With bar as context, the connection ends when the bar is destroyed.
    QObject::connect(bar, &QScrollBar::rangeChanged, bar, mark);
    mark(bar->minimum(), bar->maximum());
}

QScrollArea *createPageScroll(QWidget *content, const QMargins &padding, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget follows the viewport's width, so MaxWidthContent can centre its content.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(new MaxWidthContent(content, padding));
    keepScrollBarRoom(scroll);
    return scroll;
}
