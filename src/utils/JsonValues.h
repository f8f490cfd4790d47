#pragma once

#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include <optional>

// Reading any JSON text and writing any JSON value as text: the one way the
// app does both, for replies, stored columns and shipped data alike.
namespace JsonValues {

// Any JSON text, a bare string or number included (QJsonDocument alone takes
// only objects and arrays): the text is read as the single item of an array.
// Qt's reader stops at a fixed nesting depth, so deep nesting is an error, not
// a crash. On failure `error`, when given, says why ("<reason> at offset N",
// the offset counted in `bytes`).
std::optional<QJsonValue> decode(QByteArrayView bytes, QString *error = nullptr);

// Any JSON value as text: strings as they are, whole numbers without a
// fraction, other numbers in their shortest form, true/false, arrays and
// objects as compact JSON; null and a missing value as `nullText`.
QString text(const QJsonValue &value, const QString &nullText = QString());

} // namespace JsonValues
