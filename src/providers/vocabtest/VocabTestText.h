#pragma once

#include "models/VocabTest.h"
#include "services/VocabTestService.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// What the vocabulary test page shows, computed without widgets: texts,
// colours and sizes of the quiz and the result screen. The page paints them.
namespace VocabTestText {

inline const QColor indigo{0xFF6366F1};
inline const QColor green{0xFF22C55E};
inline const QColor amber{0xFFF59E0B};
inline const QColor red{0xFFEF4444};

QString counterText(int number);
// The streak shows from three correct answers in a row.
bool showsStreak(int streak);
QString streakText(int streak);
QString estimateText(const std::optional<qint64> &estimate);
// "上次测得 N 词（tier）".
QString lastResultText(const VocabTestResult &result);

// The word card's word size by length; the answer card's by length.
int wordPixelSize(const QString &word);
int answerWordPixelSize(const QString &word);

struct Verdict
{
    QString chip;
    QString line;
    QColor color;
};
Verdict verdict(const VocabQuestion &question, bool knew);

// A level segment of the quiz strip: its closed result's rate colour, else
// indigo for the level being asked; none means the muted track colour.
std::optional<QColor> stripColor(const QList<LevelResult> &closed, qint64 levelIndex, qint64 currentLevel);
// The result bars' rate colour: green from 0.6, amber from 0.3, else red.
QColor rateColor(double rate);

struct DiffChip
{
    bool up = false;
    QString text;
    QColor color;
};
// The change against the previous result; none without one or without change.
std::optional<DiffChip> diffChip(const VocabTestResult &result, const std::optional<VocabTestResult> &previous);
// The warning when too many made-up words were claimed; none otherwise.
std::optional<QString> overclaimNotice(const VocabTestResult &result);
QString footnote();

struct LevelBar
{
    QString name;
    double rate = 0;
    bool measured = false;
    QColor color;
    QString percent;
};
// One bar per bank level from the rates the estimate was made from;
// projected bars are translucent.
QList<LevelBar> levelBars(const VocabBank &bank, const VocabTestResult &result);

struct GoalRow
{
    QString name;
    qint64 target = 0;
    bool reached = false;
    QString text;
};
QList<GoalRow> goalRows(const VocabBank &bank, qint64 vocabulary);

// The plan box's line for `goal` at `intensity`.
QString planSummary(const VocabBank &bank, qint64 vocabulary, const std::optional<StudyGoal> &goal,
                    const StudyIntensity &intensity);

// The name in the book catalogue, else the id.
QString bookDisplayName(const QString &bookId);
QString bookAppliedToast(const QString &name);
QString bookFailedToast(const QString &name);
// The plan was saved but its book could not be imported, for `cause`.
QString planImportFailedToast(const QString &name, const QString &cause);
QString planSavedToast(const StudyPlan &plan, const QString &name);

QString unknownWordsButtonText(qsizetype count);
QString wordsAddedToast(int added, qsizetype total);
QString wordsAddFailedToast(int added, const QString &error);
QString saveFailedToast();

} // namespace VocabTestText
