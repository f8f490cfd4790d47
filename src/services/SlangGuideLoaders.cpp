// The season guides of SlangImportService: local season files first, then
// the shipped show metadata.
#include "core/AppPaths.h"
#include "core/LocalFileRead.h"
#include "core/WorkPool.h"
#include "services/SlangImportService.h"

#include "utils/OrderedJsonWriter.h"
#include "utils/PromiseFinisher.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <functional>
#include <utility>

namespace {

// Holds one parsed metadata file, keyed by its path, for every loader on the thread pool. The
// mutex guards both fields. Only a load that succeeds is stored, so a failed read is tried again
// on the next call. Loading another path replaces the stored one.
struct MetadataCache
{
    QMutex mutex;
    QString path;
    std::optional<QJsonObject> metadata;
};

MetadataCache &metadataCache()
{
    // A function-local static is built once, on first use, and its initialisation is thread-safe
    // in C++11 and later, so loaders starting at the same time share one cache.
    static MetadataCache cache;
    return cache;
}

// Used only to name the wrong type in the warning when the metadata root is not an object. Doubles
// are split into "int" and "double" by JsonKind::isInteger.
QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Array:
        return QStringLiteral("List");
    case QJsonValue::String:
        return QStringLiteral("String");
    case QJsonValue::Double:
        return JsonKind::isInteger(value) ? QStringLiteral("int") : QStringLiteral("double");
    case QJsonValue::Bool:
        return QStringLiteral("bool");
    case QJsonValue::Null:
        return QStringLiteral("Null");
    default:
        return QStringLiteral("Map");
    }
}

// What a loader needs from the calling thread: the files to try, in order,
// and the metadata file.
struct GuideRequest
{
    QString showName;
    int season = 0;
    QStringList seasonFolders; // one per local root
    QStringList showFolders;
    QString metadataPath;
};

// Runs on the calling thread, because each loader captures its result by value before it moves to
// the pool. For example, "Squid Game" season 2 gives the slug "squid-game", and for each root the
// folders root/squid-game and root/squid-game/season02. An unsafe name leaves both folder lists
// empty, so the loaders go straight to the metadata.
GuideRequest request(const QString &showName, int season)
{
    GuideRequest r;
    r.showName = showName;
    r.season = season;
    r.metadataPath = AppPaths::asset(SlangImportService::metadataAsset);
    const QString slug = SlangImportService::formatFolderName(showName);
    if (!SlangImportService::isSafeName(showName) || !SlangImportService::isSafeName(slug)) {
        qWarning().noquote() << "Local season files not read for" << showName
                             << "- the name could leave the slang folder";
        return r;
    }
    // The season is padded to two digits: 2 gives "season02", 12 gives "season12", and 123 is not
    // cut, giving "season123".
    const QString seasonFolder = QStringLiteral("season%1").arg(season, 2, 10, QLatin1Char('0'));
    // The two folder lists are filled together, one entry per root and in root order. This lets
    // loadSeasonQuotes index both lists with the same i.
    for (const QString &root : SlangImportService::localSlangRoots()) {
        const QString showFolder = QDir(root).filePath(slug);
        r.showFolders << showFolder;
        r.seasonFolders << QDir(showFolder).filePath(seasonFolder);
    }
    return r;
}

// The first local file of `candidates` that exists and builds: its result.
// A file that fails is logged and the next one tried.
template <typename T>
std::optional<T> fromLocalFiles(const QStringList &candidates, const QString &fileName, const QString &showName,
                                const std::function<T(const QJsonValue &)> &build)
{
    // A path that does not exist is skipped without a log line. Only files that exist but fail are
    // logged.
    for (const QString &path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        try {
            // A pipe, a device or a huge file under the name is refused, not read.
            const LocalFileRead::Result read = LocalFileRead::readRegular(path, SlangImportService::maxSourceFileBytes);
            if (!read.ok())
                throw SlangDataError(read.error);
            // A build that returns ends the search, even when its result is empty. A build that
            // throws, for example through asObject, is caught below and the next candidate is
            // tried.
            return build(SlangImportService::decodeJson(read.bytes));
        } catch (const std::exception &error) {
            qWarning().noquote() << "Error parsing " + fileName + " for " + showName + ": "
                    + QString::fromUtf8(error.what());
        }
    }
    return std::nullopt;
}

// Keeps the order of `folders`, so the earlier roots are tried first.
QStringList filesIn(const QStringList &folders, const QString &fileName)
{
    QStringList files;
    for (const QString &folder : folders)
        files << QDir(folder).filePath(fileName);
    return files;
}

QJsonObject asObject(const QJsonValue &value)
{
    if (!value.isObject())
        throw SlangDataError(QStringLiteral("not a JSON object"));
    return value.toObject();
}

// A missing or null "quotes" gives no quotes, and any other value that is not a list throws.
// Elements of the list that are not objects are dropped without an error.
QList<ShowQuote> quotesOf(const QJsonValue &quotes)
{
    QList<ShowQuote> list;
    if (quotes.isUndefined() || quotes.isNull())
        return list;
    if (!quotes.isArray())
        throw SlangDataError(QStringLiteral("\"quotes\" is not a list"));
    for (const QJsonValue &element : quotes.toArray()) {
        if (element.isObject())
            list.append(ShowQuote::fromJson(element.toObject()));
    }
    return list;
}

// Runs a loader on the thread pool. Record errors (JsonRecordError) leave
// the future as SlangDataError with their text.
template <typename F> auto runLoader(F &&loader)
{
    // SlangDataError is rethrown unchanged so its message is not wrapped a second time. Any other
    // std::exception becomes a SlangDataError carrying the same text.
    return runFinishedHere(WorkPool::instance(), [loader = std::forward<F>(loader)]() mutable {
        try {
            return loader();
        } catch (const SlangDataError &) {
            throw;
        } catch (const std::exception &error) {
            throw SlangDataError(QString::fromUtf8(error.what()));
        }
    });
}

} // namespace

// The cache is checked under the lock, but the file is read and decoded outside it. Two callers
// that miss the cache at the same time each read the file, and the later store wins.
std::optional<QJsonObject> SlangImportService::loadMetadata(const QString &path)
{
    MetadataCache &cache = metadataCache();
    {
        const QMutexLocker lock(&cache.mutex);
        // Needs both a stored object and the same path. A cache filled from another path makes
        // this call read its own file.
        if (cache.metadata && cache.path == path)
            return cache.metadata;
    }
    QJsonValue value;
    try {
        const LocalFileRead::Result read = LocalFileRead::readRegular(path, maxSourceFileBytes);
        if (!read.ok())
            throw SlangDataError(QStringLiteral("cannot read %1: %2").arg(path, read.error));
        value = decodeJson(read.bytes);
    } catch (const std::exception &error) {
        qWarning().noquote() << "Failed to load shows_metadata.json: " + QString::fromUtf8(error.what());
        return std::nullopt;
    }
    // A root that is not an object is logged and returns none without being cached, so the next
    // call reads the file again.
    if (!value.isObject()) {
        qWarning().noquote() << "Metadata is not a Map: " + typeName(value);
        return std::nullopt;
    }
    const QMutexLocker lock(&cache.mutex);
    cache.path = path;
    cache.metadata = value.toObject();
    return cache.metadata;
}

// The first show whose "name" matches and has a season with that whole number wins; later entries
// of the same name are not looked at. A "shows" or "seasons" value that is not an array reads as
// an empty array, giving none.
std::optional<QJsonObject> SlangImportService::findSeason(const QJsonObject &metadata, const QString &showName,
                                                          int season)
{
    for (const QJsonValue &show : metadata.value(QStringLiteral("shows")).toArray()) {
        const QJsonValue name = show.toObject().value(QStringLiteral("name"));
        if (!show.isObject() || !name.isString() || name.toString() != showName)
            continue;
        for (const QJsonValue &entry : show.toObject().value(QStringLiteral("seasons")).toArray()) {
            if (!entry.isObject())
                continue;
            const QJsonValue number = entry.toObject().value(QStringLiteral("season"));
            if (JsonKind::isInteger(number) && number.toInteger() == season)
                return entry.toObject();
        }
    }
    return std::nullopt;
}

// The path is resolved on the calling thread. A metadata file that is missing or unreadable gives
// an empty catalog, not a failed future.
QFuture<ShowSeasonCatalog> SlangImportService::loadShowSeasonCatalog()
{
    const QString path = AppPaths::asset(metadataAsset);
    return runLoader([path] {
        ShowSeasonCatalog catalog;
        const std::optional<QJsonObject> metadata = loadMetadata(path);
        if (!metadata)
            return catalog;
        for (const QJsonValue &element : metadata->value(QStringLiteral("shows")).toArray()) {
            if (!element.isObject())
                continue;
            const QJsonObject show = element.toObject();
            const QJsonValue name = show.value(QStringLiteral("name"));
            // An absent or null name is allowed and is stored under the empty text. A name of any
            // other type fails the whole catalog.
            if (!name.isUndefined() && !name.isNull() && !name.isString())
                throw SlangDataError(QStringLiteral("a show's \"name\" is not a text"));
            QList<int> seasons;
            for (const QJsonValue &entry : show.value(QStringLiteral("seasons")).toArray()) {
                if (!entry.isObject())
                    continue;
                const QJsonValue number = entry.toObject().value(QStringLiteral("season"));
                // A season object without a whole number fails the whole catalog. Season entries
                // that are not objects are skipped.
                if (!JsonKind::isInteger(number))
                    throw SlangDataError(
                        QStringLiteral("a season of %1 has no whole \"season\" number").arg(name.toString()));
                seasons << int(number.toInteger());
            }
            catalog.insert(name.toString(), seasons);
        }
        return catalog;
    });
}

QFuture<std::optional<ShowOverview>> SlangImportService::loadSeasonOverview(const QString &showName, int season)
{
    // `build` captures `r` by reference, which is safe because `r` lives in this lambda for as
    // long as the loader runs. A local season_overview.json wins; otherwise the metadata season's
    // "overview" object is used, and any other value gives none.
    return runLoader([r = request(showName, season)]() -> std::optional<ShowOverview> {
        const std::function<ShowOverview(const QJsonValue &)> build = [&](const QJsonValue &value) {
            return ShowOverview::fromJson(asObject(value), r.season);
        };
        if (auto local = fromLocalFiles(filesIn(r.seasonFolders, QStringLiteral("season_overview.json")),
                                        QStringLiteral("season_overview.json"), r.showName, build))
            return local;
        const std::optional<QJsonObject> metadata = loadMetadata(r.metadataPath);
        if (!metadata)
            return std::nullopt;
        const std::optional<QJsonObject> entry = findSeason(*metadata, r.showName, r.season);
        const QJsonValue overview = entry ? entry->value(QStringLiteral("overview")) : QJsonValue();
        if (!overview.isObject())
            return std::nullopt;
        return ShowOverview::fromJson(overview.toObject(), r.season);
    });
}

QFuture<QList<ShowTheme>> SlangImportService::loadSeasonThemes(const QString &showName, int season)
{
    return runLoader([r = request(showName, season)]() -> QList<ShowTheme> {
        // An object's "themes", or the list itself; any other value gives
        // no themes and still ends the search.
        const std::function<QList<ShowTheme>(const QJsonValue &)> build = [](const QJsonValue &value) {
            if (value.isObject()) {
                const QJsonValue themes = value.toObject().value(QStringLiteral("themes"));
                if (themes.isUndefined() || themes.isNull())
                    return QList<ShowTheme>();
                if (!themes.isArray())
                    throw SlangDataError(QStringLiteral("\"themes\" is not a list"));
                return parseThemes(themes.toArray());
            }
            if (value.isArray())
                return parseThemes(value.toArray());
            return QList<ShowTheme>();
        };
        if (auto local = fromLocalFiles(filesIn(r.seasonFolders, QStringLiteral("recurring_themes.json")),
                                        QStringLiteral("recurring_themes.json"), r.showName, build))
            return *local;
        const std::optional<QJsonObject> metadata = loadMetadata(r.metadataPath);
        if (!metadata)
            return {};
        const std::optional<QJsonObject> entry = findSeason(*metadata, r.showName, r.season);
        // Unlike a local file, a metadata "themes" value that is not a list gives no themes
        // instead of an error.
        const QJsonValue themes = entry ? entry->value(QStringLiteral("themes")) : QJsonValue();
        return themes.isArray() ? parseThemes(themes.toArray()) : QList<ShowTheme>();
    });
}

QFuture<std::optional<CharacterRelationData>> SlangImportService::loadCharacterRelations(const QString &showName,
                                                                                         int season)
{
    return runLoader([r = request(showName, season)]() -> std::optional<CharacterRelationData> {
        // The local file must be an object, or asObject throws and the next candidate is tried.
        // The metadata fallback needs "character_relations" to be an object.
        const std::function<CharacterRelationData(const QJsonValue &)> build = [](const QJsonValue &value) {
            return CharacterRelationData::fromMap(asObject(value));
        };
        if (auto local = fromLocalFiles(filesIn(r.seasonFolders, QStringLiteral("character_relations.json")),
                                        QStringLiteral("character_relations.json"), r.showName, build))
            return local;
        const std::optional<QJsonObject> metadata = loadMetadata(r.metadataPath);
        if (!metadata)
            return std::nullopt;
        const std::optional<QJsonObject> entry = findSeason(*metadata, r.showName, r.season);
        const QJsonValue relations = entry ? entry->value(QStringLiteral("character_relations")) : QJsonValue();
        if (!relations.isObject())
            return std::nullopt;
        return CharacterRelationData::fromMap(relations.toObject());
    });
}

QFuture<QList<ShowQuote>> SlangImportService::loadSeasonQuotes(const QString &showName, int season)
{
    return runLoader([r = request(showName, season)]() -> QList<ShowQuote> {
        // Per root: the season folder's file, then the show folder's.
        QStringList candidates;
        // With roots A and B this gives A/…/season02/quotes.json, A/…/quotes.json,
        // B/…/season02/quotes.json, B/…/quotes.json. The season's own file is tried before the
        // whole show's file under each root.
        for (qsizetype i = 0; i < r.seasonFolders.size(); ++i)
            candidates << QDir(r.seasonFolders.at(i)).filePath(QStringLiteral("quotes.json"))
                       << QDir(r.showFolders.at(i)).filePath(QStringLiteral("quotes.json"));
        const std::function<QList<ShowQuote>(const QJsonValue &)> build = [](const QJsonValue &value) {
            return quotesOf(asObject(value).value(QStringLiteral("quotes")));
        };
        if (auto local = fromLocalFiles(candidates, QStringLiteral("quotes.json"), r.showName, build))
            return *local;
        const std::optional<QJsonObject> metadata = loadMetadata(r.metadataPath);
        if (!metadata)
            return {};
        // Quotes belong to the show: the first entry of that name that has any.
        for (const QJsonValue &show : metadata->value(QStringLiteral("shows")).toArray()) {
            if (!show.isObject())
                continue;
            const QJsonObject object = show.toObject();
            const QJsonValue name = object.value(QStringLiteral("name"));
            if (!name.isString() || name.toString() != r.showName)
                continue;
            const QJsonValue quotes = object.value(QStringLiteral("quotes"));
            // An entry whose "quotes" list is empty is passed over, so a later entry with the same
            // name can supply quotes. A non-empty list made only of non-objects still returns
            // empty here and ends the search.
            if (quotes.isArray() && !quotes.toArray().isEmpty())
                return quotesOf(quotes);
        }
        return {};
    });
}
