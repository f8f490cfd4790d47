/*
 * Type checks and readers for QVariant row values. The predicates go by the exact stored type and
 * never convert, so a text "5" is not an integer. The optional readers return nothing for an
 * absent value and throw WrongKind for a present value of another kind. flag, floorSeconds and
 * nonNull cover booleans, epoch seconds and never-null text.
 */
#include "models/RowValues.h"

namespace RowValues {

bool isAbsent(const QVariant &value)
{
    // A missing key gives an invalid QVariant and a database NULL gives a null one; both count as
    // absent.
    return !value.isValid() || value.isNull();
}

bool isInteger(const QVariant &value)
{
    // Bool, Double and Char are not in this list, so they are not integers here.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant &value)
{
    // Only QString counts as text; a QByteArray does not.
    return value.typeId() == QMetaType::QString;
}

bool isNumber(const QVariant &value)
{
    return isInteger(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

std::optional<QString> optionalText(const QVariantMap &row, const QString &key)
{
    const QVariant value = row.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!isText(value))
        throw WrongKind{key, value};
    return value.toString();
}

std::optional<qint64> optionalInteger(const QVariantMap &row, const QString &key)
{
    const QVariant value = row.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!isInteger(value))
        throw WrongKind{key, value};
    return value.toLongLong();
}

std::optional<double> optionalNumber(const QVariantMap &row, const QString &key)
{
    const QVariant value = row.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!isNumber(value))
        throw WrongKind{key, value};
    return value.toDouble();
}

int intOr(const QVariantMap &row, const QString &key, int fallback)
{
    const std::optional<qint64> n = optionalInteger(row, key);
    // The fallback is used only for an absent value. A wrong kind still throws from
    // optionalInteger.
    return n ? int(*n) : fallback;
}

bool flag(const QVariantMap &row, const QString &key)
{
    const QVariant value = row.value(key);
    // A missing value, a text or any integer other than 1 reads as false.
    return isInteger(value) && value.toLongLong() == 1;
}

qint64 floorSeconds(const QDateTime &when)
{
    const qint64 ms = when.toMSecsSinceEpoch();
    const qint64 seconds = ms / 1000;
    // Division rounds toward zero, so negative values with a remainder step down by one. For
    // example, -1500 ms gives -1 and then -2, while 1500 ms gives 1.
    return (ms % 1000 != 0 && ms < 0) ? seconds - 1 : seconds;
}

QString nonNull(const QString &text)
{
    // A null QString becomes an empty one, so callers always get "" and never a null string.
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace RowValues
