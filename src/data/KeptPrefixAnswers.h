#pragma once

#include "data/Database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The full-text answers kept for the prefixes that match the most rows of an
// FTS5 index. A one- or two-letter prefix matches most of a large index, and
// ranking every match takes longer than a keystroke may; so the answer of
// every such prefix is worked out once and kept in a table beside the index
// ("<index>_top"), with the index's averages record (row and token counts)
// it belongs to. An index changed since has another record, and its search
// ranks afresh. The empty prefix's row marks a complete set for its record,
// and names the layout the answers were made in: a set of another layout
// is not read, and is worked out again by the next keep().
//
// Prefixes are runs of ASCII letters and digits as the index's tokenizer
// folds them (lower case); callers fold a query the same way.
class KeptPrefixAnswers
{
public:
    // `index` names the full-text table; `layout` names how its caller makes
    // the answers (what rankOf gives), so answers made another way are not read.
    explicit KeptPrefixAnswers(const QString &index, const QString &layout = {});

    // The ids a prefix's full-text search ranks first, in rank order.
    using RankOf = std::function<std::vector<qint64>(SqlConnection &, const QString &prefix)>;

    // Works out and keeps the answer of every prefix the index's terms give
    // at least `least` matches (a row counted once per term it has), unless
    // the kept set already belongs to the index as it is and `afresh` is
    // false. Up to `helpers` connections of their own rank beside `db` (only
    // where nothing writes the file meanwhile). Throws SqlError.
    void keep(SqlConnection &db, qint64 least, bool afresh, int helpers, const RankOf &rankOf) const;

    // The kept answer of `prefix` while it belongs to the index as it is;
    // none when the prefix is not kept, the set is stale or the file has no
    // kept answers (never throws).
    std::optional<std::vector<qint64>> answer(SqlConnection &db, const QString &prefix) const;

    // The prefixes of the index's terms with at least `least` matches.
    static QStringList hotPrefixes(SqlConnection &db, const QString &index, qint64 least);

private:
    QString m_index;
    QString m_layout;
    QString m_table;
    QString m_answerSql;
};
