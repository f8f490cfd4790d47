#pragma once

#include "models/Burger.h"
#include "providers/AppProvider.h"
#include "services/SyncDataTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The texts of the profile tab, worked out from the state holders' values so
// they can be checked without a widget.
namespace ProfileTexts {

struct FontOption
{
    QString id;
    QString label;
};

// The fonts the picker offers, in order; "system" is the platform's default.
const QList<FontOption> &fontOptions();

// "未登录" when signed out; else the first of nickname, user name and phone
// that holds text, and "用户" when none does. An empty text counts as none,
// so a session restored with blank fields never shows a blank name.
QString displayName(bool signedIn, const std::optional<QString> &nickname, const std::optional<QString> &username,
                    const std::optional<QString> &phone);

// "登录后解锁全部功能" signed out; "连续签到 N 天" signed in.
QString checkinLine(bool signedIn, int streak);
// "你已经N天没有签到了" when signed in and the last check-in lies days back;
// empty otherwise.
QString checkinReminder(bool signedIn, int daysSinceLastCheckin);

QString themeModeLabel(AppThemeMode mode);
// The label of the font option with this id; "系统默认" for an unknown id.
QString fontLabel(const QString &fontId);

// "v1.4.0  ·  检查新版本".
QString updateSubtitle(const QString &version);

enum class SyncTone { failed, busy, fine };

struct SyncRow
{
    QString icon;
    SyncTone tone = SyncTone::fine;
    QString text;
};

// The sync row for the holder's state; times are shown in local time as
// "上次同步: M/D HH:MM" (month and day unpadded).
SyncRow syncRow(SyncStatus status, const std::optional<QDateTime> &lastSyncTime);

// The burger card's lines.
// "Lv.N": one more than the layers unlocked.
QString burgerLevel(int unlockedLayers);
// "共掌握 N 个单词  ·  已解锁 M 层馅料".
QString burgerCountLine(int learnedWords, int unlockedLayers);
// "距离下一层还需 N 个单词".
QString burgerNextLayerLine(int wordsUntilNext);
// The card's button for earned layers: "领取新配料", with the count when more than one waits.
QString burgerClaimButton(int owed);
// "约 K kcal · grade" for the whole burger.
QString burgerCaloriesLine(const BurgerState &burger);
// The progress inside the current block of 300 learned words, 0 to 1 (0 below one word).
double burgerBlockProgress(int learnedWords);

} // namespace ProfileTexts
