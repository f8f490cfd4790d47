#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Texts and fixed choices of the bedtime audio mode.
namespace SleepText {

// Minutes and labels of the duration chips, by position.
inline const QList<int> durationOptions{5, 15, 30, 60};
QStringList durationLabels();

// The text without one leading bracketed tag and the blanks after it.
QString extractDefinition(const QString &text);
// The name shown for a word source key; an unknown key is shown as itself.
QString getBookDisplayName(const QString &key);
// "mm:ss", or "hh:mm:ss" from one hour on.
QString formatTime(int seconds);
// "已播 N 个 | 共 M 个 | 剩余mm:ss" (or "| 无限循环" when endless).
QString statsLine(int played, int total, bool endless, int remainingSeconds);
// "朗读不可用：<cause>（<reason>）": the cause in words the learner can read
// ("系统语音出错" for a reason it does not know), then the engine's own.
// A missing or damaged media module is named as such, without the English.
QString speechUnavailable(const QString &reason);
// What the learner can do about it: check system speech and retry, or, when
// the media module is what is missing, nothing short of reinstalling.
QString speechAdvice(const QString &reason);
// The gap after an item: short for the first ten items of a run.
int gapAfter(int playedCount);

} // namespace SleepText
