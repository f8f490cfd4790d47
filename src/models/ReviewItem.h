#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// The spaced-repetition record of one word: one row of table review_item.
// A value: change it by making a copy with copyWith.
struct ReviewItem
{
    std::optional<qint64> id; // absent until the record is stored
    qint64 wordId = 0;
    QDateTime nextReviewDate; // when the word is next due
    int interval = 1; // days
    double easeFactor = 2.5;
    int repetitions = 0; // successful reviews in a row

    // A record due at `now` with the starting interval, ease and repetitions.
    static ReviewItem newFor(qint64 wordId, const QDateTime &now);

    // Reads a row map. The due date accepts seconds since the epoch or an
    // ISO-8601 text and falls back to the current time; "interval" is the
    // older name of "interval_days". A value of the wrong kind (a text as
    // word id, say) fails the whole mapping: the result is empty and, when
    // given, `error` says which key was wrong.
    static std::optional<ReviewItem> fromMap(const QVariantMap &map, QString *error = nullptr);

    // The row map: id (null when new), word_id, next_review_date in whole
    // seconds rounded down, interval_days, ease_factor, repetitions.
    QVariantMap toMap() const;

    ReviewItem copyWith(const QDateTime &nextReviewDate, std::optional<int> interval = std::nullopt,
                        std::optional<double> easeFactor = std::nullopt,
                        std::optional<int> repetitions = std::nullopt) const;
};
