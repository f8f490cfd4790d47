#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

// A row of table long_sentence that cannot be read (no sentence text).
class LongSentenceMapError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One saved long sentence: one row of table long_sentence. A value: change
// its flags by making a copy with copyWith.
struct LongSentence
{
    std::optional<qint64> id; // absent until the row is stored
    QString sentence;
    QString translation; // empty for none, never null in the table
    std::optional<QString> source; // title of the passage it came from
    std::optional<QString> context; // an excerpt of that passage
    bool isRemembered = false;
    bool isMastered = false;
    // Invalid only for a stored text that could not be read.
    QDateTime createdAt;
    std::optional<QDateTime> lastReviewedAt;
    int reviewCount = 0;
    // Columns whose stored time text could not be read: toMap leaves them
    // out, so writing the record back never replaces what is stored.
    QStringList unreadableColumns{};

    // A new, unsaved sentence created now (Clock::current()).
    static LongSentence create(const QString &sentence, const QString &translation,
                               const std::optional<QString> &source = std::nullopt,
                               const std::optional<QString> &context = std::nullopt);

    // Reads a row map. Throws LongSentenceMapError when "sentence" is not a
    // text. A time text that cannot be read counts as absent (with a console
    // line) instead of failing the row; a null created_at means now.
    static LongSentence fromMap(const QVariantMap &row);
    // All ten columns (id null when absent), flags as 1/0, times as local
    // ISO-8601 text with milliseconds; unreadable time columns are left out.
    QVariantMap toMap() const;

    LongSentence copyWith(std::optional<bool> isRemembered = std::nullopt,
                          std::optional<bool> isMastered = std::nullopt) const;

    // The text written for a time: local, no zone, always three fraction
    // digits, so the text order of created_at is the time order.
    static QString formatTime(const QDateTime &when);
    // Any ISO-8601 date-time: with or without "Z" or an offset, 0 to 6 (or
    // more) fraction digits, "T" or a blank between date and time. A text
    // without zone is local time. Nothing for anything else.
    static std::optional<QDateTime> parseTime(const QString &text);
};
