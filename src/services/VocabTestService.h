#pragma once

#include "models/StudyPlan.h"

#include <QFuture>

#include <optional>

// What the vocabulary test keeps in the preference store: its last result,
// the saved study plan and the study page's two hide flags. Static
// operations only; every stored value is read and written here.
class VocabTestService
{
public:
    VocabTestService() = delete;

    // The saved plan; none when it is absent, empty or does not decode.
    static QFuture<std::optional<StudyPlan>> loadPlan();
    // Whole local calendar days from the day of the last stored result to
    // today (0 on the day of the test); none when no readable result is stored.
    static QFuture<std::optional<int>> daysSinceLastTest();

    static QFuture<bool> isNudgeHidden();
    // The study page's test invitation stays away for good: nothing clears it.
    static QFuture<void> setNudgeHidden();
    static QFuture<bool> isPlanBannerHidden();
    static QFuture<void> setPlanBannerHidden(bool hidden);

    // When the stored last result was made; none when it is absent, empty or
    // does not decode as a result.
    static std::optional<QDateTime> lastResultCreatedAt();
};
