/*
 * Checks that JsonValues::decode reads one JSON value of any kind, bare strings and numbers
 * included, or fills in the error text when the input is not exactly one value. Also checks that
 * JsonValues::text writes each kind of value as plain text.
 */
#include "utils/JsonValues.h"

#include "support/ParamName.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

struct DecodeCase
{
    const char *name;
    const char *text;
    // An empty value means decode must fail, and error is then the tail its message must end with.
    std::optional<QJsonValue> value;
    const char *error = "";
};

void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class JsonValuesDecode : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(JsonValuesDecode, ReadsAnySingleValueOrSaysWhyNot)
{
    const DecodeCase &c = GetParam();
    QString error;
    const std::optional<QJsonValue> value = JsonValues::decode(QByteArray(c.text), &error);
    EXPECT_EQ(value, c.value);
    if (c.value)
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    else // Qt words the reason; the offset and the whole-value check are ours.
        EXPECT_TRUE(error.endsWith(QString::fromUtf8(c.error))) << error.toStdString();
}

const DecodeCase decodeCases[] = {
    {"Object", R"({"a": [1, "b"]})",
     QJsonValue(QJsonObject{{QStringLiteral("a"), QJsonArray{1, QStringLiteral("b")}}})},
    {"BareText", R"(" 岚 ")", QJsonValue(QStringLiteral(" 岚 "))},
    {"BareNumber", "2.5", QJsonValue(2.5)},
    {"Null", "null", QJsonValue(QJsonValue::Null)},
    {"SpacesAround", "\n 7 \t", QJsonValue(7)},
    {"TwoValues", "1, 2", std::nullopt, "not a single JSON value"},
    {"Empty", "", std::nullopt, "not a single JSON value"},
    // The offset counts in the text given, not in the wrapped one.
    {"Unfinished", "{\"a\": ", std::nullopt, " at offset 7"},
};

INSTANTIATE_TEST_SUITE_P(Cases, JsonValuesDecode, ::testing::ValuesIn(decodeCases), ParamName());

TEST(JsonValuesText, WritesEachKindOfValue)
{
    // Strings come out bare, without quotes, with their spaces kept.
    EXPECT_EQ(JsonValues::text(QJsonValue(QStringLiteral(" apple "))), QStringLiteral(" apple "));
    EXPECT_EQ(JsonValues::text(*JsonValues::decode("3")), QStringLiteral("3"));
    // A whole number comes out without a fraction part, and a large one in exponent form.
    EXPECT_EQ(JsonValues::text(*JsonValues::decode("2.0")), QStringLiteral("2"));
    EXPECT_EQ(JsonValues::text(*JsonValues::decode("-0.25")), QStringLiteral("-0.25"));
    EXPECT_EQ(JsonValues::text(*JsonValues::decode("1e20")), QStringLiteral("1e+20"));
    EXPECT_EQ(JsonValues::text(QJsonValue(true)), QStringLiteral("true"));
    EXPECT_EQ(JsonValues::text(*JsonValues::decode(R"([1, {"b": "c"}])")), QStringLiteral(R"([1,{"b":"c"}])"));
    // Null gives an empty string; the second argument is what an Undefined value is written as.
    EXPECT_EQ(JsonValues::text(QJsonValue(QJsonValue::Null)), QString());
    EXPECT_EQ(JsonValues::text(QJsonValue(QJsonValue::Undefined), QStringLiteral("null")), QStringLiteral("null"));
}

} // namespace
