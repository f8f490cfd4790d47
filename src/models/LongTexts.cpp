/*
 * Builds the built-in reading texts from UTF-8 C-string tables in the included .inc files and
 * answers queries on them. all() converts every table row to a LongText on first call and keeps
 * that list, in the order the tables are appended. categories and filtered are worked out from
 * that list on each call. preview and excerpt shorten an English text for display or for saving
 * with a sentence.
 */
#include "models/LongTexts.h"

namespace {

struct ExerciseRow
{
    const char *question;
    // Each exercise has exactly four options, and toRecord copies all four.
    const char *options[4];
    int answerIndex;
    const char *explanation;
};

struct TextRow
{
    const char *id;
    const char *title;
    const char *category;
    const char *source;
    const char *note;
    const char *english;
    const char *chinese;
    // toRecord reads exerciseCount entries from this pointer, so the count must match the array it
    // points to.
    const ExerciseRow *exercises = nullptr;
    qsizetype exerciseCount = 0;
};

#include "models/LongTextsCet.inc"
#include "models/LongTextsEsports.inc"
#include "models/LongTextsSpeeches.inc"

constexpr qsizetype kPreviewLength = 150;
constexpr qsizetype kExcerptLength = 200;

LongText toRecord(const TextRow &row)
{
    LongText text;
    // The tables hold UTF-8 text, Chinese included, so every field is decoded with fromUtf8.
    text.id = QString::fromUtf8(row.id);
    text.title = QString::fromUtf8(row.title);
    text.english = QString::fromUtf8(row.english);
    text.chinese = QString::fromUtf8(row.chinese);
    text.category = QString::fromUtf8(row.category);
    text.source = QString::fromUtf8(row.source);
    text.note = QString::fromUtf8(row.note);
    for (qsizetype i = 0; i < row.exerciseCount; ++i) {
        const ExerciseRow &e = row.exercises[i];
        TextExercise exercise;
        exercise.question = QString::fromUtf8(e.question);
        for (const char *option : e.options)
            exercise.options.append(QString::fromUtf8(option));
        exercise.answerIndex = e.answerIndex;
        exercise.explanation = QString::fromUtf8(e.explanation);
        text.exercises.append(exercise);
    }
    return text;
}

// The array reference lets N be deduced, so each table is appended whole and in its own row order.
template <std::size_t N> void append(QList<LongText> &texts, const TextRow (&rows)[N])
{
    for (const TextRow &row : rows)
        texts.append(toRecord(row));
}

QString cut(const QString &text, qsizetype length)
{
    // "..." is added after the cut, so a 151-unit text becomes 150 units plus "..." (153 in all).
    // A text of exactly `length` units is returned unchanged.
    return text.size() > length ? text.left(length) + QStringLiteral("...") : text;
}

} // namespace

namespace LongTexts {

const QList<LongText> &all()
{
    // The static is built once, on first use. The append order here, not the include order, fixes
    // the display order: CET, then speeches, then esports.
    static const QList<LongText> texts = [] {
        QList<LongText> list;
        append(list, kCetTexts);
        append(list, kSpeechTexts);
        append(list, kEsportsTexts);
        return list;
    }();
    return texts;
}

QStringList categories()
{
    // "全部" always comes first. contains skips a category already listed, so each appears once, at
    // the position where it first occurs.
    QStringList list{allCategory()};
    for (const LongText &text : all())
        if (!list.contains(text.category))
            list.append(text.category);
    return list;
}

QList<LongText> filtered(const QString &category)
{
    // Asking for "全部" returns every text instead of matching on a category of that name.
    if (category == allCategory())
        return all();
    QList<LongText> list;
    for (const LongText &text : all())
        if (text.category == category)
            list.append(text);
    return list;
}

QString preview(const QString &english)
{
    return cut(english, kPreviewLength);
}

QString excerpt(const QString &english)
{
    return cut(english, kExcerptLength);
}

} // namespace LongTexts
