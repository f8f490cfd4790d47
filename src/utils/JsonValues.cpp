/*
 * Reads one JSON value of any kind by wrapping the bytes in an array that QJsonDocument can parse,
 * and turns a QJsonValue into display text, using JsonKind::isInteger so integral numbers print
 * without a fraction.
 */
#include "utils/JsonValues.h"

#include "utils/OrderedJsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>

namespace JsonValues {

std::optional<QJsonValue> decode(QByteArrayView bytes, QString *error)
{
    QByteArray wrapped;
    wrapped.reserve(bytes.size() + 2);
    // Wrapping lets a bare string or number parse; empty input becomes "[]" and "1,2" becomes a
    // two-item array, and both are rejected below.
    wrapped.append('[').append(bytes).append(']');
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // Qt's offset counts the added '[', so one is taken off; qMax keeps an error at that
        // bracket itself at 0.
        if (error)
            *error =
                QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(qMax(0, parseError.offset - 1));
        return std::nullopt;
    }
    const QJsonArray items = document.array();
    if (items.size() != 1) {
        if (error)
            *error = QStringLiteral("not a single JSON value");
        return std::nullopt;
    }
    return items.at(0);
}

QString text(const QJsonValue &value, const QString &nullText)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return JsonKind::isInteger(value) ? QString::number(value.toInteger())
                                          : QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return nullText;
}

} // namespace JsonValues
