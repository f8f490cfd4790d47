#pragma once

#include "models/StudyPlan.h"

#include <QFuture>
#include <QString>

#include <optional>

class QObject;

// What the study page's plan slot knows: the saved plan, today's done count,
// the reviews due, the days since the last test and the two hide flags. Both
// flags start true, so the slot stays empty until its first load.
struct StudyPlanSlotState
{
    enum class Content { nothing, nudge, banner };

    std::optional<StudyPlan> plan;
    int todayDone = 0;
    int pendingReviews = 0;
    std::optional<int> daysSinceLastTest;
    bool planBannerHidden = true;
    bool nudgeHidden = true;

    // No plan: the test invitation only for a learner who never took the test
    // and did not turn it off. A plan: the banner unless it was closed.
    Content content() const;

    // Reads the six values one after another (plan, today's counts, reviews
    // due, days since the test, banner flag, nudge flag). Any failure fails
    // the whole load; nothing runs once `context` is gone.
    static QFuture<StudyPlanSlotState> load(QObject *context);
};

// Everything the plan banner shows, worked out from the values its host passes.
struct StudyPlanBannerModel
{
    static constexpr int retestDays = 30;

    bool reached = false;
    // 0 … 1.
    double progress = 0;
    bool retestDue = false;
    bool showGoReview = false;
    bool reviewsDue = false;
    QString heading;
    // Empty when no days are left.
    QString daysLeft;
    QString progressText;
    QString reviewText;
    QString retestLabel;
    // Empty unless a re-test is due.
    QString reminder;

    static StudyPlanBannerModel make(const StudyPlan &plan, int todayDone, int pendingReviews,
                                     std::optional<int> daysSinceLastTest);
};
