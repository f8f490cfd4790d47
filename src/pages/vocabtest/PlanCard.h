#pragma once

#include "models/VocabTest.h"
#include "services/VocabTestService.h"

#include <QList>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QLabel;
class QPushButton;

// The study plan on the result screen: goal and intensity chips, what the
// choice means a day, and the button that saves the plan.
class PlanCard : public QWidget
{
    Q_OBJECT
public:
    PlanCard(const VocabBank &bank, qint64 vocabulary, const QList<StudyGoal> &goals, QWidget *parent = nullptr);

    void setChoice(const std::optional<StudyGoal> &goal, const StudyIntensity &intensity);
    void setImporting(bool importing);

signals:
    void goalChosen(const StudyGoal &goal);
    void intensityChosen(const StudyIntensity &intensity);
    void applyRequested();

private:
    QPushButton *chip(const QString &name, const QString &text);

    VocabBank m_bank;
    qint64 m_vocabulary = 0;
    QList<StudyGoal> m_goals;
    QList<QPushButton *> m_goalChips;
    QList<QPushButton *> m_intensityChips;
    QLabel *m_summary = nullptr;
    QLabel *m_note = nullptr;
    QPushButton *m_apply = nullptr;
};
