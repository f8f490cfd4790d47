/*
 * Loads what the study-plan slot needs and builds the plan banner's figures and labels. load()
 * runs six queries one after another, starting each one inside the previous one's continuation,
 * fills a shared StudyPlanSlotState as they answer, and finishes the promise with it after the
 * last. content() picks what the slot shows from the loaded plan and flags.
 * StudyPlanBannerModel::make() turns a plan, today's count, the pending reviews and the days since
 * the last test into the banner's progress, its due flags and its Chinese texts.
 */
#include "providers/study/StudyPlanSlotState.h"

#include "data/DailyRecords.h"
#include "data/ReviewRecords.h"
#include "services/VocabTestService.h"
#include "utils/FutureWatch.h"

#include <QPromise>

#include <algorithm>
#include <memory>

StudyPlanSlotState::Content StudyPlanSlotState::content() const
{
    // Without a plan, the nudge shows only when it is not hidden and no test has been taken
    // (daysSinceLastTest is empty). With a plan, the banner shows unless it is hidden.
    if (!plan)
        return !nudgeHidden && !daysSinceLastTest ? Content::nudge : Content::nothing;
    return planBannerHidden ? Content::nothing : Content::banner;
}

QFuture<StudyPlanSlotState> StudyPlanSlotState::load(QObject *context)
{
    // The promise and the state are shared pointers captured by every continuation, so they
    // outlive load() until the chain ends.
    auto promise = std::make_shared<QPromise<StudyPlanSlotState>>();
    promise->start();
    auto state = std::make_shared<StudyPlanSlotState>();
    thenStep(VocabTestService::loadPlan(), context, promise, [context, promise, state](std::optional<StudyPlan> plan) {
        state->plan = std::move(plan);
        thenStep(DailyRecords::getTodayStats(), context, promise, [=](const DailyCounts &today) {
            // Today's done count is learned plus mastered words.
            state->todayDone = today.learned + today.mastered;
            thenStep(ReviewRecords::getPendingReviewCount(), context, promise, [=](int pending) {
                state->pendingReviews = pending;
                thenStep(VocabTestService::daysSinceLastTest(), context, promise, [=](std::optional<int> days) {
                    state->daysSinceLastTest = days;
                    thenStep(VocabTestService::isPlanBannerHidden(), context, promise, [=](bool bannerHidden) {
                        state->planBannerHidden = bannerHidden;
                        thenStep(VocabTestService::isNudgeHidden(), context, promise, [=](bool nudgeHidden) {
                            state->nudgeHidden = nudgeHidden;
                            // Delivered only after the sixth query, with every field filled.
                            promise->addResult(*state);
                            promise->finish();
                        });
                    });
                });
            });
        });
    });
    return promise->future();
}

StudyPlanBannerModel StudyPlanBannerModel::make(const StudyPlan &plan, int todayDone, int pendingReviews,
                                                std::optional<int> daysSinceLastTest)
{
    StudyPlanBannerModel model;
    const qint64 target = plan.dailyNew;
    // Reached when todayDone is at least dailyNew, so a target of 0 always counts as reached.
    model.reached = todayDone >= target;
    // A target of 0 gives full progress instead of a division by zero. Otherwise todayDone is
    // clamped to 0..target: 5 of 20 gives 0.25, and 30 of 20 gives 1.0.
    if (target == 0)
        model.progress = 1.0;
    else
        model.progress = std::clamp(
            double(std::clamp<qint64>(todayDone, 0, std::max<qint64>(target, 0))) / double(target), 0.0, 1.0);
    // No test yet counts as 0 days, so the retest is not due.
    const int days = daysSinceLastTest.value_or(0);
    model.retestDue = days >= retestDays;
    model.reviewsDue = pendingReviews >= 1;
    // The review button follows the due flag exactly.
    model.showGoReview = model.reviewsDue;

    model.heading = QStringLiteral("今日任务 · ") + plan.goalName;
    // daysLeft is set only for a plan with at least one day left, and keeps its default otherwise.
    if (plan.days >= 1)
        model.daysLeft = QStringLiteral("还剩 %1 天").arg(plan.days);
    // Once reached, the count gives way to the reached label.
    model.progressText = model.reached ? QStringLiteral("已达标")
                                       : QStringLiteral("%1 / %2").arg(todayDone).arg(plan.dailyNew);
    model.reviewText = QStringLiteral("待复习 %1").arg(pendingReviews);
    model.retestLabel = model.retestDue ? QStringLiteral("该复测了") : QStringLiteral("重新测评");
    // The reminder text exists only while a retest is due.
    if (model.retestDue)
        model.reminder = QStringLiteral("距离上次测评已经 %1 天，重新测一次看看涨了多少").arg(days);
    return model;
}
