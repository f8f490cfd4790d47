/*
 * Maps a Qt key code, together with whether the answer shows, to a loop quiz command. The reveal
 * and speak keys are checked first, in either state; digits rate only once the answer shows, and
 * any other key gives none.
 */
#include "providers/loopquiz/LoopQuizKeys.h"

#include <Qt>

namespace LoopQuizKeys {

std::optional<LoopKeyCommand> commandFor(int qtKey, bool revealed)
{
    switch (qtKey) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return LoopKeyCommand{LoopKeyCommand::Kind::reveal, LoopRating::known};
    case Qt::Key_V:
        return LoopKeyCommand{LoopKeyCommand::Kind::speak, LoopRating::known};
    default:
        break;
    }
    // Before the answer shows, the digit keys pass on like any other key.
    if (!revealed)
        return std::nullopt;
    switch (qtKey) {
    case Qt::Key_1:
        return LoopKeyCommand{LoopKeyCommand::Kind::rate, LoopRating::known};
    case Qt::Key_2:
        return LoopKeyCommand{LoopKeyCommand::Kind::rate, LoopRating::fuzzy};
    case Qt::Key_3:
        return LoopKeyCommand{LoopKeyCommand::Kind::rate, LoopRating::forgot};
    default:
        return std::nullopt;
    }
}

} // namespace LoopQuizKeys
