#include "data/KeptPrefixAnswers.h"

#include <QStringView>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

namespace {

bool isFoldedAlnum(QChar ch)
{
    const char16_t unit = ch.unicode();
    return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z');
}

// Kept answers are stored as comma-separated ids; files from before held a
// JSON array, read the same way.
std::vector<qint64> idsOf(const QString &text)
{
    QStringView ids(text);
    if (ids.startsWith(u'[') && ids.endsWith(u']'))
        ids = ids.sliced(1, ids.size() - 2);
    std::vector<qint64> out;
    for (const QStringView id : ids.split(u',', Qt::SkipEmptyParts))
        out.push_back(id.trimmed().toLongLong());
    return out;
}

QString textOf(const std::vector<qint64> &ids)
{
    QString text;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(ids[i]);
    }
    return text;
}

// The answer of each prefix. Each ranks all of a prefix's matches, and a few
// (prefixes no row begins with but the text holds) take a tenth of a second
// each on a large store; so up to `helpers` connections of their own take
// prefixes from the list alongside `db`. The caller's job holds every writer
// back, so they read the index as `db` does (unless `db` is inside a
// transaction, whose writes only it sees; then it ranks alone).
std::vector<std::vector<qint64>> rankAll(SqlConnection &db, const QStringList &prefixes, int helpers,
                                         const KeptPrefixAnswers::RankOf &rankOf)
{
    std::vector<std::vector<qint64>> answers(std::size_t(prefixes.size()));
    std::atomic<qsizetype> next{0};
    const auto rank = [&prefixes, &rankOf, &answers, &next](SqlConnection &connection) {
        for (qsizetype i = next++; i < prefixes.size(); i = next++)
            answers[std::size_t(i)] = rankOf(connection, prefixes.at(i));
    };
    const int cores = int(std::thread::hardware_concurrency());
    const qsizetype helping = db.inTransaction()
        ? 0
        : std::max<qsizetype>(0, std::min({qsizetype(helpers), qsizetype(cores) - 1, prefixes.size() - 1}));
    std::vector<std::future<void>> running;
    for (qsizetype k = 0; k < helping; ++k) {
        running.push_back(std::async(std::launch::async, [&rank, path = db.path()] {
            SqlConnection connection(path);
            const AbandonableWork abandonable(connection);
            rank(connection);
        }));
    }
    std::exception_ptr failure;
    try {
        rank(db);
    } catch (...) {
        failure = std::current_exception();
        next.store(prefixes.size());
    }
    for (std::future<void> &helper : running) {
        try {
            helper.get();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    return answers;
}

} // namespace

KeptPrefixAnswers::KeptPrefixAnswers(const QString &index, const QString &layout)
    : m_index(index)
    // An empty text, never a null one, which would bind as NULL.
    , m_layout(layout.isEmpty() ? QStringLiteral("") : layout)
    , m_table(index + QStringLiteral("_top"))
    , m_answerSql(QStringLiteral("SELECT ids FROM %1 WHERE prefix = ?1 AND "
                                 "stamp = (SELECT block FROM %2_data WHERE id = 1) AND "
                                 "EXISTS (SELECT 1 FROM %1 WHERE prefix = '' AND ids = ?2)")
                      .arg(m_table, m_index))
{
}

QStringList KeptPrefixAnswers::hotPrefixes(SqlConnection &db, const QString &index, qint64 least)
{
    db.execute(
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS temp.%1_terms USING fts5vocab(main, %1, row)").arg(index));
    // The terms come in order, so each prefix's terms follow one another:
    // `counts[i]` is the matches of the current term's first i + 1 letters.
    QStringList hot;
    QString current;
    std::vector<qint64> counts;
    const auto flushTo = [&](qsizetype kept) {
        for (auto i = qsizetype(counts.size()) - 1; i >= kept; --i) {
            if (counts[std::size_t(i)] >= least)
                hot << current.left(i + 1);
        }
        counts.resize(std::size_t(kept));
    };
    db.forEachRowReader(
        QStringLiteral("SELECT term, doc FROM temp.%1_terms").arg(index), {}, [&](const RowReader &row) {
            const QString term = row.text(0);
            qsizetype run = 0;
            while (run < term.size() && isFoldedAlnum(term.at(run)))
                ++run;
            qsizetype common = 0;
            while (common < run && common < qsizetype(counts.size()) && current.at(common) == term.at(common))
                ++common;
            flushTo(common);
            current = term.left(run);
            counts.resize(std::size_t(run), 0);
            for (qint64 &count : counts)
                count += row.integer(1);
        });
    flushTo(0);
    return hot;
}

void KeptPrefixAnswers::keep(SqlConnection &db, qint64 least, bool afresh, int helpers, const RankOf &rankOf) const
{
    const QString data = m_index + QStringLiteral("_data");
    if (!db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?"), {data}).isValid())
        return;
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (prefix TEXT PRIMARY KEY, stamp BLOB NOT NULL, "
                              "ids TEXT NOT NULL) WITHOUT ROWID")
                   .arg(m_table));
    const QByteArray stamp = db.scalar(QStringLiteral("SELECT block FROM %1 WHERE id = 1").arg(data)).toByteArray();
    const QString clear = QStringLiteral("DELETE FROM %1").arg(m_table);
    if (stamp.isEmpty()) {
        db.execute(clear);
        return;
    }
    if (!afresh) {
        const Rows mark = db.query(QStringLiteral("SELECT stamp, ids FROM %1 WHERE prefix = ''").arg(m_table));
        if (!mark.isEmpty() && mark.first().value(QStringLiteral("stamp")).toByteArray() == stamp
            && mark.first().value(QStringLiteral("ids")).toString() == m_layout)
            return;
    }
    const QStringList prefixes = hotPrefixes(db, m_index, least);
    const std::vector<std::vector<qint64>> answers = rankAll(db, prefixes, helpers, rankOf);
    const QString insert = QStringLiteral("INSERT INTO %1 (prefix, stamp, ids) VALUES (?, ?, ?)").arg(m_table);
    db.transaction([&] {
        db.execute(clear);
        for (qsizetype i = 0; i < prefixes.size(); ++i)
            db.execute(insert, {prefixes.at(i), stamp, textOf(answers.at(std::size_t(i)))});
        db.execute(insert, {QStringLiteral(""), stamp, m_layout});
    });
}

std::optional<std::vector<qint64>> KeptPrefixAnswers::answer(SqlConnection &db, const QString &prefix) const
{
    if (prefix.isEmpty())
        return std::nullopt;
    QVariant kept;
    try {
        kept = db.scalar(m_answerSql, {prefix, m_layout});
    } catch (const SqlError &) {
        // A file whose answers were never kept.
        return std::nullopt;
    }
    if (!kept.isValid())
        return std::nullopt;
    return idsOf(kept.toString());
}
