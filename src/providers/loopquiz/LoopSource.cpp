/*
 * Gives each loop-quiz source its picker label and the book key its words are fetched under. all()
 * lists the sources in picker order, which is also the enum's order.
 */
#include "providers/loopquiz/LoopSource.h"

namespace LoopSources {

QList<LoopSource> all()
{
    return {LoopSource::wordBook, LoopSource::review, LoopSource::remembered, LoopSource::mastered,
            LoopSource::currentBook};
}

QString label(LoopSource source)
{
    switch (source) {
    case LoopSource::wordBook:
        return QStringLiteral("生词本");
    case LoopSource::review:
        return QStringLiteral("复习计划");
    case LoopSource::remembered:
        return QStringLiteral("已记住");
    case LoopSource::mastered:
        return QStringLiteral("已熟练");
    case LoopSource::currentBook:
        return QStringLiteral("当前词库");
    }
    return {};
}

std::optional<QString> bookKey(LoopSource source)
{
    switch (source) {
    case LoopSource::wordBook:
        return QStringLiteral("wordbook");
    case LoopSource::review:
        return QStringLiteral("__due_review__");
    case LoopSource::remembered:
        return QStringLiteral("__review__");
    case LoopSource::mastered:
        return QStringLiteral("__mastered__");
    case LoopSource::currentBook:
        // The current book has no fixed key; LoopWords::fetchIds reads the current book when the
        // pass asks for its ids.
        return std::nullopt;
    }
    // Only a value outside the enumerators gets here.
    return std::nullopt;
}

} // namespace LoopSources
