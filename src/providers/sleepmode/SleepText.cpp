/*
 * Text helpers of the bedtime mode: duration chip labels, display names of word sources, the
 * countdown and stats line, the spoken form of a definition, the messages shown when speech fails,
 * and the gap length between items. Nothing here keeps state beyond lookup tables built on first
 * use.
 */
#include "providers/sleepmode/SleepText.h"

#include "data/ShippedBooks.h"
#include "services/MediaModule.h"
#include "services/MediaNotices.h"

#include <QHash>
#include <QPair>
#include <QRegularExpression>

namespace SleepText {

QStringList durationLabels()
{
    // Pairs by position with durationOptions: 5, 15, 30 and 60 minutes.
    return {QStringLiteral("5分钟"), QStringLiteral("15分钟"), QStringLiteral("半小时"), QStringLiteral("1小时")};
}

QString extractDefinition(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Most definitions carry no tag; starting a run builds an item per word.
    if (!text.startsWith(QLatin1Char('[')))
        return text;
    // The lazy match stops at the first closing bracket, so "[n.]  apple" gives "apple"; text with
    // no closing bracket is returned whole.
    static const QRegularExpression leadingTag(QStringLiteral("^\\[.*?\\]\\s*"));
    const QRegularExpressionMatch match = leadingTag.match(text);
    if (!match.hasMatch())
        return text;
    return text.mid(match.capturedLength());
}

QString getBookDisplayName(const QString &key)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("builtin"), QStringLiteral("内置词库")},
        {QStringLiteral("wordbook"), QStringLiteral("生词本")},
        {QStringLiteral("__new_words__"), QStringLiteral("生词本")},
        {QStringLiteral("__mastered__"), QStringLiteral("熟记本")},
        {QStringLiteral("__review__"), QStringLiteral("复习本")},
        {QStringLiteral("CET4_3"), QStringLiteral("四级词库")},
        {QStringLiteral("CET6_3"), QStringLiteral("六级词库")},
        {QStringLiteral("KaoYan_2"), QStringLiteral("考研词库")},
        {QStringLiteral("TOEFL_2"), QStringLiteral("TOEFL词库")},
        {QStringLiteral("GRE_2"), QStringLiteral("GRE词库")},
        {QStringLiteral("IELTS_2"), QStringLiteral("IELTS词库")},
        {QStringLiteral("SAT_2"), QStringLiteral("SAT词库")},
        {QStringLiteral("GMAT_2"), QStringLiteral("GMAT词库")},
        {QStringLiteral("primary_school"), QStringLiteral("小学英语")},
        {QStringLiteral("middle_school"), QStringLiteral("初中英语")},
        {QStringLiteral("high_school"), QStringLiteral("高中英语")},
    };
    // Known keys get a fixed name, and two of them share the same new-words name.
    if (const auto found = names.constFind(key); found != names.constEnd())
        return *found;
    // The shipped books without a card of their own ("common_supplement" …)
    // go by the importer's catalogue name; only a key nobody knows stays raw.
    return ShippedBooks::catalogueName(key).value_or(key);
}

QString formatTime(int seconds)
{
    // 3725 seconds gives 01:02:05; 59 seconds gives 00:59, since the hour part is dropped under
    // one hour.
    const int hours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    const int secs = seconds % 60;
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (hours > 0)
        return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(secs);
    return two(minutes) + QLatin1Char(':') + two(secs);
}

QString statsLine(int played, int total, bool endless, int remainingSeconds)
{
    const QString tail = endless ? QStringLiteral("无限循环") : QStringLiteral("剩余") + formatTime(remainingSeconds);
    return QStringLiteral("已播 %1 个 | 共 %2 个 | ").arg(played).arg(total) + tail;
}

QString speechUnavailable(const QString &reason)
{
    // For a missing module, the module's current status explains the failure instead of the reason
    // text.
    if (MediaModule::isMissingText(reason))
        return QStringLiteral("朗读不可用：") + MediaModule::learnerReason(MediaModule::status());
    const QString trimmed = reason.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("朗读不可用：未知原因");
    // Always a cause in Chinese; the engine's own words follow it, for a
    // learner who looks further.
    QString cause = MediaNotices::speechCause(trimmed);
    // A reason with no known cause still gets a generic Chinese cause before the raw text.
    if (cause.isEmpty())
        cause = QStringLiteral("系统语音出错");
    return QStringLiteral("朗读不可用：") + cause + QStringLiteral("（") + trimmed + QStringLiteral("）");
}

QString speechAdvice(const QString &reason)
{
    if (MediaModule::isMissingText(reason))
        return QStringLiteral("朗读和计时已暂停。重新安装岚序单词后才能朗读，请点“停止”返回设置。");
    return QStringLiteral("朗读和计时已暂停。检查系统语音后点“重试”，或点“停止”返回设置。");
}

int gapAfter(int playedCount)
{
    // playedCount includes the item just finished: after items one to ten the gap is 800 ms, from
    // the eleventh on 1300 ms.
    return playedCount <= 10 ? 800 : 1300;
}

} // namespace SleepText
