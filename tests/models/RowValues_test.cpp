/*
 * Tests the RowValues helpers that read typed values out of a QVariantMap row. They classify
 * values as absent, integer, number or text. The optional readers treat a missing key and a null
 * the same way, and a value of the wrong kind throws WrongKind carrying the key and the value. The
 * tests also cover flag, floorSeconds and nonNull.
 */
#include "models/RowValues.h"

#include <gtest/gtest.h>

namespace {

// Every row built by rowWith stores its value under this key.
const QString key = QStringLiteral("k");

QVariantMap rowWith(const QVariant &value)
{
    return {{key, value}};
}

// A null QVariant counts as absent even when it carries a type. An empty string is present text. A
// bool is not an integer, while an integer or a float counts as a number.
TEST(RowValuesTest, KindsOfValues)
{
    EXPECT_TRUE(RowValues::isAbsent(QVariant()));
    EXPECT_TRUE(RowValues::isAbsent(QVariant(QMetaType::fromType<QString>())));
    EXPECT_FALSE(RowValues::isAbsent(QVariant(QStringLiteral(""))));

    for (const QVariant &integer : {QVariant(1), QVariant(qint64(1)), QVariant(1U), QVariant(quint64(1))})
        EXPECT_TRUE(RowValues::isInteger(integer)) << integer.typeName();
    for (const QVariant &other : {QVariant(true), QVariant(1.0), QVariant(QStringLiteral("1")), QVariant()})
        EXPECT_FALSE(RowValues::isInteger(other)) << other.typeName();

    EXPECT_TRUE(RowValues::isNumber(QVariant(2.5)));
    EXPECT_TRUE(RowValues::isNumber(QVariant(2.5F)));
    EXPECT_TRUE(RowValues::isNumber(QVariant(qint64(2))));
    EXPECT_FALSE(RowValues::isNumber(QVariant(QStringLiteral("2.5"))));
    EXPECT_TRUE(RowValues::isText(QVariant(QStringLiteral(""))));
    EXPECT_FALSE(RowValues::isText(QVariant(QByteArray("x"))));
}

// An empty map and a row holding a null give the same result: no value, the fallback 9, or a false
// flag.
TEST(RowValuesTest, MissingAndNullReadAlike)
{
    for (const QVariantMap &row : {QVariantMap(), rowWith(QVariant())}) {
        EXPECT_FALSE(RowValues::optionalText(row, key).has_value());
        EXPECT_FALSE(RowValues::optionalInteger(row, key).has_value());
        EXPECT_FALSE(RowValues::optionalNumber(row, key).has_value());
        EXPECT_EQ(RowValues::intOr(row, key, 9), 9);
        EXPECT_FALSE(RowValues::flag(row, key));
    }
}

// A value above 32 bits is kept exactly as a qint64, and an int read as a number becomes 2.0.
TEST(RowValuesTest, PresentValuesAreRead)
{
    EXPECT_EQ(RowValues::optionalText(rowWith(QStringLiteral("t")), key), QStringLiteral("t"));
    EXPECT_EQ(RowValues::optionalInteger(rowWith(qint64(5000000000)), key), qint64(5000000000));
    EXPECT_EQ(RowValues::optionalNumber(rowWith(2), key), 2.0);
    EXPECT_EQ(RowValues::intOr(rowWith(qint64(4)), key, 9), 4);
}

// The exception carries both the key and the offending value, so callers can report them.
TEST(RowValuesTest, WrongKindNamesTheKeyAndValue)
{
    try {
        RowValues::optionalInteger(rowWith(QStringLiteral("3")), key);
        FAIL() << "a text read as an integer";
    } catch (const RowValues::WrongKind &e) {
        EXPECT_EQ(e.key, key);
        EXPECT_EQ(e.value, QVariant(QStringLiteral("3")));
    }
    EXPECT_THROW(RowValues::optionalText(rowWith(3), key), RowValues::WrongKind);
    EXPECT_THROW(RowValues::optionalNumber(rowWith(QStringLiteral("2.5")), key), RowValues::WrongKind);
    EXPECT_THROW(RowValues::intOr(rowWith(1.5), key, 0), RowValues::WrongKind);
}

// Only an integer equal to 1 is true. 2, 0, a bool, 1.0 and the text "1" all read as false.
TEST(RowValuesTest, OnlyTheIntegerOneIsATrueFlag)
{
    EXPECT_TRUE(RowValues::flag(rowWith(qint64(1)), key));
    EXPECT_TRUE(RowValues::flag(rowWith(1), key));
    for (const QVariant &other :
         {QVariant(qint64(2)), QVariant(0), QVariant(true), QVariant(1.0), QVariant(QStringLiteral("1"))})
        EXPECT_FALSE(RowValues::flag(rowWith(other), key)) << other.typeName();
}

// The result rounds toward negative infinity, not toward zero. -1 ms gives -1 and -1001 ms gives
// -2.
TEST(RowValuesTest, FloorSecondsRoundsDownOnBothSidesOfTheEpoch)
{
    EXPECT_EQ(RowValues::floorSeconds(QDateTime::fromMSecsSinceEpoch(1999)), 1);
    EXPECT_EQ(RowValues::floorSeconds(QDateTime::fromMSecsSinceEpoch(0)), 0);
    EXPECT_EQ(RowValues::floorSeconds(QDateTime::fromMSecsSinceEpoch(-1)), -1);
    EXPECT_EQ(RowValues::floorSeconds(QDateTime::fromMSecsSinceEpoch(-1000)), -1);
    EXPECT_EQ(RowValues::floorSeconds(QDateTime::fromMSecsSinceEpoch(-1001)), -2);
}

// A null QString becomes an empty, non-null string, and any other text passes through unchanged.
TEST(RowValuesTest, NonNullKeepsTextAndTurnsNullIntoEmpty)
{
    EXPECT_FALSE(RowValues::nonNull(QString()).isNull());
    EXPECT_EQ(RowValues::nonNull(QString()), QStringLiteral(""));
    EXPECT_EQ(RowValues::nonNull(QStringLiteral("a")), QStringLiteral("a"));
}

} // namespace
