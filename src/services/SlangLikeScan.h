#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

class SqlConnection;

// The searched texts of every slang row, kept in memory in the order of the
// LIKE step (show, season, episode, id) so that a LIKE search walks them in
// C++ instead of running seven LIKEs on every row through SQLite. It only
// proposes rows: the service confirms each one with the real LIKE, so what
// the search returns is still SQLite's own answer.
class SlangLikeScan
{
public:
    static constexpr int columnCount = 7;
    // The searched columns, in the order of the LIKE statement.
    static const std::array<const char *, columnCount> columns;

    // Reads every row; throws SqlError like any query.
    static SlangLikeScan load(SqlConnection &db);

    // The change counters of `db` at this moment; a scan loaded under other
    // counters no longer mirrors the table.
    struct Stamp
    {
        const void *connection = nullptr;
        qint64 changes = -1;
        qint64 dataVersion = -1;
        bool operator==(const Stamp &) const = default;
    };
    static Stamp stampOf(SqlConnection &db);
    Stamp stamp() const { return m_stamp; }

    // Whether the scan can answer the LIKE pattern "%" + `lowered` + "%": not
    // for text that SQLite would see differently (a NUL, which ends the
    // pattern there, or a lone surrogate, which reaches it replaced).
    static bool canScan(const QString &lowered);

    // Walks the rows from `from` on and returns the ids of at most `limit`
    // rows where some searched column matches "%" + `lowered` + "%" as
    // SQLite's LIKE does (`%` and `_` as wildcards, Latin letters in either
    // case); `from` ends after the last row walked.
    std::vector<qint64> nextMatches(const QString &lowered, std::size_t &from, std::size_t limit) const;

    std::size_t rowCount() const { return m_ids.size(); }

    // SQLite's LIKE of a whole text against a whole pattern, the text already
    // Latin-lowered and the pattern lower-case: `%` any run, `_` one character.
    static bool likeMatches(QStringView text, QStringView pattern);

private:
    bool rowMatches(std::size_t row, QStringView pattern) const;
    std::optional<std::size_t> rowAt(qsizetype position) const;

    Stamp m_stamp;
    // Every non-NULL searched column, Latin letters lowered, one after the
    // other; a NUL after each keeps a match inside its column.
    QString m_text;
    std::vector<qint64> m_ids;
    // Per row and column: start in m_text, or -1 for NULL.
    std::vector<std::array<qsizetype, columnCount>> m_starts;
    std::vector<std::array<qsizetype, columnCount>> m_lengths;
    // Per row: the end of its texts in m_text.
    std::vector<qsizetype> m_rowEnds;
};
