/*
 * Builds the culture overview as one EraCard per entry of cultureTimeline(), stacked top to bottom
 * in a padded scroll and kept in m_eras for eraCards().
 */
#include "pages/CultureIntroPage.h"

#include "models/CultureTables.h"
#include "pages/culture/EraCard.h"
#include "widgets/PageFrame.h"

#include <QScrollArea>
#include <QVBoxLayout>

CultureIntroPage::CultureIntroPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cultureIntroPage"));
    auto *column = createPageColumn(this, title(), PageTitle::centred);

    auto *content = new QWidget;
    auto *cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(14);
    // Cards follow the timeline's order; the stretch after them keeps few cards at the top.
    for (const CultureEra &era : cultureTimeline()) {
        auto *card = new EraCard(era, content);
        cards->addWidget(card);
        m_eras.append(card);
    }
    cards->addStretch(1);

    QScrollArea *scroll = createPageScroll(content, QMargins(16, 16, 16, 24), this);
    scroll->setObjectName(QStringLiteral("eraScroll"));
    column->addWidget(scroll, 1);
}

QString CultureIntroPage::title()
{
    return QStringLiteral("文化纵览");
}
