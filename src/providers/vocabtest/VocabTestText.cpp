/*
 * Turns quiz and result values into the strings, colours and pixel sizes the test page paints,
 * with no widget code. It covers the question counter, streak, verdict lines, the level strip and
 * bar colours, the change against the last result, goal rows, the plan summary and the toasts.
 * levelBars, goalRows and planSummary derive their numbers through projectRates, measuredFlags,
 * VocabTestService::goalsFor and VocabPlan. bookDisplayName looks names up in ShippedBooks.
 */
#include "providers/vocabtest/VocabTestText.h"

#include "data/ShippedBooks.h"
#include "services/VocabTestSession.h"

#include <algorithm>
#include <cmath>

namespace VocabTestText {

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QString quoted(const QString &text)
{
    return QStringLiteral("「") + text + QStringLiteral("」");
}

} // namespace

QString counterText(int number)
{
    return QStringLiteral("第 %1 题").arg(number);
}

bool showsStreak(int streak)
{
    // The streak is shown from 3 correct answers in a row; a streak of 2 shows nothing.
    return streak >= 3;
}

QString streakText(int streak)
{
    return QStringLiteral("连击 %1").arg(streak);
}

QString estimateText(const std::optional<qint64> &estimate)
{
    // With no estimate the page shows "--" in place of a number.
    return estimate ? QString::number(*estimate) : QStringLiteral("--");
}

QString lastResultText(const VocabTestResult &result)
{
    return QStringLiteral("上次测得 %1 词（%2）").arg(result.vocabulary).arg(result.tierName);
}

int wordPixelSize(const QString &word)
{
    // Longer words get smaller type: up to 9 characters is 52 px, 10 to 13 is 40 px, and 14 or
    // more is 30 px. A 12-letter word therefore gets 40.
    if (word.size() <= 9)
        return 52;
    return word.size() <= 13 ? 40 : 30;
}

int answerWordPixelSize(const QString &word)
{
    return word.size() <= 12 ? 30 : 24;
}

Verdict verdict(const VocabQuestion &question, bool knew)
{
    // There are four cases. A made-up word claimed as known gives the amber trap line. A made-up
    // word rejected gives green. A real word known gives green and one not known gives indigo,
    // both with its definition, or an empty line when it has none.
    if (question.isNonword) {
        if (knew)
            return {QStringLiteral("🎣 这是个假词，你上钩了"),
                    QStringLiteral("英语里没有") + quoted(question.word) + QStringLiteral("这个词"), amber};
        return {QStringLiteral("✅ 好眼力，这个词不存在"), QStringLiteral("你成功识破了假词"), green};
    }
    const QString definition = question.definition.value_or(QString());
    if (knew)
        return {QStringLiteral("👍 认识"), definition, green};
    return {QStringLiteral("📌 记一下"), definition, indigo};
}

std::optional<QColor> stripColor(const QList<LevelResult> &closed, qint64 levelIndex, qint64 currentLevel)
{
    // A level asked twice shows its later result.
    for (auto it = closed.crbegin(); it != closed.crend(); ++it) {
        // Rates from 0.6 up are green, from 0.3 up are amber and below 0.3 are red, all slightly
        // transparent. A rate of 0.45 gives amber at alpha 0.85.
        if (it->levelIndex != levelIndex)
            continue;
        const double rate = it->knownRate();
        if (rate >= 0.6)
            return withAlpha(green, 0.85);
        if (rate >= 0.3)
            return withAlpha(amber, 0.85);
        return withAlpha(red, 0.8);
    }
    // A level with no closed result shows plain indigo only while it is the one being asked; any
    // other such level gets no colour.
    if (levelIndex == currentLevel)
        return indigo;
    return std::nullopt;
}

QColor rateColor(double rate)
{
    // Uses the same thresholds as the strip, at full opacity, so 0.3 is amber and 0.29 is red.
    if (rate >= 0.6)
        return green;
    return rate >= 0.3 ? amber : red;
}

std::optional<DiffChip> diffChip(const VocabTestResult &result, const std::optional<VocabTestResult> &previous)
{
    if (!previous)
        return std::nullopt;
    // Against 4800 last time, 5200 gives an up chip reading 400 in green. An equal count, or no
    // previous result, gives no chip.
    const qint64 diff = result.vocabulary - previous->vocabulary;
    if (diff == 0)
        return std::nullopt;
    const bool up = diff > 0;
    return DiffChip{up,
                    (up ? QStringLiteral("↑ ") : QStringLiteral("↓ ")) + QString::number(std::llabs(diff))
                        + QStringLiteral(" 词（较上次）"),
                    up ? green : red};
}

std::optional<QString> overclaimNotice(const VocabTestResult &result)
{
    if (!result.isOverclaimed())
        return std::nullopt;
    return QStringLiteral("你把 %1/%2 个假词认成了真词，结果已经按虚报率打折；想要更准就再来一次。")
        .arg(result.falseAlarms)
        .arg(result.nonwordTotal);
}

QString footnote()
{
    return QStringLiteral("口径：岚序单词词库收录的 18,309 个不重复词条");
}

QList<LevelBar> levelBars(const VocabBank &bank, const VocabTestResult &result)
{
    // For example, 2 of 10 made-up words claimed as known gives 0.2. With no made-up words asked,
    // the rate is 0 rather than a division by zero.
    const double falseAlarmRate = result.nonwordTotal > 0 ? double(result.falseAlarms) / result.nonwordTotal : 0.0;
    const QList<double> rates = projectRates(bank, result.levels, falseAlarmRate);
    const QList<bool> measured = measuredFlags(bank, result.levels);
    QList<LevelBar> bars;
    for (qsizetype i = 0; i < bank.levels.size(); ++i) {
        LevelBar bar;
        bar.name = bank.levels.at(i).name;
        // A level past the end of the projected rates counts as 0. Rates are clamped to 0..1, and
        // unmeasured levels are drawn at alpha 0.45.
        bar.rate = std::clamp(i < rates.size() ? rates.at(i) : 0.0, 0.0, 1.0);
        bar.measured = i < measured.size() && measured.at(i);
        bar.color = withAlpha(rateColor(bar.rate), bar.measured ? 1.0 : 0.45);
        // The percent is rounded to a whole number, so 0.456 shows as 46%.
        bar.percent = QString::number(std::llround(bar.rate * 100)) + QStringLiteral("%");
        bars.append(bar);
    }
    return bars;
}

QList<GoalRow> goalRows(const VocabBank &bank, qint64 vocabulary)
{
    QList<GoalRow> rows;
    for (const StudyGoal &goal : VocabTestService::goalsFor(bank)) {
        GoalRow row;
        row.name = goal.name;
        row.target = VocabPlan::target(bank, goal);
        // Reached when vocabulary is at or above the target. Otherwise the gap is shown: a target
        // of 6000 and 4500 words gives 1500 still to go.
        row.reached = vocabulary >= row.target;
        row.text = row.reached ? QStringLiteral("已达成（%1 词）").arg(row.target)
                               : QStringLiteral("还差 %1 词（%2）").arg(row.target - vocabulary).arg(row.target);
        rows.append(row);
    }
    return rows;
}

QString planSummary(const VocabBank &bank, qint64 vocabulary, const std::optional<StudyGoal> &goal,
                    const StudyIntensity &intensity)
{
    // Without a goal the target is 0 and the name is empty. When the days work out to 0, the
    // summary switches to the "already reached" line.
    const qint64 target = goal ? VocabPlan::target(bank, *goal) : 0;
    const qint64 days = VocabPlan::days(VocabPlan::gap(target, vocabulary), intensity.dailyNew);
    const QString name = goal ? goal->name : QString();
    if (days != 0)
        return QStringLiteral("每天 %1 个新词 + %2 个复习，约 %3 天达到")
                   .arg(intensity.dailyNew)
                   .arg(VocabPlan::reviewsPerDay(intensity.dailyNew))
                   .arg(days)
            + quoted(name);
    return QStringLiteral("已经达到") + quoted(name) + QStringLiteral("水平，保持复习即可");
}

QString bookDisplayName(const QString &bookId)
{
    // A book id not among the shipped books is shown as the id itself.
    for (const auto &[id, name] : ShippedBooks::allBooks()) {
        if (id == bookId)
            return name;
    }
    return bookId;
}

QString bookAppliedToast(const QString &name)
{
    return QStringLiteral("已切换到") + quoted(name);
}

QString bookFailedToast(const QString &name)
{
    return quoted(name) + QStringLiteral("暂时无法导入，请稍后再试");
}

QString planImportFailedToast(const QString &name, const QString &cause)
{
    return quoted(name) + QStringLiteral("暂时无法导入（%1），计划已先保存").arg(cause);
}

QString planSavedToast(const StudyPlan &plan, const QString &name)
{
    // A plan of 0 days means the goal is already met, so the toast names the book to keep
    // practising with in place of a schedule.
    if (plan.days != 0)
        return QStringLiteral("计划已保存：每天 %1 个新词，约 %2 天达成").arg(plan.dailyNew).arg(plan.days);
    return QStringLiteral("已达标，开始用") + quoted(name) + QStringLiteral("保持手感");
}

QString unknownWordsButtonText(qsizetype count)
{
    return QStringLiteral("把 %1 个陌生词加入生词本").arg(count);
}

QString wordsAddedToast(int added, qsizetype total)
{
    // Whatever was not added is reported as missing from the imported books. The stopped-by-error
    // case has its own toast.
    if (added == total)
        return QStringLiteral("已把 %1 个陌生词加入生词本").arg(added);
    return QStringLiteral("已加入 %1 个（%2 个不在本机已导入的词库里）").arg(added).arg(total - added);
}

QString wordsAddFailedToast(int added, const QString &error)
{
    return QStringLiteral("已加入 %1 个，其余未能加入：").arg(added) + error;
}

QString saveFailedToast()
{
    return QStringLiteral("测评结果保存失败，本次结果不会出现在「上次测得」里");
}

} // namespace VocabTestText
