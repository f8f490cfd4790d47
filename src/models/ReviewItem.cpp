#include "models/ReviewItem.h"

#include "models/Schema.h"
#include "core/Clock.h"

namespace {

// The name the interval column had before it became interval_days.
const QString legacyIntervalKey = QStringLiteral("interval");

bool isAbsent(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant &value)
{
    return isInteger(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

QString wrongKind(const QString &key, const QVariant &value)
{
    return QStringLiteral("review item: \"%1\" holds a %2").arg(key, QString::fromLatin1(value.typeName()));
}

qint64 floorSecs(const QDateTime &when)
{
    const qint64 ms = when.toMSecsSinceEpoch();
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

QDateTime parseIsoDateTime(const QString &text)
{
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        // Accept the common "date time" spelling with a blank instead of 'T'.
        QString withT = text;
        const qsizetype blank = withT.indexOf(QLatin1Char(' '));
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
    auto fail = [error](const QString &message) -> std::optional<ReviewItem> {
        if (error)
            *error = message;
        return std::nullopt;
    };

    ReviewItem item;

    const QVariant id = map.value(C::id);
    if (!isAbsent(id)) {
        if (!isInteger(id))
            return fail(wrongKind(C::id, id));
        item.id = id.toLongLong();
    }

    const QVariant wordId = map.value(C::wordId);
    if (!isInteger(wordId))
        return fail(isAbsent(wordId) ? QStringLiteral("review item: \"word_id\" is missing") : wrongKind(C::wordId, wordId));
    item.wordId = wordId.toLongLong();

    // A due date that cannot be read makes the word due now rather than
    // failing the record.
    const QVariant due = map.value(C::nextReviewDate);
    if (isInteger(due))
        item.nextReviewDate = QDateTime::fromSecsSinceEpoch(due.toLongLong());
    else if (due.typeId() == QMetaType::QString)
        item.nextReviewDate = parseIsoDateTime(due.toString());
    if (!item.nextReviewDate.isValid())
        item.nextReviewDate = Clock::current().now();

    QVariant interval = map.value(C::intervalDays);
    QString intervalKey = C::intervalDays;
    if (isAbsent(interval)) {
        interval = map.value(legacyIntervalKey);
        intervalKey = legacyIntervalKey;
    }
    if (!isAbsent(interval)) {
        if (!isInteger(interval))
            return fail(wrongKind(intervalKey, interval));
        item.interval = interval.toInt();
    }

    const QVariant ease = map.value(C::easeFactor);
    if (!isAbsent(ease)) {
        if (!isNumber(ease))
            return fail(wrongKind(C::easeFactor, ease));
        item.easeFactor = ease.toDouble();
    }

    const QVariant repetitions = map.value(C::repetitions);
    if (!isAbsent(repetitions)) {
        if (!isInteger(repetitions))
            return fail(wrongKind(C::repetitions, repetitions));
        item.repetitions = repetitions.toInt();
    }

    return item;
}

QVariantMap ReviewItem::toMap() const
{
    namespace C = Schema::ReviewItem;
    QVariantMap map;
    map.insert(C::id, id ? QVariant(*id) : QVariant());
    map.insert(C::wordId, wordId);
    map.insert(C::nextReviewDate, floorSecs(nextReviewDate));
    map.insert(C::intervalDays, interval);
    map.insert(C::easeFactor, easeFactor);
    map.insert(C::repetitions, repetitions);
    return map;
}

ReviewItem ReviewItem::copyWith(const QDateTime &newNextReviewDate,
                                std::optional<int> newInterval,
                                std::optional<double> newEaseFactor,
                                std::optional<int> newRepetitions) const
{
    ReviewItem copy = *this;
    copy.nextReviewDate = newNextReviewDate;
    if (newInterval)
        copy.interval = *newInterval;
    if (newEaseFactor)
        copy.easeFactor = *newEaseFactor;
    if (newRepetitions)
        copy.repetitions = *newRepetitions;
    return copy;
}
