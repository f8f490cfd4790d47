#pragma once

#include <QFuture>

// Access to the saved long sentences (table long_sentence of the main
// database). Stateless: every call reads the file as it is now.
class LongSentenceRepository
{
public:
    LongSentenceRepository() = default;

    // Number of saved sentences; 0 when the table is missing (a file made
    // before the table existed). Other failures fail the future.
    QFuture<int> getCount();
};
