#pragma once

#include <QList>
#include <QString>

#include <optional>

// The word list a loop-quiz pass runs over, in the order the source picker lists them.
enum class LoopSource {
    wordBook,
    review,
    remembered,
    mastered,
    currentBook,
};

namespace LoopSources {
QList<LoopSource> all();
// The text shown for the source ("生词本" …).
QString label(LoopSource source);
// The book key the source's words come from; none for the current book.
// "__due_review__" names the due review queue and is never fetched as a book.
std::optional<QString> bookKey(LoopSource source);
} // namespace LoopSources
