/*
 * Builds the study-plan card from a bank, a vocabulary count and a goal list: one checkable chip
 * per goal and per intensity, a summary box with a note, and an apply button. The chips only
 * report clicks through goalChosen and intensityChosen. Which chips show as checked, and the
 * summary and note text, change only when the owner calls setChoice. setImporting locks the apply
 * button while a book import runs.
 */
#include "pages/vocabtest/PlanCard.h"

#include "providers/vocabtest/VocabTestText.h"
#include "widgets/Labels.h"
#include "widgets/wordcard/FlowLayout.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared builder for the wrapping caption labels, each tagged with the muted role.
QLabel *planMutedLabel(const QString &name, const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setProperty("role", QStringLiteral("muted"));
    label->setWordWrap(true);
    return label;
}

} // namespace

PlanCard::PlanCard(const VocabBank &bank, qint64 vocabulary, const QList<StudyGoal> &goals, QWidget *parent)
    : QWidget(parent)
    , m_bank(bank)
    , m_vocabulary(vocabulary)
    , m_goals(goals)
{
    setObjectName(QStringLiteral("planCard"));
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(8);

    column->addWidget(planMutedLabel(QStringLiteral("goalTitle"), QStringLiteral("目标")));
    auto *goalRow = new FlowLayout(nullptr, 8, 8);
    // Chip i is built from goals.at(i), and m_goals is a copy of the same list, so m_goalChips and
    // m_goals share indices; setChoice relies on that pairing.
    for (qsizetype i = 0; i < goals.size(); ++i) {
        const StudyGoal goal = goals.at(i);
        QPushButton *button = chip(QStringLiteral("goalChip_") + goal.id, goal.name);
        // A click toggles the checkable chip by itself and emits goalChosen; setChoice is what
        // sets every chip back to the actual choice.
        connect(button, &QPushButton::clicked, this, [this, goal] { emit goalChosen(goal); });
        m_goalChips.append(button);
        goalRow->addWidget(button);
    }
    column->addLayout(goalRow);

    column->addSpacing(4);
    column->addWidget(planMutedLabel(QStringLiteral("intensityTitle"), QStringLiteral("强度")));
    auto *intensityRow = new FlowLayout(nullptr, 8, 8);
    // Intensity chips follow the order of StudyIntensity::all(), which setChoice walks again by
    // index, so that list must keep the same order between calls.
    for (const StudyIntensity &intensity : StudyIntensity::all()) {
        QPushButton *button = chip(QStringLiteral("intensityChip_") + intensity.id, intensity.label);
        connect(button, &QPushButton::clicked, this, [this, intensity] { emit intensityChosen(intensity); });
        m_intensityChips.append(button);
        intensityRow->addWidget(button);
    }
    column->addLayout(intensityRow);

    column->addSpacing(4);
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("planSummaryBox"));
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(14, 12, 14, 12);
    boxColumn->setSpacing(4);
    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("planSummary"));
    m_summary->setWordWrap(true);
    setSizedFont(m_summary, 13, QFont::DemiBold);
    boxColumn->addWidget(m_summary);
    m_note = planMutedLabel(QStringLiteral("planNote"), QString());
    boxColumn->addWidget(m_note);
    column->addWidget(box);

    column->addSpacing(4);
    m_apply = new QPushButton(QStringLiteral("按这个计划开始"));
    m_apply->setObjectName(QStringLiteral("applyPlanButton"));
    m_apply->setMinimumHeight(44);
    m_apply->setCursor(Qt::PointingHandCursor);
    connect(m_apply, &QPushButton::clicked, this, &PlanCard::applyRequested);
    column->addWidget(m_apply);
}

QPushButton *PlanCard::chip(const QString &name, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    button->setProperty("variant", QStringLiteral("choice"));
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Checks only the goal chip whose id matches, or none when goal is empty, and the intensity chip
// with the matching id, then rewrites the summary and note for that pair. Example: with goals A, B
// and C and goal B chosen, only chip 1 ends up checked.
void PlanCard::setChoice(const std::optional<StudyGoal> &goal, const StudyIntensity &intensity)
{
    for (qsizetype i = 0; i < m_goalChips.size(); ++i)
        m_goalChips.at(i)->setChecked(goal && m_goals.at(i).id == goal->id);
    const QList<StudyIntensity> &intensities = StudyIntensity::all();
    for (qsizetype i = 0; i < m_intensityChips.size(); ++i)
        m_intensityChips.at(i)->setChecked(intensities.at(i).id == intensity.id);
    m_summary->setText(VocabTestText::planSummary(m_bank, m_vocabulary, goal, intensity));
    m_note->setText(intensity.note);
}

// While importing, the apply button is disabled and shows the importing text; false enables it and
// restores the start label.
void PlanCard::setImporting(bool importing)
{
    m_apply->setEnabled(!importing);
    m_apply->setText(importing ? QStringLiteral("正在导入词书…") : QStringLiteral("按这个计划开始"));
}
