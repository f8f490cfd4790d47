/*
 * Checks OrderedJsonWriter, which builds JSON text from chained begin, key, field, value and end
 * calls, writing keys in the order they are given. Reals always carry a fraction part or exponent,
 * in their shortest form that reads back exactly. Integers stay bare, and NaN and infinity become
 * null. A constructor argument turns on indentation by that many blanks per level.
 */
#include "support/ParamName.h"
#include "utils/OrderedJsonWriter.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

TEST(OrderedJsonWriterReals, ShortestTextThatReadsBackWithAFractionPart)
{
    // Each text is also read back with QJsonDocument and compared exactly, so the shortest form
    // may not lose a bit: a third needs sixteen digits.
    const struct
    {
        double number;
        const char *text;
    } cases[] = {
        {2.5, "2.5"},      {2.0, "2.0"},        {2.36, "2.36"},
        {0.1, "0.1"},      {-1.0, "-1.0"},      {0.0, "0.0"},
        {1e21, "1.0e+21"}, {1.5e-7, "1.5e-07"}, {1.0 / 3.0, "0.3333333333333333"},
    };
    for (const auto &c : cases) {
        OrderedJsonWriter w;
        w.beginObject().field(u"x", c.number).endObject();
        EXPECT_EQ(w.text(), QStringLiteral("{\"x\":") + QLatin1String(c.text) + u'}') << c.text;
        const QJsonObject read = QJsonDocument::fromJson(w.text().toUtf8()).object();
        EXPECT_EQ(read.value(QStringLiteral("x")).toDouble(), c.number) << c.text;
    }
}

TEST(OrderedJsonWriterReals, NumbersWithoutAJsonFormAreNull)
{
    OrderedJsonWriter w;
    // An integer is written without the fraction part that a double of the same value would get.
    w.beginArray()
        .value(std::numeric_limits<double>::quiet_NaN())
        .value(std::numeric_limits<double>::infinity())
        .value(qint64(2))
        .endArray();
    EXPECT_EQ(w.text(), QStringLiteral("[null,null,2]"));
}

TEST(OrderedJsonWriter, KeepsKeyOrderAndWritesShortestReals)
{
    OrderedJsonWriter writer;
    // Keys stay in call order, with z first; the int 4096 stays bare while 3.0 keeps its fraction
    // part.
    writer.beginObject()
        .field(u"z", u"last first")
        .field(u"temperature", 0.2)
        .field(u"max_tokens", 4096)
        .field(u"half", 0.5)
        .field(u"whole", 3.0)
        .endObject();
    EXPECT_EQ(writer.text(),
              QStringLiteral(R"({"z":"last first","temperature":0.2,"max_tokens":4096,"half":0.5,"whole":3.0})"));
}

TEST(OrderedJsonWriter, NonFiniteRealsAreNull)
{
    OrderedJsonWriter writer;
    writer.beginArray()
        .value(std::numeric_limits<double>::infinity())
        .value(std::numeric_limits<double>::quiet_NaN())
        .endArray();
    EXPECT_EQ(writer.text(), QStringLiteral("[null,null]"));
}

namespace {
struct DoubleCase
{
    const char *name;
    double number;
    const char *text;
};

class OrderedJsonWriterDouble : public ::testing::TestWithParam<DoubleCase>
{
};
} // namespace

TEST_P(OrderedJsonWriterDouble, WritesAFloatingPointNumber)
{
    OrderedJsonWriter out;
    out.beginObject().field(u"n", GetParam().number).endObject();
    EXPECT_EQ(out.text(), QStringLiteral("{\"n\":%1}").arg(QString::fromLatin1(GetParam().text)));
}

INSTANTIATE_TEST_SUITE_P(Numbers, OrderedJsonWriterDouble,
                         ::testing::Values(DoubleCase{"whole", 90.0, "90.0"}, DoubleCase{"zero", 0.0, "0.0"},
                                           DoubleCase{"fraction", 12.5, "12.5"},
                                           DoubleCase{"shortestRoundTrip", 0.1, "0.1"},
                                           DoubleCase{"negative", -3.0, "-3.0"}, DoubleCase{"huge", 1e21, "1.0e+21"},
                                           DoubleCase{"notANumber", std::numeric_limits<double>::quiet_NaN(), "null"},
                                           DoubleCase{"infinity", std::numeric_limits<double>::infinity(), "null"}),
                         ParamName());

TEST(OrderedJsonWriter, DoublesTakeTheirPlaceAmongOtherValues)
{
    OrderedJsonWriter out;
    // The int 1 and the double 2.0 are written differently, though each is a whole number.
    out.beginArray().value(1).value(2.0).value(QStringLiteral("x")).endArray();
    EXPECT_EQ(out.text(), QStringLiteral("[1,2.0,\"x\"]"));
}

TEST(OrderedJsonWriterIndented, PutsEachMemberOnItsOwnLineWithTwoBlanksPerLevel)
{
    // The argument 2 is the number of blanks per level; in this mode a colon is followed by a
    // blank, and an empty array or object stays on one line.
    OrderedJsonWriter out(2);
    out.beginObject().field(u"id", 7).key(u"names").beginArray().value(u"苹果").value(1.0).endArray();
    out.key(u"empty").beginArray().endArray().key(u"none").beginObject().endObject();
    out.key(u"box").beginObject().field(u"left", 0.5).endObject().endObject();
    EXPECT_EQ(out.text(),
              QStringLiteral("{\n"
                             "  \"id\": 7,\n"
                             "  \"names\": [\n"
                             "    \"苹果\",\n"
                             "    1.0\n"
                             "  ],\n"
                             "  \"empty\": [],\n"
                             "  \"none\": {},\n"
                             "  \"box\": {\n"
                             "    \"left\": 0.5\n"
                             "  }\n"
                             "}"));
}

TEST(OrderedJsonWriterIndented, ATopLevelArrayOfObjects)
{
    OrderedJsonWriter out(2);
    // Each object of a top-level array gets its own line, and the empty one is written as {}.
    out.beginArray().beginObject().field(u"a", true).endObject().beginObject().endObject().endArray();
    EXPECT_EQ(out.text(), QStringLiteral("[\n  {\n    \"a\": true\n  },\n  {}\n]"));
}
