/*
 * Turns plain state values into the profile tab's display strings, without any widget. Apart from
 * the static font list and the local time zone that syncRow reads, each function depends only on
 * its arguments.
 */
#include "providers/profile/ProfileTexts.h"

namespace ProfileTexts {

const QList<FontOption> &fontOptions()
{
    static const QList<FontOption> options{
        {QStringLiteral("system"), QStringLiteral("系统默认")},
        {QStringLiteral("LXGWWenKai"), QStringLiteral("霞鹜文楷")},
    };
    return options;
}

QString displayName(bool signedIn, const std::optional<QString> &nickname, const std::optional<QString> &username,
                    const std::optional<QString> &phone)
{
    if (!signedIn)
        return QStringLiteral("未登录");
    // Tries nickname, then username, then phone. A value that is only whitespace is skipped, but
    // the first non-blank one is returned untrimmed.
    for (const std::optional<QString> *candidate : {&nickname, &username, &phone}) {
        if (*candidate && !(*candidate)->trimmed().isEmpty())
            return **candidate;
    }
    return QStringLiteral("用户");
}

QString checkinLine(bool signedIn, int streak)
{
    if (!signedIn)
        return QStringLiteral("登录后解锁全部功能");
    return QStringLiteral("连续签到 %1 天").arg(streak);
}

QString checkinReminder(bool signedIn, int daysSinceLastCheckin)
{
    // A zero or negative day count gives an empty string, meaning no reminder is shown.
    if (!signedIn || daysSinceLastCheckin <= 0)
        return {};
    return QStringLiteral("你已经%1天没有签到了").arg(daysSinceLastCheckin);
}

QString themeModeLabel(AppThemeMode mode)
{
    switch (mode) {
    case AppThemeMode::Light:
        return QStringLiteral("浅色模式");
    case AppThemeMode::Dark:
        return QStringLiteral("深色模式");
    case AppThemeMode::System:
        return QStringLiteral("跟随系统");
    }
    // Reached only for a value outside the three enumerators; it falls back to the light label.
    return QStringLiteral("浅色模式");
}

QString fontLabel(const QString &fontId)
{
    for (const FontOption &option : fontOptions()) {
        if (option.id == fontId)
            return option.label;
    }
    // An unknown id, the empty string included, gets the system default label.
    return QStringLiteral("系统默认");
}

QString updateSubtitle(const QString &version)
{
    return QStringLiteral("v") + version + QStringLiteral("  ·  检查新版本");
}

SyncRow syncRow(SyncStatus status, const std::optional<QDateTime> &lastSyncTime)
{
    if (status == SyncStatus::error)
        return {QStringLiteral("sync_problem"), SyncTone::failed, QStringLiteral("同步失败")};
    if (status == SyncStatus::syncing)
        return {QStringLiteral("sync"), SyncTone::busy, QStringLiteral("同步中...")};
    // Error and syncing outrank any time. An absent or invalid time gives the prompt to sync.
    if (!lastSyncTime || !lastSyncTime->isValid())
        return {QStringLiteral("sync"), SyncTone::fine, QStringLiteral("点击同步数据")};
    const QDateTime local = lastSyncTime->toLocalTime();
    // Month and day are unpadded; hour and minute are padded to two digits. So 3 July at 9:05
    // local time gives "上次同步: 7/3 09:05".
    return {QStringLiteral("sync"), SyncTone::fine,
            QStringLiteral("上次同步: %1/%2 %3:%4")
                .arg(local.date().month())
                .arg(local.date().day())
                .arg(local.time().hour(), 2, 10, QLatin1Char('0'))
                .arg(local.time().minute(), 2, 10, QLatin1Char('0'))};
}

QString burgerLevel(int unlockedLayers)
{
    // Levels count from 1, so zero unlocked layers shows "Lv.1".
    return QStringLiteral("Lv.%1").arg(unlockedLayers + 1);
}

QString burgerCountLine(int learnedWords, int unlockedLayers)
{
    return QStringLiteral("共掌握 %1 个单词  ·  已解锁 %2 层馅料").arg(learnedWords).arg(unlockedLayers);
}

QString burgerNextLayerLine(int wordsUntilNext)
{
    return QStringLiteral("距离下一层还需 %1 个单词").arg(wordsUntilNext);
}

QString burgerClaimButton(int owed)
{
    // An owed count of 1 or less gives the plain label; 3 gives "领取新配料（3 层）".
    return owed > 1 ? QStringLiteral("领取新配料（%1 层）").arg(owed) : QStringLiteral("领取新配料");
}

QString burgerCaloriesLine(const BurgerState &burger)
{
    const qint64 kcal = burgerCalories(burger.fillings, burger.bunStyle);
    return QStringLiteral("约 %1 kcal · %2").arg(kcal).arg(calorieGradeLabel(kcal));
}

double burgerBlockProgress(int learnedWords)
{
    // Zero and negative counts give 0. Without this guard, C++ % would keep the sign and a
    // negative count would give a negative fraction.
    if (learnedWords < 1)
        return 0;
    constexpr int block = 300;
    // 450 words gives 150/300 = 0.5; exactly 300 or 600 wraps to 0.
    return double(learnedWords % block) / block;
}

} // namespace ProfileTexts
