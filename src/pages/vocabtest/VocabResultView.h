#pragma once

#include "models/VocabTest.h"
#include "services/VocabTestService.h"

#include <QList>
#include <QWidget>

#include <optional>

class PlanCard;
class QPushButton;
class QVBoxLayout;

// Everything the result screen shows, read from the page's state once.
struct VocabResultScreen
{
    VocabTestResult result;
    std::optional<VocabTestResult> previous;
    VocabBank bank;
    VocabRecommendation recommendation;
    QString bookName;
    std::optional<StudyGoal> goal;
    StudyIntensity intensity;
    int countUpMs = 1100;
};

// The result screen: score, over-claim notice, level bars, goal board, the
// recommended book, the plan card, the unknown-words button and "再测一次".
// Its buttons only ask; the page runs the actions and reports the busy states.
class VocabResultView : public QWidget
{
    Q_OBJECT
public:
    explicit VocabResultView(const VocabResultScreen &screen, QWidget *parent = nullptr);

    void setChoice(const std::optional<StudyGoal> &goal, const StudyIntensity &intensity);
    void setImporting(bool importing);
    void setAdding(bool adding);

signals:
    void applyBookRequested();
    void goalChosen(const StudyGoal &goal);
    void intensityChosen(const StudyIntensity &intensity);
    void applyPlanRequested();
    void addWordsRequested();
    void retestRequested();

private:
    void addSection(QVBoxLayout *column, const QString &title, const QString &note = {});
    QWidget *buildNotice(const QString &text);
    QWidget *buildGoalBoard(const VocabResultScreen &screen);
    QWidget *buildRecommendCard(const VocabResultScreen &screen);

    PlanCard *m_plan = nullptr;
    QPushButton *m_applyBook = nullptr;
    QPushButton *m_addWords = nullptr;
    QString m_addWordsText;
};
