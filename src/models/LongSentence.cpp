/*
 * Converts long sentences between table row maps and the LongSentence value, and writes and reads
 * their time texts. fromMap insists only on a text sentence and otherwise falls back to defaults,
 * recording each time column whose text it cannot read in unreadableColumns. toMap later drops
 * those columns, so writing the record back leaves the stored text alone. formatTime produces a
 * text that parseTime accepts. create and copyWith build new values, and copyWith keeps id and
 * unreadableColumns as they are.
 */
#include "models/LongSentence.h"

#include "core/Clock.h"
#include "models/RowValues.h"
#include "models/Schema.h"

#include <QDebug>
#include <QRegularExpression>

namespace L = Schema::LongSentence;

namespace {

// Reads a time column; an unreadable text is noted and counts as absent.
std::optional<QDateTime> readTime(const QVariantMap &row, const QString &key, QStringList &unreadable)
{
    // A missing key gives an invalid QVariant, so a missing column and a null both return nothing
    // here without a warning.
    const QVariant value = row.value(key);
    if (RowValues::isAbsent(value))
        return std::nullopt;
    const QString text = value.toString();
    std::optional<QDateTime> parsed = LongSentence::parseTime(text);
    if (!parsed) {
        // Only the first 40 characters of the bad text are logged. The key is then recorded so
        // that toMap will leave this column out.
        qWarning().noquote() << "long sentence" << row.value(L::id).toString() << ": unreadable" << key << text.left(40)
                             << "- read as absent";
        unreadable.append(key);
    }
    return parsed;
}

// An absent optional becomes a null QVariant, so the column is written as null rather than as
// empty text.
QVariant sentenceOptionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

LongSentence LongSentence::create(const QString &sentence, const QString &translation,
                                  const std::optional<QString> &source, const std::optional<QString> &context)
{
    LongSentence s;
    s.sentence = sentence;
    // nonNull turns a null QString into an empty one, because the column never holds null; id
    // stays absent until the row is stored.
    s.translation = RowValues::nonNull(translation);
    s.source = source;
    s.context = context;
    s.createdAt = Clock::current().now();
    return s;
}

LongSentence LongSentence::fromMap(const QVariantMap &row)
{
    const QVariant sentence = row.value(L::sentence);
    // Only a value whose type is exactly QString passes. An absent sentence or a number throws and
    // rejects the whole row.
    if (!RowValues::isText(sentence))
        throw LongSentenceMapError("long sentence: \"sentence\" is missing or not a text");
    LongSentence s;
    // An id of any other kind, such as a text or a double, is skipped and leaves id absent rather
    // than failing the row.
    if (RowValues::isInteger(row.value(L::id)))
        s.id = row.value(L::id).toLongLong();
    s.sentence = sentence.toString();
    const QVariant translation = row.value(L::translation);
    s.translation = RowValues::isAbsent(translation) ? QString(QLatin1String("")) : translation.toString();
    const QVariant source = row.value(L::source);
    if (!RowValues::isAbsent(source))
        s.source = source.toString();
    const QVariant context = row.value(L::context);
    if (!RowValues::isAbsent(context))
        s.context = context.toString();
    // Only the integer 1 reads as true. A text "1" or the integer 2 both read as false.
    s.isRemembered = RowValues::flag(row, L::isRemembered);
    s.isMastered = RowValues::flag(row, L::isMastered);
    // A null or missing created_at means now. Only a stored text that cannot be read leaves
    // createdAt invalid, and that column is then left out by toMap.
    if (RowValues::isAbsent(row.value(L::createdAt)))
        s.createdAt = Clock::current().now();
    else
        s.createdAt = readTime(row, L::createdAt, s.unreadableColumns).value_or(QDateTime());
    s.lastReviewedAt = readTime(row, L::lastReviewedAt, s.unreadableColumns);
    const QVariant count = row.value(L::reviewCount);
    // A count of any non-numeric kind, such as text, reads as 0.
    s.reviewCount = RowValues::isNumber(count) ? count.toInt() : 0;
    return s;
}

QVariantMap LongSentence::toMap() const
{
    // Every column is listed first. A default-constructed createdAt that was never read from a row
    // is written as the current time.
    QVariantMap map{
        {L::id, id ? QVariant(*id) : QVariant()},
        {L::sentence, sentence},
        {L::translation, RowValues::nonNull(translation)},
        {L::source, sentenceOptionalText(source)},
        {L::context, sentenceOptionalText(context)},
        {L::isRemembered, isRemembered ? 1 : 0},
        {L::isMastered, isMastered ? 1 : 0},
        {L::createdAt, formatTime(createdAt.isValid() ? createdAt : Clock::current().now())},
        {L::lastReviewedAt, lastReviewedAt ? QVariant(formatTime(*lastReviewedAt)) : QVariant()},
        {L::reviewCount, reviewCount},
    };
    // The unreadable columns are removed last, so neither the fallback time nor a null overwrites
    // what is stored.
    for (const QString &column : unreadableColumns)
        map.remove(column);
    return map;
}

LongSentence LongSentence::copyWith(std::optional<bool> remembered, std::optional<bool> mastered) const
{
    // The copy keeps id, times and unreadableColumns, so writing it back updates the same row
    // under the same rules.
    LongSentence copy = *this;
    if (remembered)
        copy.isRemembered = *remembered;
    if (mastered)
        copy.isMastered = *mastered;
    return copy;
}

QString LongSentence::formatTime(const QDateTime &when)
{
    // The fields are fixed-width and zero-padded. For example, 5 ms past a second is written as
    // ".005", so texts with the same offset sort in time order.
    return when.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> LongSentence::parseTime(const QString &text)
{
    // Compiled once. Groups 1–3 hold the date and 4–5 the hour and minute. Seconds (6), the
    // fraction (7) and the zone (8) are optional.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?$)"));
    // Blanks before or after the text are ignored.
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Fractions beyond milliseconds are dropped: the record keeps milliseconds.
    const int ms = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // Absent seconds capture as empty text, and toInt reads that as 0. A fraction "5" was padded
    // to "500", so ".5" means 500 ms, not 5 ms.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    // QDate and QTime reject out-of-range parts, so month 13 or hour 24 gives nothing rather than
    // a shifted time.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time);
    if (zone.compare(QLatin1String("z"), Qt::CaseInsensitive) == 0)
        return QDateTime(date, time, Qt::UTC);
    // For example, "+05:30" and "+0530" both become "0530", giving 5 hours and 30 minutes; "+05"
    // gives 5 hours and 0 minutes.
    const QString digits = QString(zone.mid(1)).remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    // For example, "-03:00" gives an offset of -10800 seconds.
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    return QDateTime(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60));
}
