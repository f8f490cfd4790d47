/*
 * Maps each rating to its button text and key hint; all() lists them in button order, so the
 * rating at position i takes key i + 1.
 */
#include "providers/loopquiz/LoopRating.h"

namespace LoopRatings {

QList<LoopRating> all()
{
    return {LoopRating::known, LoopRating::fuzzy, LoopRating::forgot};
}

QString label(LoopRating rating)
{
    switch (rating) {
    case LoopRating::known:
        return QStringLiteral("记住了");
    case LoopRating::fuzzy:
        return QStringLiteral("模糊");
    case LoopRating::forgot:
        return QStringLiteral("忘了");
    }
    // Only a value outside the enumerators, such as one cast from an int, reaches this and gets
    // empty text.
    return {};
}

QString keyHint(LoopRating rating)
{
    switch (rating) {
    case LoopRating::known:
        return QStringLiteral("1");
    case LoopRating::fuzzy:
        return QStringLiteral("2");
    case LoopRating::forgot:
        return QStringLiteral("3");
    }
    return {};
}

} // namespace LoopRatings
