#pragma once

#include "providers/loopquiz/LoopRating.h"

#include <optional>

// What a key press does in the loop quiz. Space and Enter show the answer and
// V speaks the word at any time; 1, 2 and 3 (on the main row or the keypad,
// which Qt reports with the same key codes) rate only once the answer shows.
struct LoopKeyCommand
{
    enum class Kind { reveal, speak, rate };
    Kind kind = Kind::reveal;
    LoopRating rating = LoopRating::known;

    bool operator==(const LoopKeyCommand &other) const = default;
};

namespace LoopQuizKeys {
// The command of a key-down (a Qt::Key code); none when the key passes on.
std::optional<LoopKeyCommand> commandFor(int qtKey, bool revealed);
} // namespace LoopQuizKeys
