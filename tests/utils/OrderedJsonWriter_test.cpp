#include "utils/OrderedJsonWriter.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

TEST(OrderedJsonWriterReals, ShortestTextThatReadsBackWithAFractionPart)
{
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
    w.beginArray()
        .value(std::numeric_limits<double>::quiet_NaN())
        .value(std::numeric_limits<double>::infinity())
        .value(qint64(2))
        .endArray();
    EXPECT_EQ(w.text(), QStringLiteral("[null,null,2]"));
}
