#pragma once

#include "data/Database.h"
#include "models/Slang.h"

#include <QFuture>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The slang library's own SQLite file, slang_words.db in the app-support
// folder: table slangs, its listing index and the full-text index slang_fts.
// The only code that runs SQL on that file. Every operation runs as one job
// on the file's database worker; the futures complete there.
class SlangDatabaseService : public QObject
{
    Q_OBJECT
public:
    static constexpr int searchLimit = 50;
    static constexpr int schemaVersion = 4;
    static const QString fileName;

    explicit SlangDatabaseService(QObject *parent = nullptr);

    static SlangDatabaseService &instance();
    // Makes `service` (not owned) the process-wide instance, so tests of the
    // pages that read slang can script its answers; nullptr goes back to
    // the real one.
    static void setInstance(SlangDatabaseService *service);

    // The open file, created or upgraded to schemaVersion on first use. A
    // failed open is not kept: the next call tries again. The handle belongs
    // to the app-support folder of the call, so a test's own folder gets its
    // own file.
    QFuture<DatabasePtr> database();

    // Rows matching every given filter, ordered by season and episode.
    virtual QFuture<QList<Slang>> getSlangs(const std::optional<QString> &showName = std::nullopt,
                                            std::optional<int> season = std::nullopt,
                                            std::optional<int> episode = std::nullopt);
    virtual QFuture<QStringList> getShowNames();
    virtual QFuture<QList<int>> getSeasons(const QString &showName);
    virtual QFuture<QList<int>> getEpisodes(const QString &showName, int season);
    virtual QFuture<int> getSlangCount();
    // One transaction for the whole list; rows whose show, season, episode
    // and phrase are already stored are skipped. The full-text index is
    // rebuilt afterwards (a failure there is ignored). An empty list does
    // not open the file. Rows added emit libraryChanged (from the worker).
    virtual QFuture<void> insertSlangs(const QList<Slang> &slangs);
    // Brings stored rows up to the texts of `slangs` (rows of the shipped
    // files): a row with the same show, season, episode and phrase whose
    // meaning, context, note, episode title or plot differ takes the new
    // ones and keeps its id. One transaction, and an index rebuild, only
    // when a row differs. The number of rows changed.
    virtual QFuture<int> refreshSlangTexts(const QList<Slang> &slangs);
    // The shipped files' import is recorded with a fingerprint of the files
    // it read, so a start whose files are the same need not import them
    // again. The number of rows the recorded import handed to the insert
    // when it was made from `fingerprint` and the file still holds what it
    // left (no fewer rows, every row in the full-text index); none when the
    // files have to be imported. Reads only.
    QFuture<std::optional<int>> shippedImportUpToDate(const QString &fingerprint);
    // Records a complete import in place of the one before.
    QFuture<void> recordShippedImport(const QString &fingerprint, int handed);
    // Drops the record before an import starts, so an import that does not
    // finish leaves none. Writes only when there is one.
    QFuture<void> forgetShippedImport();
    // At most 50 entries matching `query`: the full-text index first (best
    // first), else a LIKE scan. The text only ever reaches SQLite as a bound
    // value or inside quoted terms. None for an empty query, without opening
    // the file.
    virtual QFuture<QList<Slang>> searchSlangs(const QString &query);
    // The same answer from the two statements alone, without the kept prefix
    // ranks and the in-memory scan that make searchSlangs fast: the reference
    // the fast path is checked against.
    QFuture<QList<Slang>> searchSlangsPlain(const QString &query);

    // The MATCH text of a query: per blank-separated token one quoted prefix
    // term of its non-CJK units, then one quoted term per CJK unit; all joined
    // with " AND ". Empty for a blank text.
    static QString buildSlangFtsQuery(const QString &text);
    struct CjkParts
    {
        QString cjk;
        QString other;
    };
    // Sorts the UTF-16 units of `token` into CJK and other, keeping their order.
    static CjkParts splitCjk(const QString &token);
    static bool isCjk(char16_t unit);

signals:
    // insertSlangs added rows: the shows and counts read before may be out of date.
    void libraryChanged();

private:
    struct Handle;
    // The handle for the current app-support folder, or null with `error` set.
    std::shared_ptr<Handle> handle(QString *error);
    // Runs `job(SqlConnection &)` on the worker after the file is opened.
    template <typename F> auto inDatabase(F &&job);

    QMutex m_mutex;
    std::shared_ptr<Handle> m_handle;
};
