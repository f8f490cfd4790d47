#pragma once

// Whole rows of table word read column by column: the search's hits and the
// lists read with every column. A row whose columns hold the kinds the table
// declares is filled straight from the statement; any other row goes through
// Word::fromMap, so both give the same word.

#include "data/Database.h"
#include "models/Word.h"

#include <QString>

namespace WordRows {

// The columns every row read of table word starts with (id … original book
// id, as Word::fromMap reads them), comma-separated, without SELECT; a
// statement adds its own columns after them.
const QString &leadingColumns();
// Their number: a statement's own columns start at this position.
inline constexpr int leadingColumnCount = 16;

// Fills a fresh `word` from the leading columns when each holds the kind the
// table declares; false otherwise (`word` untouched), and the caller reads the
// row through Word::fromMap.
bool readLeading(const RowReader &row, Word &word);

// "SELECT <every column Word::fromMap reads> FROM word", in the order
// readWhole expects; the caller appends its WHERE and ORDER BY.
const QString &selectWhole();

// The word of one row of selectWhole, as Word::fromMap reads the same row.
Word readWhole(const RowReader &row);

} // namespace WordRows
