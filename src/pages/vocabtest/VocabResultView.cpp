/*
 * Builds the result screen from a VocabResultScreen, top to bottom: the score header, an optional
 * overclaim notice, the level bars, the goal board, the recommended book, the study plan, an
 * optional button to add the unknown words, and a retest link. No user action is handled here;
 * each button or plan signal is forwarded as one of the view's own signals. Afterwards the owner
 * updates the view through setChoice, setImporting and setAdding.
 */
#include "pages/vocabtest/VocabResultView.h"

#include "pages/vocabtest/LevelBars.h"
#include "pages/vocabtest/PlanCard.h"
#include "pages/vocabtest/ScoreHeader.h"
#include "providers/vocabtest/VocabTestText.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The defaults give a 14 px regular label, so most callers pass only a name and text.
QLabel *resultLabel(const QString &name, const QString &text, int pixelSize = 14, bool bold = false)
{
    QLabel *label = createSizedLabel(text, pixelSize, bold ? QFont::Bold : QFont::Normal, nullptr, true);
    label->setObjectName(name);
    return label;
}

} // namespace

VocabResultView::VocabResultView(const VocabResultScreen &screen, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("vocabResult"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    column->addWidget(new ScoreHeader(screen.result, screen.previous, screen.countUpMs, this));
    // The notice appears only when overclaimNotice returns text for this result.
    if (const auto notice = VocabTestText::overclaimNotice(screen.result))
        column->addWidget(buildNotice(*notice));

    addSection(column, QStringLiteral("各层掌握率"), QStringLiteral("半透明为推算值"));
    // LevelBars receives its rows already computed from the bank and the result.
    column->addWidget(new LevelBars(VocabTestText::levelBars(screen.bank, screen.result), this));

    addSection(column, QStringLiteral("离目标还有多远"));
    column->addWidget(buildGoalBoard(screen));

    addSection(column, QStringLiteral("推荐词书"));
    column->addWidget(buildRecommendCard(screen));

    addSection(column, QStringLiteral("学习计划"));
    // The plan card gets its goal list from VocabTestService::goalsFor for this bank, and its
    // three signals are forwarded as the view's own.
    m_plan = new PlanCard(screen.bank, screen.result.vocabulary, VocabTestService::goalsFor(screen.bank), this);
    connect(m_plan, &PlanCard::goalChosen, this, &VocabResultView::goalChosen);
    connect(m_plan, &PlanCard::intensityChosen, this, &VocabResultView::intensityChosen);
    connect(m_plan, &PlanCard::applyRequested, this, &VocabResultView::applyPlanRequested);
    column->addWidget(m_plan);
    // The first choice comes from the screen; later changes arrive through setChoice.
    m_plan->setChoice(screen.goal, screen.intensity);

    // With no unknown words the button is never created and m_addWords stays null, which setAdding
    // checks for.
    if (!screen.result.unknownWords.isEmpty()) {
        column->addSpacing(4);
        // The label is set once from the word count and kept in m_addWordsText; setAdding changes
        // only the icon and the enabled state.
        m_addWordsText = VocabTestText::unknownWordsButtonText(screen.result.unknownWords.size());
        m_addWords = new QPushButton(m_addWordsText);
        m_addWords->setObjectName(QStringLiteral("addUnknownWordsButton"));
        m_addWords->setProperty("variant", QStringLiteral("outlined"));
        m_addWords->setMinimumHeight(44);
        m_addWords->setCursor(Qt::PointingHandCursor);
        connect(m_addWords, &QPushButton::clicked, this, &VocabResultView::addWordsRequested);
        column->addWidget(m_addWords);
        // Gives the button its idle icon and enables it.
        setAdding(false);
    }

    auto *retest = new QPushButton(QStringLiteral("再测一次"));
    retest->setObjectName(QStringLiteral("retestButton"));
    retest->setFlat(true);
    retest->setProperty("role", QStringLiteral("muted"));
    retest->setCursor(Qt::PointingHandCursor);
    connect(retest, &QPushButton::clicked, this, &VocabResultView::retestRequested);
    column->addWidget(retest, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

// Each section gets 8 px of space and a bold 16 px title. When note is non-empty, a small muted
// note that does not wrap is added, aligned to the bottom of the row.
void VocabResultView::addSection(QVBoxLayout *column, const QString &title, const QString &note)
{
    column->addSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(resultLabel(QStringLiteral("sectionTitle"), title, 16, true));
    if (!note.isEmpty()) {
        QLabel *noteLabel = resultLabel(QStringLiteral("sectionNote"), note, 12);
        noteLabel->setProperty("role", QStringLiteral("muted"));
        noteLabel->setWordWrap(false);
        row->addWidget(noteLabel, 0, Qt::AlignBottom);
    }
    row->addStretch(1);
    column->addLayout(row);
}

// The icon slot is a fixed 20 px label aligned to the top, beside the message, which takes the
// rest of the width.
QWidget *VocabResultView::buildNotice(const QString &text)
{
    auto *notice = new QFrame;
    notice->setObjectName(QStringLiteral("overclaimNotice"));
    auto *row = new QHBoxLayout(notice);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("noticeIcon"));
    icon->setFixedSize(20, 20);
    row->addWidget(icon, 0, Qt::AlignTop);
    QLabel *message = resultLabel(QStringLiteral("overclaimText"), text, 13);
    row->addWidget(message, 1);
    return notice;
}

QWidget *VocabResultView::buildGoalBoard(const VocabResultScreen &screen)
{
    auto *board = new QFrame;
    board->setObjectName(QStringLiteral("goalBoard"));
    auto *column = new QVBoxLayout(board);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(0);
    // One row per entry from goalRows for this bank and vocabulary. The reached flag sets the
    // row's property and the icon's object name, and adds a green check and green text.
    for (const VocabTestText::GoalRow &goal : VocabTestText::goalRows(screen.bank, screen.result.vocabulary)) {
        auto *rowWidget = new QWidget;
        rowWidget->setObjectName(QStringLiteral("goalRow"));
        rowWidget->setProperty("reached", goal.reached);
        auto *row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 6, 0, 6);
        row->setSpacing(10);
        QLabel *icon = new QLabel;
        icon->setObjectName(goal.reached ? QStringLiteral("goalReachedIcon") : QStringLiteral("goalOpenIcon"));
        icon->setFixedSize(20, 20);
        // Open goals keep an empty 20 px icon slot, so their names line up with those of reached
        // goals.
        if (goal.reached)
            icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("check_circle"), VocabTestText::green, 20));
        row->addWidget(icon);
        QLabel *name = resultLabel(QStringLiteral("goalName"), goal.name);
        name->setProperty("role", QStringLiteral("muted"));
        name->setWordWrap(false);
        row->addWidget(name);
        row->addStretch(1);
        // The stretch pushes the text to the right, away from the name on the left; neither label
        // wraps.
        QLabel *text = resultLabel(QStringLiteral("goalText"), goal.text);
        text->setWordWrap(false);
        if (goal.reached)
            text->setStyleSheet(QStringLiteral("color: %1;").arg(VocabTestText::green.name()));
        row->addWidget(text);
        column->addWidget(rowWidget);
    }
    return board;
}

QWidget *VocabResultView::buildRecommendCard(const VocabResultScreen &screen)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("recommendCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(createIconLabel(QStringLiteral("menu_book"), VocabTestText::indigo, 22));
    titleRow->addWidget(resultLabel(QStringLiteral("recommendBookName"), screen.bookName, 15, true), 1);
    column->addLayout(titleRow);
    QLabel *reason = resultLabel(QStringLiteral("recommendReason"), screen.recommendation.reason, 13);
    reason->setProperty("role", QStringLiteral("muted"));
    column->addWidget(reason);
    // m_applyBook is created here and used by setImporting, so the constructor must build this
    // card before any call to setImporting.
    m_applyBook = new QPushButton(QStringLiteral("就用这本"));
    m_applyBook->setObjectName(QStringLiteral("applyBookButton"));
    m_applyBook->setMinimumHeight(44);
    m_applyBook->setCursor(Qt::PointingHandCursor);
    connect(m_applyBook, &QPushButton::clicked, this, &VocabResultView::applyBookRequested);
    column->addWidget(m_applyBook);
    QLabel *hint = resultLabel(QStringLiteral("recommendHint"), QStringLiteral("切换后「学习」页会直接从这本词书取词"),
                               12);
    column->addWidget(hint);
    return card;
}

void VocabResultView::setChoice(const std::optional<StudyGoal> &goal, const StudyIntensity &intensity)
{
    m_plan->setChoice(goal, intensity);
}

void VocabResultView::setImporting(bool importing)
{
    // An import locks both the book button and the plan's apply button and relabels each; false
    // restores both.
    m_applyBook->setEnabled(!importing);
    m_applyBook->setText(importing ? QStringLiteral("正在导入词书…") : QStringLiteral("就用这本"));
    m_plan->setImporting(importing);
}

void VocabResultView::setAdding(bool adding)
{
    // Returns at once when the screen had no unknown words and so has no button.
    if (!m_addWords)
        return;
    m_addWords->setEnabled(!adding);
    // While adding, the button is disabled and shows the sync icon; otherwise it is enabled and
    // shows the bookmark icon.
    m_addWords->setIcon(
        MaterialIcons::icon(adding ? QStringLiteral("sync") : QStringLiteral("bookmark_add"), VocabTestText::indigo));
}
