#pragma once

#include "models/ShowGuide.h"
#include "models/Slang.h"

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A slang source file or the show metadata that cannot be used; carries the
// reason through the loaders' futures.
class SlangDataError : public QException
{
public:
    explicit SlangDataError(const QString &message);

    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }
    void raise() const override { throw *this; }
    SlangDataError *clone() const override { return new SlangDataError(*this); }

private:
    QString m_message;
    QByteArray m_what;
};

// Fills the slang database from the shipped data (one JSON file per show
// season and the Markdown handbook) and from the optional local data folder,
// and reads the season guides (overview, themes, character relations,
// quotes). Every import may run again at any time: rows already stored are
// skipped, except that the shipped files bring the stored rows of their own
// entries up to their texts (a corrected note reaches an installation). Files are read and parsed on a background
// thread; every failure is a console line and an empty result, never a message to the learner.
class SlangImportService
{
public:
    // Asset paths as the bundle lists them (AppPaths::asset resolves them).
    static const QString slangDataFolder;
    static const QString handbookAsset;
    static const QString metadataAsset;
    // The largest source file read (shipped or local): a season file, the
    // handbook or the show metadata is far smaller. Larger files, and
    // anything that is not a regular file, are skipped with a console line.
    static constexpr qint64 maxSourceFileBytes = 4 * 1024 * 1024;

    // Raised whenever the rows made from the same shipped files change (the
    // parsing, the texts' clean-up): every installation then imports again.
    static constexpr int shippedImportVersion = 1;

    // The handbook and then every season file of the shipped folder, one
    // insert per file. The number of rows handed to the insert, duplicates
    // included. Overlapping runs are taken one after the other. A complete
    // import is recorded in the slang file with a fingerprint of the files
    // and this importer's version; while they stay the same (and the file
    // still holds what the import left) nothing is parsed or written again
    // and the recorded number is returned.
    static QFuture<int> importFromAssets();
    // Show folders under `root`, their season folders and episode folders
    // (see the README). 0 when `root` is not a folder.
    static QFuture<int> importFromDirectory(const QString &root);
    // The two local slang folders below the local data folder, primary
    // first; none when there is no local data folder.
    static QStringList localSlangRoots();

    // Guides of one show season. Local season files come first (per root:
    // <root>/<slug>/seasonNN/...), then the show metadata. A broken local
    // file is logged and passed over; a metadata entry of the wrong shape
    // fails the future.
    static QFuture<ShowSeasonCatalog> loadShowSeasonCatalog();
    static QFuture<std::optional<ShowOverview>> loadSeasonOverview(const QString &showName, int season);
    static QFuture<QList<ShowTheme>> loadSeasonThemes(const QString &showName, int season);
    static QFuture<std::optional<CharacterRelationData>> loadCharacterRelations(const QString &showName, int season);
    static QFuture<QList<ShowQuote>> loadSeasonQuotes(const QString &showName, int season);

    // Steps, public for tests.
    // The 53 season files taken when the shipped folder lists none.
    static QStringList builtInSeasonFiles();
    // Season files among asset paths (two-digit season suffix), sorted.
    static QStringList filterSeasonFiles(const QStringList &assetPaths);
    // The shipped folder's season files, else the built-in list, with the
    // console lines of the listing.
    static QStringList listSeasonFiles();
    // Rows of one season file (a JSON array of episode objects). Throws
    // SlangDataError for text that is not such an array or a value of the
    // wrong type.
    static QList<Slang> parseSeasonFile(const QString &showName, int season, const QByteArray &text);
    static QList<Slang> parseMarkdownSlangs(const QString &text);
    static QString formatShowName(const QString &slug);
    static QString formatFolderName(const QString &title);
    // False for a name that could leave its folder ("/", "\" or "..").
    static bool isSafeName(const QString &name);

    // The decoded metadata object, cached after the first good read of
    // `path`; absent (with a console line) when it cannot be used.
    static std::optional<QJsonObject> loadMetadata(const QString &path);
    static std::optional<QJsonObject> findSeason(const QJsonObject &metadata, const QString &showName, int season);
    static QList<ShowTheme> parseThemes(const QJsonArray &array) { return ShowTheme::listFromJson(array); }
    // Any JSON value, also a bare text or number. Throws SlangDataError.
    static QJsonValue decodeJson(const QByteArray &text);
};
