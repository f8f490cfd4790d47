#pragma once

#include "models/StudyPlan.h"

#include <QFrame>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

// Today's task from the saved study plan: the goal and days left, today's
// progress against the daily target, the reviews due and an invitation to
// take the test again. Shows the values it was built with; its buttons only
// tell the host.
class StudyPlanBanner : public QFrame
{
    Q_OBJECT
public:
    StudyPlanBanner(const StudyPlan &plan, int todayDone, int pendingReviews, std::optional<int> daysSinceLastTest,
                    QWidget *parent = nullptr);

signals:
    void closeRequested();
    void retestRequested();
    void goReviewRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyStyle();

    // The theme the colours were taken from; setting them changes the palette again.
    int m_styledBrightness = -1;

    StudyPlan m_plan;
    int m_todayDone = 0;
    int m_pendingReviews = 0;
    std::optional<int> m_daysSinceLastTest;

    QLabel *m_flag = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_daysLeft = nullptr;
    QToolButton *m_close = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_progressText = nullptr;
    QLabel *m_reviewIcon = nullptr;
    QLabel *m_reviewText = nullptr;
    QPushButton *m_goReview = nullptr;
    QPushButton *m_retest = nullptr;
    QLabel *m_reminder = nullptr;
};

// The small text button of the banner and the test invitation: 28 high,
// text in the accent's tag colour, on the tag background when filled.
QPushButton *studyMiniButton(const QString &label, bool filled, const QColor &accent, int pixelSize, QWidget *parent);
void styleStudyMiniButton(QPushButton *button, bool filled, const QColor &accent);
