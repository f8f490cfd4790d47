#include "services/SlangLikeScan.h"

#include "data/Database.h"

#include <algorithm>

#include <sqlite3.h>

namespace {

void lowerLatin(QString &text)
{
    for (QChar &unit : text) {
        if (unit >= u'A' && unit <= u'Z')
            unit = QChar(unit.unicode() + (u'a' - u'A'));
    }
}

bool isWildcard(QChar unit)
{
    return unit == u'%' || unit == u'_';
}

// One character on from `at`: a surrogate pair counts as one, as SQLite
// counts characters of its UTF-8 text.
qsizetype nextCharacter(QStringView text, qsizetype at)
{
    if (at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate())
        return at + 2;
    return at + 1;
}

// Whether `pattern` (literals and `_` only) matches `text` from `at` on.
bool matchesAt(QStringView text, qsizetype at, QStringView pattern)
{
    for (const QChar unit : pattern) {
        if (at >= text.size())
            return false;
        if (unit == u'_') {
            at = nextCharacter(text, at);
        } else {
            if (text.at(at) != unit)
                return false;
            ++at;
        }
    }
    return true;
}

} // namespace

const std::array<const char *, SlangLikeScan::columnCount> SlangLikeScan::columns = {
    "show_name", "phrase", "meaning", "context", "episode_title", "episode_plot", "culture_note"};

SlangLikeScan::Stamp SlangLikeScan::stampOf(SqlConnection &db)
{
    Stamp stamp;
    stamp.connection = db.raw();
    stamp.changes = sqlite3_total_changes64(db.raw());
    stamp.dataVersion = db.scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
    return stamp;
}

SlangLikeScan SlangLikeScan::load(SqlConnection &db)
{
    SlangLikeScan scan;
    scan.m_stamp = stampOf(db);
    QString sql = QStringLiteral("SELECT id");
    for (const char *column : columns)
        sql += QStringLiteral(", CAST(%1 AS TEXT)").arg(QLatin1String(column));
    // The order of the LIKE step; the id settles rows of one episode as the
    // listing index does.
    sql += QStringLiteral(" FROM slangs ORDER BY show_name ASC, season ASC, episode ASC, id ASC");
    db.forEachRowReader(sql, {}, [&scan](const RowReader &row) {
        std::array<qsizetype, columnCount> starts{};
        std::array<qsizetype, columnCount> lengths{};
        for (int column = 0; column < columnCount; ++column) {
            if (row.kind(column + 1) == RowReader::Kind::Null) {
                starts[column] = -1;
                lengths[column] = 0;
                continue;
            }
            QString text = row.text(column + 1);
            lowerLatin(text);
            starts[column] = scan.m_text.size();
            lengths[column] = text.size();
            scan.m_text += text;
            scan.m_text += QChar(u'\0');
        }
        scan.m_ids.push_back(row.integer(0));
        scan.m_starts.push_back(starts);
        scan.m_lengths.push_back(lengths);
        scan.m_rowEnds.push_back(scan.m_text.size());
    });
    return scan;
}

bool SlangLikeScan::canScan(const QString &lowered)
{
    if (lowered.contains(QChar(u'\0')))
        return false;
    for (qsizetype i = 0; i < lowered.size(); ++i) {
        const QChar unit = lowered.at(i);
        if (unit.isHighSurrogate()) {
            if (i + 1 >= lowered.size() || !lowered.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (unit.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

bool SlangLikeScan::likeMatches(QStringView text, QStringView pattern)
{
    // Greedy matching that returns to the last `%` on a mismatch: enough for
    // patterns of `%` and `_` alone.
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starPattern = -1;
    qsizetype starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern.at(p) == u'%') {
            starPattern = p++;
            starText = t;
        } else if (p < pattern.size() && pattern.at(p) == u'_') {
            t = nextCharacter(text, t);
            ++p;
        } else if (p < pattern.size() && pattern.at(p) == text.at(t)) {
            ++t;
            ++p;
        } else if (starPattern >= 0) {
            p = starPattern + 1;
            starText = nextCharacter(text, starText);
            // A literal after the `%` can only start at one of its own
            // occurrences: jump there rather than trying every position.
            if (p < pattern.size() && pattern.at(p) != u'%' && pattern.at(p) != u'_') {
                const qsizetype next = text.indexOf(pattern.at(p), starText);
                if (next < 0)
                    return false;
                starText = next;
            }
            t = starText;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern.at(p) == u'%')
        ++p;
    return p == pattern.size();
}

bool SlangLikeScan::rowMatches(std::size_t row, QStringView pattern) const
{
    for (int column = 0; column < columnCount; ++column) {
        const qsizetype start = m_starts[row][column];
        if (start >= 0 && likeMatches(QStringView(m_text).mid(start, m_lengths[row][column]), pattern))
            return true;
    }
    return false;
}

std::optional<std::size_t> SlangLikeScan::rowAt(qsizetype position) const
{
    const auto end = std::upper_bound(m_rowEnds.begin(), m_rowEnds.end(), position);
    if (end == m_rowEnds.end())
        return std::nullopt;
    return std::size_t(end - m_rowEnds.begin());
}

std::vector<qint64> SlangLikeScan::nextMatches(const QString &lowered, std::size_t &from, std::size_t limit) const
{
    std::vector<qint64> ids;
    const bool wild = std::any_of(lowered.begin(), lowered.end(), isWildcard);
    const QString pattern = QLatin1Char('%') + lowered + QLatin1Char('%');

    // The longest run without wildcards must stand somewhere in a matching
    // row, so only rows holding it are tried.
    QStringView needle;
    for (qsizetype i = 0; i < lowered.size();) {
        qsizetype end = i;
        while (end < lowered.size() && !isWildcard(lowered.at(end)))
            ++end;
        if (end - i > needle.size())
            needle = QStringView(lowered).mid(i, end - i);
        i = end + 1;
    }

    if (needle.isEmpty()) {
        while (from < m_ids.size() && ids.size() < limit) {
            if (rowMatches(from, pattern))
                ids.push_back(m_ids[from]);
            ++from;
        }
        return ids;
    }

    qsizetype position = from == 0 ? 0 : (from <= m_rowEnds.size() ? m_rowEnds[from - 1] : m_text.size());
    // Only `_` as wildcard and a literal first: every match starts at an
    // occurrence of that first run, so each occurrence is tried in place
    // (a match found across two columns is only a proposal; the LIKE
    // confirmation drops it).
    const bool fixedLength = wild && !lowered.contains(u'%') && !isWildcard(lowered.front());
    if (fixedLength) {
        const QStringView first = QStringView(lowered).left(lowered.indexOf(u'_'));
        while (ids.size() < limit) {
            const qsizetype hit = QStringView(m_text).indexOf(first, position);
            if (hit < 0) {
                from = m_ids.size();
                break;
            }
            if (!matchesAt(m_text, hit, lowered)) {
                position = hit + 1;
                continue;
            }
            const std::optional<std::size_t> row = rowAt(hit);
            if (!row) {
                from = m_ids.size();
                break;
            }
            if (rowMatches(*row, pattern))
                ids.push_back(m_ids[*row]);
            from = *row + 1;
            position = m_rowEnds[*row];
        }
        return ids;
    }
    while (ids.size() < limit) {
        const qsizetype hit = QStringView(m_text).indexOf(needle, position);
        if (hit < 0) {
            from = m_ids.size();
            break;
        }
        const std::optional<std::size_t> row = rowAt(hit);
        if (!row) {
            from = m_ids.size();
            break;
        }
        // Without wildcards the hit is the match: no column holds a NUL, so
        // it lies inside one.
        if (!wild || rowMatches(*row, pattern))
            ids.push_back(m_ids[*row]);
        from = *row + 1;
        position = m_rowEnds[*row];
    }
    return ids;
}
