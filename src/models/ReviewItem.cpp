/*
 * Maps review_item rows to and from ReviewItem values. fromMap reads through RowValues helpers,
 * which throw WrongKind when a present value has the wrong type. The single catch turns that into
 * an empty result and an error message naming the key. Absent columns keep the defaults of a fresh
 * item, except the due date, which falls back to the current time. toMap writes the due date as
 * whole seconds, which fromMap reads back through its integer branch.
 */
#include "models/ReviewItem.h"

#include "core/Clock.h"
#include "models/RowValues.h"
#include "models/Schema.h"

namespace {

// The name the interval column had before it became interval_days.
const QString legacyIntervalKey = QStringLiteral("interval");

using RowValues::isAbsent;
using RowValues::isInteger;
using RowValues::isText;

QString wrongKindMessage(const QString &key, const QVariant &value)
{
    // typeName gives the QVariant's type name, for example "QString" for a text stored where an
    // integer belongs.
    return QStringLiteral("review item: \"%1\" holds a %2").arg(key, QString::fromLatin1(value.typeName()));
}

QDateTime parseIsoDateTime(const QString &text)
{
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        // Accept the common "date time" spelling with a blank instead of 'T'.
        QString withT = text;
        const qsizetype blank = withT.indexOf(QLatin1Char(' '));
        // Only the first blank is replaced, and only when it is not the first character, so "date
        // time" becomes "dateTtime".
        if (blank > 0) {
            withT[blank] = QLatin1Char('T');
            parsed = QDateTime::fromString(withT, Qt::ISODateWithMs);
        }
    }
    return parsed;
}

} // namespace

ReviewItem ReviewItem::newFor(qint64 wordId, const QDateTime &now)
{
    ReviewItem item;
    item.wordId = wordId;
    item.nextReviewDate = now;
    return item;
}

std::optional<ReviewItem> ReviewItem::fromMap(const QVariantMap &map, QString *error)
{
    namespace C = Schema::ReviewItem;
    // The message is written only when the caller passed a pointer; the result is empty either
    // way.
    auto fail = [error](const QString &message) -> std::optional<ReviewItem> {
        if (error)
            *error = message;
        return std::nullopt;
    };

    ReviewItem item;
    try {
        // A wrong-typed id throws WrongKind, which the catch below turns into a failure.
        item.id = RowValues::optionalInteger(map, C::id);

        const std::optional<qint64> wordId = RowValues::optionalInteger(map, C::wordId);
        if (!wordId)
            return fail(QStringLiteral("review item: \"word_id\" is missing"));
        item.wordId = *wordId;

        // A due date that cannot be read makes the word due now rather than
        // failing the record.
        const QVariant due = map.value(C::nextReviewDate);
        // Integers count as seconds since the epoch and texts are parsed as ISO-8601. Any other
        // kind, such as a double, leaves the date invalid without failing.
        if (isInteger(due))
            item.nextReviewDate = QDateTime::fromSecsSinceEpoch(due.toLongLong());
        else if (isText(due))
            item.nextReviewDate = parseIsoDateTime(due.toString());
        // This covers an absent date, a text that cannot be read and an unhandled kind alike.
        if (!item.nextReviewDate.isValid())
            item.nextReviewDate = Clock::current().now();

        // interval_days wins whenever it is present. The legacy key is read only when it is
        // absent, and if both are absent the default of 1 stays.
        const QString &intervalKey = isAbsent(map.value(C::intervalDays)) ? legacyIntervalKey : C::intervalDays;
        item.interval = RowValues::intOr(map, intervalKey, item.interval);
        // isNumber accepts an integer ease as well as a double, so a stored 3 reads as 3.0.
        item.easeFactor = RowValues::optionalNumber(map, C::easeFactor).value_or(item.easeFactor);
        item.repetitions = RowValues::intOr(map, C::repetitions, item.repetitions);
    } catch (const RowValues::WrongKind &e) {
        return fail(wrongKindMessage(e.key, e.value));
    }
    return item;
}

QVariantMap ReviewItem::toMap() const
{
    namespace C = Schema::ReviewItem;
    QVariantMap map;
    map.insert(C::id, id ? QVariant(*id) : QVariant());
    map.insert(C::wordId, wordId);
    // Milliseconds are dropped here, so a value read back always has whole seconds.
    map.insert(C::nextReviewDate, RowValues::floorSeconds(nextReviewDate));
    map.insert(C::intervalDays, interval);
    map.insert(C::easeFactor, easeFactor);
    map.insert(C::repetitions, repetitions);
    return map;
}

ReviewItem ReviewItem::copyWith(const QDateTime &newNextReviewDate, std::optional<int> newInterval,
                                std::optional<double> newEaseFactor, std::optional<int> newRepetitions) const
{
    ReviewItem copy = *this;
    // The due date is always replaced. The interval, ease and repetitions change only when given.
    copy.nextReviewDate = newNextReviewDate;
    if (newInterval)
        copy.interval = *newInterval;
    if (newEaseFactor)
        copy.easeFactor = *newEaseFactor;
    if (newRepetitions)
        copy.repetitions = *newRepetitions;
    return copy;
}
