/*
 * Builds the intro screen from an optional previous result and an optional preselected level id.
 * There is one SelfLevelCard for each SelfAssessLevel::all() entry. Clicking a card makes it the
 * chosen one through choose, emits levelChosen and enables the start button. The start button
 * stays disabled until some card is chosen, and it only forwards its click as startRequested.
 */
#include "pages/vocabtest/VocabIntroView.h"

#include "pages/vocabtest/SelfLevelCard.h"
#include "providers/vocabtest/VocabTestText.h"
#include "services/VocabTestService.h"
#include "theme/AppColors.h"
#include "widgets/Labels.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

VocabIntroView::VocabIntroView(const std::optional<VocabTestResult> &previous, const std::optional<QString> &chosenId,
                               QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("vocabIntro"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(buildHeader());
    column->addSpacing(4);
    // Cards are added in the order of SelfAssessLevel::all(), and each card's object name carries
    // its level id, which choose matches against.
    for (const SelfAssessLevel &level : SelfAssessLevel::all()) {
        auto *card = new SelfLevelCard(level, this);
        // choose runs before the signal, so the cards and the start button already show the new
        // choice when levelChosen handlers run.
        connect(card, &SelfLevelCard::clicked, this, [this, level] {
            choose(level.id);
            emit levelChosen(level);
        });
        m_cards.append(card);
        column->addWidget(card);
    }
    column->addSpacing(4);
    column->addWidget(buildHowTo());
    // The last-result line appears only when a previous result is given.
    if (previous) {
        auto *last = new QLabel(VocabTestText::lastResultText(*previous));
        last->setObjectName(QStringLiteral("lastResultLabel"));
        last->setProperty("role", QStringLiteral("muted"));
        last->setAlignment(Qt::AlignCenter);
        column->addWidget(last);
    }
    m_start = new QPushButton(QStringLiteral("开始测评"));
    m_start->setObjectName(QStringLiteral("startTestButton"));
    m_start->setMinimumHeight(48);
    m_start->setCursor(Qt::PointingHandCursor);
    // Stays disabled until choose finds a card that matches.
    m_start->setEnabled(false);
    setSizedFont(m_start, 16, QFont::Bold);
    connect(m_start, &QPushButton::clicked, this, &VocabIntroView::startRequested);
    column->addWidget(m_start);
    column->addStretch(1);
    // Applied last because choose writes to m_start, which must exist by then. An id that matches
    // no card leaves every card unchosen and start disabled.
    if (chosenId)
        choose(*chosenId);
}

// The header is a fixed 44 px icon badge, aligned to the top, beside a title and a wrapping
// subtitle that take the remaining width.
QWidget *VocabIntroView::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *badge = new QFrame;
    badge->setObjectName(QStringLiteral("introBadge"));
    badge->setFixedSize(44, 44);
    auto *badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->addWidget(createIconLabel(QStringLiteral("speed"), VocabTestText::indigo, 26), 0, Qt::AlignCenter);
    row->addWidget(badge, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(QStringLiteral("先估一下自己的水平"));
    title->setObjectName(QStringLiteral("introTitle"));
    setSizedFont(title, 18, QFont::Bold);
    texts->addWidget(title);
    auto *subtitle = new QLabel(QStringLiteral("这只是给测试一个起点，最终数字由实测决定"));
    subtitle->setObjectName(QStringLiteral("introSubtitle"));
    subtitle->setProperty("role", QStringLiteral("muted"));
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    return header;
}

// The how-to box is static: an icon and title row above one muted, wrapping paragraph.
QWidget *VocabIntroView::buildHowTo()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("howToBox"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(6);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    QLabel *howToIcon = createIconLabel(QStringLiteral("info_outline"), VocabTestText::indigo, 18);
    howToIcon->setObjectName(QStringLiteral("howToIcon"));
    titleRow->addWidget(howToIcon);
    auto *title = new QLabel(QStringLiteral("怎么测"));
    title->setObjectName(QStringLiteral("howToTitle"));
    setSizedFont(title, 13, QFont::DemiBold);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    auto *text = new QLabel(QStringLiteral("20~35 题，每题 8 秒，看到词就凭第一感觉选「认识」或「不认识」。\n"
                                           "题目里混有根本不存在的词，没见过就选不认识 —— 别纠结，快答。"));
    text->setObjectName(QStringLiteral("howToText"));
    text->setProperty("role", QStringLiteral("muted"));
    text->setWordWrap(true);
    column->addWidget(text);
    return box;
}

// Each card whose object name is selfLevelCard_ plus id is chosen and every other card is cleared;
// start is enabled only if at least one matched. Example: id b among cards a, b and c leaves only
// b chosen, while id x clears them all and disables start.
void VocabIntroView::choose(const QString &id)
{
    bool any = false;
    for (SelfLevelCard *card : std::as_const(m_cards)) {
        const bool chosen = card->objectName() == QStringLiteral("selfLevelCard_") + id;
        card->setChosen(chosen);
        any = any || chosen;
    }
    m_start->setEnabled(any);
}
