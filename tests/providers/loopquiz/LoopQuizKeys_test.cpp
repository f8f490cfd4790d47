/*
 * Table test of LoopQuizKeys::commandFor, which maps a key code and whether the answer is shown to
 * an optional LoopKeyCommand. Space, Return and keypad Enter reveal, and V speaks, in either
 * state; 1 to 3 rate known, fuzzy and forgot only once the answer is revealed; every other key
 * listed gives nullopt, so it passes on.
 */
#include "providers/loopquiz/LoopQuizKeys.h"
#include "support/ParamName.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>

namespace {

using KeyKind = LoopKeyCommand::Kind;

struct KeyCase
{
    const char *name;
    int key;
    bool revealed;
    // nullopt means commandFor leaves the key unhandled.
    std::optional<LoopKeyCommand> expected;
};

void PrintTo(const KeyCase &c, std::ostream *out)
{
    *out << c.name;
}

class LoopQuizKeysTest : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(LoopQuizKeysTest, KeyGivesItsCommand)
{
    const KeyCase &c = GetParam();
    EXPECT_EQ(LoopQuizKeys::commandFor(c.key, c.revealed), c.expected);
}

// The reveal and speak expectations carry LoopRating::known in their rating field, and the whole
// command is compared.
const LoopKeyCommand reveal{KeyKind::reveal, LoopRating::known};
const LoopKeyCommand speak{KeyKind::speak, LoopRating::known};
const LoopKeyCommand known{KeyKind::rate, LoopRating::known};
const LoopKeyCommand fuzzy{KeyKind::rate, LoopRating::fuzzy};
const LoopKeyCommand forgot{KeyKind::rate, LoopRating::forgot};

const KeyCase keyCases[] = {
    {"SpaceRevealsWhileHidden", Qt::Key_Space, false, reveal},
    {"EnterRevealsWhileHidden", Qt::Key_Return, false, reveal},
    {"KeypadEnterRevealsWhileHidden", Qt::Key_Enter, false, reveal},
    {"SpaceStaysHandledWhenRevealed", Qt::Key_Space, true, reveal},
    {"VSpeaksWhileHidden", Qt::Key_V, false, speak},
    {"VSpeaksWhenRevealed", Qt::Key_V, true, speak},
    {"OneIgnoredWhileHidden", Qt::Key_1, false, std::nullopt},
    {"TwoIgnoredWhileHidden", Qt::Key_2, false, std::nullopt},
    {"ThreeIgnoredWhileHidden", Qt::Key_3, false, std::nullopt},
    {"OneRatesKnown", Qt::Key_1, true, known},
    {"TwoRatesFuzzy", Qt::Key_2, true, fuzzy},
    {"ThreeRatesForgot", Qt::Key_3, true, forgot},
    {"FourPassesOn", Qt::Key_4, true, std::nullopt},
    {"OtherLetterPassesOn", Qt::Key_A, true, std::nullopt},
    {"EscapePassesOn", Qt::Key_Escape, false, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Keys, LoopQuizKeysTest, ::testing::ValuesIn(keyCases), ParamName());

} // namespace
