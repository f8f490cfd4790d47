#include "utils/OrderedJsonWriter.h"

#include <gtest/gtest.h>

#include <limits>

TEST(OrderedJsonWriter, KeepsKeyOrderAndWritesShortestReals)
{
    OrderedJsonWriter writer;
    writer.beginObject()
        .field(u"z", u"last first")
        .field(u"temperature", 0.2)
        .field(u"max_tokens", 4096)
        .field(u"half", 0.5)
        .field(u"whole", 3.0)
        .endObject();
    EXPECT_EQ(writer.text(),
              QStringLiteral(R"({"z":"last first","temperature":0.2,"max_tokens":4096,"half":0.5,"whole":3})"));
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
