/*
 * Checks LogicalKeys' mapping between Qt key codes and its own ids. Character keys use lower-case
 * code points, named keys have ids of their own, and unknown codes or ids give an empty result.
 * The last test carries the named table and the printable ASCII range through fromQtKey and
 * qtKeyFor and back.
 */
#include "core/LogicalKeys.h"

#include <gtest/gtest.h>

TEST(LogicalKeysTest, CharacterKeysUseTheLowerCaseCodePoint)
{
    // Qt's code for B is the upper-case letter, but the id is the lower-case code point.
    EXPECT_EQ(LogicalKeys::fromQtKey(Qt::Key_B)->id, 0x62u);
    EXPECT_EQ(LogicalKeys::fromQtKey(Qt::Key_B)->label, QStringLiteral("B"));
    EXPECT_EQ(LogicalKeys::fromQtKey(Qt::Key_Space)->id, 0x20u);
    EXPECT_EQ(LogicalKeys::fromQtKey(Qt::Key_5)->id, 0x35u);
    EXPECT_EQ(LogicalKeys::fromQtKey(Qt::Key_Left)->id, LogicalKeys::arrowLeft);
    EXPECT_EQ(LogicalKeys::fromQtKey(Qt::Key_Enter)->id, LogicalKeys::enter);
    // Enter and Return share one id, so qtKeyFor can give back only one of them. This is why the
    // round trip compares ids, not Qt codes.
    EXPECT_EQ(LogicalKeys::fromQtKey(Qt::Key_Return)->id, LogicalKeys::enter);
    EXPECT_EQ(LogicalKeys::fromQtKey(Qt::Key_Control)->id, LogicalKeys::control);
    EXPECT_FALSE(LogicalKeys::fromQtKey(Qt::Key_unknown));
    EXPECT_FALSE(LogicalKeys::fromQtKey(0));
}

TEST(LogicalKeysTest, OnlyKnownIdsBecomeKeys)
{
    EXPECT_EQ(LogicalKeys::byId(0x71)->label, QStringLiteral("Q"));
    EXPECT_EQ(LogicalKeys::byId(LogicalKeys::metaLeft)->label, QStringLiteral("Meta Left"));
    EXPECT_FALSE(LogicalKeys::byId(0x41)); // letters are stored in lower case
    EXPECT_FALSE(LogicalKeys::byId(0x07)); // a control character
    // Ids outside the table give nothing, even when they are very large.
    EXPECT_FALSE(LogicalKeys::byId(0x1000FFFFF));
    EXPECT_FALSE(LogicalKeys::byId(0xFFFFFFFFFFFFFFFF));
}

TEST(LogicalKeysTest, TheTableRoundTripsThroughQtKeys)
{
    for (const LogicalKey &key : LogicalKeys::namedKeys()) {
        EXPECT_FALSE(key.label.isEmpty());
        EXPECT_EQ(LogicalKeys::byId(key.id), key);
        const int qtKey = LogicalKeys::qtKeyFor(key.id);
        if (qtKey == 0)
            continue; // sided modifiers: Qt has no code for them
        const auto back = LogicalKeys::fromQtKey(qtKey);
        ASSERT_TRUE(back) << key.label.toStdString();
        EXPECT_EQ(back->id, key.id) << key.label.toStdString();
    }
    // Printable codes that map to no key are skipped. For the rest, only the id has to survive the
    // trip, since several Qt codes may share one id.
    for (char32_t c = 0x20; c < 0x7F; ++c) {
        const auto key = LogicalKeys::fromQtKey(int(c));
        if (!key)
            continue;
        EXPECT_EQ(LogicalKeys::fromQtKey(LogicalKeys::qtKeyFor(key->id))->id, key->id);
    }
}
