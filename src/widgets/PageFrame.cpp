#include "widgets/PageFrame.h"

#include "widgets/AppBar.h"
#include "widgets/MaxWidthContent.h"

#include <QScrollArea>
#include <QVBoxLayout>

QVBoxLayout *createPageColumn(QWidget *page, const QString &title, PageTitle placement)
{
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new AppBar(title, page);
    if (placement == PageTitle::centred)
        bar->setTitleCentered(true);
    column->addWidget(bar);
    return column;
}

QScrollArea *createPageScroll(QWidget *content, const QMargins &padding, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(new MaxWidthContent(content, padding));
    return scroll;
}
