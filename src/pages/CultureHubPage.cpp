/*
 * Builds the culture module's entry page: a lead line and two large mode cards, one pushing a
 * fresh CultureQuizPage and one a fresh CultureIntroPage onto the page's Navigator. The cards sit
 * in a bare QBoxLayout whose direction resizeEvent flips at sideBySideWidth.
 */
#include "pages/CultureHubPage.h"

#include "pages/CultureIntroPage.h"
#include "pages/CultureQuizPage.h"
#include "pages/culture/ModeCard.h"
#include "theme/AppColors.h"
#include "widgets/Navigator.h"
#include "widgets/PageFrame.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

CultureHubPage::CultureHubPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cultureHubPage"));
    auto *column = createPageColumn(this, title(), PageTitle::centred);

    auto *content = new QWidget;
    auto *cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(18);
    auto *lead = new SchemeLabel(QStringLiteral("选择一种方式探索西方文化"), 15, QFont::Normal, content);
    lead->setColor(SchemeColors::onSurfaceVariant());
    cards->addWidget(lead);
    // A plain QBoxLayout rather than QVBoxLayout, so resizeEvent can switch its direction.
    m_cards = new QBoxLayout(QBoxLayout::TopToBottom);
    m_cards->setSpacing(18);
    cards->addLayout(m_cards);

    m_quizCard = new ModeCard(
        {QStringLiteral("quiz"), QStringLiteral("文化考察"), QStringLiteral("随机5题 · 限时作答 · 得分挑战"),
         QStringLiteral("从25道题库中随机抽取，\n每题20秒限时，答对越快分越高"), AccentColors::violet},
        content);
    m_quizCard->setObjectName(QStringLiteral("quizModeCard"));
    // With no Navigator above this page, a click does nothing; a new page is built on each click.
    connect(m_quizCard, &TintBox::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new CultureQuizPage);
    });
    // Equal stretch gives both cards the same share of width or height.
    m_cards->addWidget(m_quizCard, 1);

    m_introCard = new ModeCard(
        {QStringLiteral("menu_book"), QStringLiteral("文化纵览"), QStringLiteral("按年代划分 · 关键词学习 · 深度了解"),
         QStringLiteral("从古希腊到数字时代，\n6个历史时期 · 20+文化主题 · 英文关键词"), AccentColors::amber},
        content);
    m_introCard->setObjectName(QStringLiteral("introModeCard"));
    connect(m_introCard, &TintBox::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new CultureIntroPage);
    });
    m_cards->addWidget(m_introCard, 1);
    cards->addStretch(1);

    column->addWidget(createPageScroll(content, QMargins(20, 20, 20, 24), this), 1);
}

QString CultureHubPage::title()
{
    return QStringLiteral("文化探索");
}

void CultureHubPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At 899 px the cards stack with no minimum height; at 900 they stand side by side with at
    // least 168 px each.
    const bool side = width() >= sideBySideWidth;
    m_cards->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Side by side the two cards keep one height, with room for their lines.
    for (ModeCard *card : {m_quizCard, m_introCard})
        card->setMinimumHeight(side ? 168 : 0);
}
