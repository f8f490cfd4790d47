#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Typed values in and out of a row map as the database hands it over (see
// data/Database.h: integers as qint64, reals as double, texts as QString,
// NULL as an invalid QVariant) or as a caller builds it by hand. A missing
// key and a null value are the same.
namespace RowValues {

bool isAbsent(const QVariant &value);
// Any integer type; bool and character types are not integers here.
bool isInteger(const QVariant &value);
bool isText(const QVariant &value);
// An integer or a real.
bool isNumber(const QVariant &value);

// Thrown by the readers below for a present value of another kind. Each
// record turns it into its own error.
struct WrongKind
{
    QString key;
    QVariant value;
};

std::optional<QString> optionalText(const QVariantMap &row, const QString &key);
std::optional<qint64> optionalInteger(const QVariantMap &row, const QString &key);
// An integer or a real, as a double.
std::optional<double> optionalNumber(const QVariantMap &row, const QString &key);
// The integer under `key` narrowed to int, or `fallback` when absent.
int intOr(const QVariantMap &row, const QString &key, int fallback);
// Flags count as true only for the integer 1; any other value is false.
bool flag(const QVariantMap &row, const QString &key);

// Whole seconds since the epoch, rounded down (also before 1970).
qint64 floorSeconds(const QDateTime &when);
// A null QString may be bound as SQL NULL; NOT NULL text columns get "" instead.
QString nonNull(const QString &text);

} // namespace RowValues
