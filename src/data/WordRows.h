#pragma once

// Whole rows of table word read column by column: the search's hits and the
// lists read with every column. A row whose columns hold the kinds the table
// declares is filled straight from the statement; any other row goes through
// Word::fromMap, so both give the same word.

#include "data/Database.h"
#include "models/Word.h"

#include <QString>

namespace WordRows {

// "SELECT <every column Word::fromMap reads> FROM word", in the order
// readWhole expects; the caller appends its WHERE and ORDER BY.
const QString &selectWhole();

// The word of one row of selectWhole, as Word::fromMap reads the same row.
Word readWhole(const RowReader &row);

} // namespace WordRows
