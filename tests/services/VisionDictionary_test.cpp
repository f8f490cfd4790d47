/*
 * Pins the fixed tables that give objects their English names. fallbackDictionary, a map from
 * Chinese name to English name, is checked for its size, the shape of every row and a set of exact
 * rows. keywordTable, an ordered list of Chinese fragments, is checked entry by entry in its
 * order.
 */
#include "services/VisionDecoding.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace VisionDecoding;

namespace {

// Title case as a learner sees it: every word starts with a capital letter
// (or a digit); only short joining words stay lower case.
bool isTitleCase(const QString &name)
{
    static const QSet<QString> joiningWords{QStringLiteral("and"), QStringLiteral("with"), QStringLiteral("in"),
                                            QStringLiteral("of")};
    // Splitting on single spaces means a doubled, leading or trailing space yields an empty word,
    // which fails.
    const QStringList words = name.split(QLatin1Char(' '));
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words[i];
        if (word.isEmpty())
            return false;
        // Joining words may stay lower case only after the first word, so "Duck Blood in Chili
        // Sauce" passes but a name opening with "in" fails.
        if (i > 0 && joiningWords.contains(word))
            continue;
        // Only each word's first character is tested, so "T-shirt", "High-speed Train" and "Baby's
        // Breath" pass.
        if (!word.front().isUpper() && !word.front().isDigit())
            return false;
    }
    return true;
}

} // namespace

TEST(VisionDictionary, HasEveryKeyOnceWithATitleCaseName)
{
    const auto &dictionary = fallbackDictionary();
    // The count is exact, so adding or removing a row means changing 407 here.
    EXPECT_EQ(dictionary.size(), 407);
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        EXPECT_FALSE(it.key().trimmed().isEmpty());
        EXPECT_EQ(it.key(), it.key().trimmed());
        EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
        EXPECT_EQ(it.value(), it.value().trimmed()) << it.key().toStdString();
        EXPECT_TRUE(isTitleCase(it.value())) << it.key().toStdString() << " -> " << it.value().toStdString();
        // \p{Han} matches any Han-script character, so no English name may keep a Chinese one.
        EXPECT_FALSE(it.value().contains(QRegularExpression(QStringLiteral("\\p{Han}")))) << it.key().toStdString();
    }
}

TEST(VisionDictionary, FixedRowsAreExact)
{
    const std::pair<const char *, const char *> fixed[] = {
        {"西红柿", "Tomato"},
        {"番茄", "Tomato"},
        {"土豆", "Potato"},
        {"马铃薯", "Potato"},
        {"玫瑰花", "Rose"},
        {"玫瑰", "Rose"},
        {"香瓜", "Melon"},
        {"哈密瓜", "Hami Melon"},
        {"白菜", "Cabbage"},
        {"大白菜", "Napa Cabbage"},
        {"猩猩", "Gorilla"},
        {"金丝猴", "Golden Monkey"},
        {"松鼠猴", "Squirrel Monkey"},
        {"平板", "Tablet"},
        {"水杯", "Water Bottle"},
        {"钟表", "Clock"},
        {"笔记本", "Notebook"},
        {"笔记本电脑", "Laptop"},
        {"数据线", "USB Cable"},
        {"插座", "Power Outlet"},
        {"汉堡", "Hamburger"},
        {"白酒", "White Liquor"},
        {"烧烤", "BBQ"},
        {"汽车", "Car"},
        {"高铁", "High-speed Train"},
        {"电动车", "Electric Scooter"},
        {"绿萝", "Pothos"},
        {"多肉", "Succulent"},
        {"满天星", "Baby's Breath"},
        {"天安门", "Tiananmen"},
        {"长城", "Great Wall"},
        {"故宫", "Forbidden City"},
        {"T恤", "T-shirt"},
        {"金币", "Coin"},
        {"地图", "Map"},
        {"画", "Painting"},
        {"电视", "TV"},
        {"乒乓球", "Ping Pong"},
        {"人", "Person"},
        {"人脸", "Face"},
        {"烧麦", "Shao Mai"},
        {"夫妻肺片", "Couple's Delight"},
        {"毛血旺", "Duck Blood in Chili Sauce"},
        {"干锅", "Dry Pot"},
        {"沙县小吃", "Shaxian Snacks"},
        {"煎饼果子", "Jianbing"},
        {"肉夹馍", "Roujiamo"},
        {"凉皮", "Cold Noodle"},
        {"番茄炒蛋", "Scrambled Eggs with Tomato"},
        {"鱼香肉丝", "Yu-Shiang Shredded Pork"},
        {"过桥米线", "Crossing Bridge Noodles"},
        {"叉烧", "Char Siu"},
        {"白切鸡", "White Cut Chicken"},
    };
    // value() gives an empty QString for a missing key, so an absent row fails with its key
    // printed instead of crashing.
    for (const auto &[cn, en] : fixed)
        EXPECT_EQ(fallbackDictionary().value(QString::fromUtf8(cn)), QString::fromUtf8(en)) << cn;
}

TEST(VisionDictionary, KeywordTableInItsOrder)
{
    const std::pair<const char *, const char *> expected[] = {
        {"猴", "Monkey"},   {"花", "Flower"},     {"树", "Tree"},
        {"鸟", "Bird"},     {"鱼", "Fish"},       {"狗", "Dog"},
        {"猫", "Cat"},      {"马", "Horse"},      {"牛", "Cow"},
        {"羊", "Sheep"},    {"猪", "Pig"},        {"鸡", "Chicken"},
        {"车", "Car"},      {"船", "Boat"},       {"飞机", "Airplane"},
        {"火车", "Train"},  {"建筑", "Building"}, {"桥", "Bridge"},
        {"塔", "Tower"},    {"非植物", ""},       {"公众人物", "Celebrity"},
        {"人物", "Person"},
    };
    const auto &table = keywordTable();
    // Order matters, because buildObjects takes the first fragment that matches: 花 precedes 猫, and
    // 公众人物 precedes 人物. 非植物 is the one row with an empty English name.
    ASSERT_EQ(table.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].first, QString::fromUtf8(expected[i].first)) << i;
        EXPECT_EQ(table[i].second, QString::fromUtf8(expected[i].second)) << i;
    }
}
