#include "pages/CultureIntroPage.h"

#include "data/CultureTables.h"
#include "pages/culture/EraCard.h"
#include "widgets/AppBar.h"
#include "widgets/MaxWidthContent.h"

#include <QScrollArea>
#include <QVBoxLayout>

CultureIntroPage::CultureIntroPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cultureIntroPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new AppBar(title(), this);
    bar->setTitleCentered(true);
    column->addWidget(bar);

    auto *content = new QWidget;
    auto *cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(14);
    for (const CultureEra &era : cultureTimeline()) {
        auto *card = new EraCard(era, content);
        cards->addWidget(card);
        m_eras.append(card);
    }
    cards->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("eraScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(new MaxWidthContent(content, QMargins(16, 16, 16, 24)));
    column->addWidget(scroll, 1);
}

QString CultureIntroPage::title()
{
    return QStringLiteral("文化纵览");
}
