#include "services/SlangImportService.h"

#include "core/AppPaths.h"
#include "core/LocalFileRead.h"
#include "services/SlangDatabaseService.h"
#include "utils/JsonValues.h"
#include "utils/OrderedJsonWriter.h"
#include "utils/PromiseFinisher.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>

#include <atomic>
#include <utility>

namespace {

// One thread: overlapping imports run one after the other instead of
// racing for the database worker.
std::atomic_bool g_quitting{false};
QThreadPool *g_importQueue = nullptr;

QThreadPool &importQueue()
{
    static QThreadPool *pool = [] {
        g_importQueue = new QThreadPool(QCoreApplication::instance());
        g_importQueue->setMaxThreadCount(1);
        // Closing the app never waits for an import: once the event loop
        // ends, a running import stops after its current file (each one
        // bounded in size) and whatever is still queued is dropped.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, g_importQueue, [] {
            g_quitting = true;
            g_importQueue->clear();
        });
        // A running import writes through the database worker, which the
        // application tears down as it goes: wait for its current file while
        // everything it uses is still there.
        qAddPostRoutine([] {
            g_quitting = true;
            if (g_importQueue) {
                g_importQueue->clear();
                g_importQueue->waitForDone();
            }
        });
        return g_importQueue;
    }();
    return *pool;
}

const QString kHandbookTitle = QStringLiteral("俚语手册");

// Folder slugs and show titles of the shipped shows, used in both
// directions; any other folder name is title-cased (and back).
const QList<std::pair<QString, QString>> &slugTable()
{
    static const QList<std::pair<QString, QString>> table = {
        {QStringLiteral("tbbt"), QStringLiteral("The Big Bang Theory")},
        {QStringLiteral("abbott-elementary"), QStringLiteral("Abbott Elementary")},
        {QStringLiteral("bridgerton"), QStringLiteral("Bridgerton")},
        {QStringLiteral("squid-game"), QStringLiteral("Squid Game")},
        {QStringLiteral("stranger-things"), QStringLiteral("Stranger Things")},
        {QStringLiteral("the-rookie"), QStringLiteral("The Rookie")},
        {QStringLiteral("wednesday"), QStringLiteral("Wednesday")},
    };
    return table;
}

QByteArray readFile(const QString &path)
{
    LocalFileRead::Result read = LocalFileRead::readRegular(path, SlangImportService::maxSourceFileBytes);
    if (!read.ok())
        throw SlangDataError(QStringLiteral("cannot read %1: %2").arg(path, read.error));
    return std::move(read.bytes);
}

[[noreturn]] void slangWrongType(const QString &key, const char *expected)
{
    throw SlangDataError(QStringLiteral("\"%1\" is not %2").arg(key, QLatin1String(expected)));
}

bool slangAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

QString slangTextOr(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (slangAbsent(value))
        return {};
    if (!value.isString())
        slangWrongType(key, "a text");
    return value.toString();
}

std::optional<QString> slangOptionalText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (slangAbsent(value))
        return std::nullopt;
    if (!value.isString())
        slangWrongType(key, "a text");
    return value.toString();
}

int slangIntOr(const QJsonObject &json, const QString &key, int fallback)
{
    const QJsonValue value = json.value(key);
    if (slangAbsent(value))
        return fallback;
    if (!JsonKind::isInteger(value))
        slangWrongType(key, "an integer");
    return int(value.toInteger());
}

QJsonArray arrayOr(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (slangAbsent(value))
        return {};
    if (!value.isArray())
        slangWrongType(key, "a list");
    return value.toArray();
}

QJsonObject decodeObject(const QByteArray &text)
{
    const QJsonValue value = SlangImportService::decodeJson(text);
    if (!value.isObject())
        throw SlangDataError(QStringLiteral("not a JSON object"));
    return value.toObject();
}

// Rows of one episode's entry list ("slang_and_phrases").
void appendEntries(QList<Slang> &rows, const Slang &episode, const QJsonArray &entries)
{
    for (const QJsonValue &element : entries) {
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        const QString phrase = slangTextOr(entry, QStringLiteral("phrase"));
        if (phrase.isEmpty())
            continue;
        Slang row = episode;
        row.phrase = phrase;
        row.meaning = slangTextOr(entry, QStringLiteral("meaning"));
        row.context = slangTextOr(entry, QStringLiteral("context"));
        row.cultureNote = slangOptionalText(entry, QStringLiteral("culture_note"));
        rows.append(row);
    }
}

// The first number after `word` in `path`, 0 when there is none.
int numberAfter(const QString &path, const QString &word)
{
    const QRegularExpression pattern(word + QStringLiteral("([0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(path);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QFileInfoList subfolders(const QString &path)
{
    return QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

bool refused(const QFileInfo &folder)
{
    if (SlangImportService::isSafeName(folder.fileName()))
        return false;
    qWarning().noquote() << "Local slang folder skipped, its name could leave the folder:" << folder.filePath();
    return true;
}

// Rows of an episode folder's "slang_and_phrases.json".
QList<Slang> episodeFileRows(const QString &show, int season, int episode, const QByteArray &text)
{
    const QJsonObject json = decodeObject(text);
    Slang base;
    base.showName = show;
    base.season = season;
    base.episode = episode;
    base.episodeTitle = slangTextOr(json, QStringLiteral("title"));
    base.episodePlot = slangTextOr(json, QStringLiteral("plot"));
    QList<Slang> rows;
    appendEntries(rows, base, arrayOr(json, QStringLiteral("slang_and_phrases")));
    return rows;
}

// Rows of a season folder's "common_slang.json": the episode is the entry's
// 1-based place in the list, skipped entries included.
QList<Slang> commonFileRows(const QString &show, int season, const QByteArray &text)
{
    const QJsonObject json = decodeObject(text);
    const QString title = slangTextOr(json, QStringLiteral("title"));
    const QString description = slangTextOr(json, QStringLiteral("description"));
    const QJsonArray list = arrayOr(json, QStringLiteral("slang_list"));
    QList<Slang> rows;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list.at(i).isObject())
            continue;
        const QJsonObject entry = list.at(i).toObject();
        const QString phrase = slangTextOr(entry, QStringLiteral("slang"));
        if (phrase.isEmpty())
            continue;
        Slang row;
        row.showName = show;
        row.season = season;
        row.episode = int(i + 1);
        row.episodeTitle = title;
        row.episodePlot = description;
        row.phrase = phrase;
        row.meaning = slangTextOr(entry, QStringLiteral("meaning"));
        row.context = slangTextOr(entry, QStringLiteral("example"));
        rows.append(row);
    }
    return rows;
}

// Inserts `rows` and brings the stored ones up to their texts.
void storeRows(SlangDatabaseService *db, const QList<Slang> &rows)
{
    db->insertSlangs(rows).waitForFinished();
    // An installation keeps the rows of earlier releases: corrected texts
    // replace theirs.
    db->refreshSlangTexts(rows).waitForFinished();
}

// Inserts the rows of one local file; 0 for a file that fails in any way.
int importLocalFile(SlangDatabaseService *db, const QString &path,
                    const std::function<QList<Slang>(const QByteArray &)> &parse)
{
    try {
        const QList<Slang> rows = parse(readFile(path));
        if (rows.isEmpty())
            return 0;
        storeRows(db, rows);
        return int(rows.size());
    } catch (const std::exception &error) {
        // The local tree is optional data of the learner's own: a bad file
        // (not a regular file, too large, not the expected JSON) is passed
        // over with a console line.
        qWarning().noquote() << "Local slang file skipped:" << path + QStringLiteral(":")
                             << QString::fromUtf8(error.what());
        return 0;
    }
}

int walkLocalTree(SlangDatabaseService *db, const QString &root)
{
    int total = 0;
    for (const QFileInfo &showFolder : subfolders(root)) {
        if (g_quitting)
            break;
        if (refused(showFolder))
            continue;
        const QString show = SlangImportService::formatShowName(showFolder.fileName());
        for (const QFileInfo &seasonFolder : subfolders(showFolder.filePath())) {
            if (!seasonFolder.filePath().contains(QLatin1String("season")) || refused(seasonFolder))
                continue;
            const int season = numberAfter(seasonFolder.filePath(), QStringLiteral("season"));
            bool anyEpisode = false;
            for (const QFileInfo &episodeFolder : subfolders(seasonFolder.filePath())) {
                if (g_quitting)
                    return total;
                if (!episodeFolder.filePath().contains(QLatin1String("episode")))
                    continue;
                anyEpisode = true;
                if (refused(episodeFolder))
                    continue;
                const int episode = numberAfter(episodeFolder.filePath(), QStringLiteral("episode"));
                const QString file = QDir(episodeFolder.filePath()).filePath(QStringLiteral("slang_and_phrases.json"));
                // exists() is true for a folder, a pipe or a device too: the
                // read refuses those.
                if (QFileInfo::exists(file))
                    total += importLocalFile(
                        db, file, [&](const QByteArray &text) { return episodeFileRows(show, season, episode, text); });
            }
            if (anyEpisode)
                continue;
            const QString common = QDir(seasonFolder.filePath()).filePath(QStringLiteral("common_slang.json"));
            if (QFileInfo::exists(common))
                total += importLocalFile(db, common,
                                         [&](const QByteArray &text) { return commonFileRows(show, season, text); });
        }
    }
    return total;
}

// A shipped file as read before the import: its bytes, or why it could not
// be read.
struct ShippedFile
{
    QString assetPath;
    LocalFileRead::Result read;
};

ShippedFile readShipped(const QString &assetPath)
{
    return {assetPath, LocalFileRead::readRegular(AppPaths::asset(assetPath), SlangImportService::maxSourceFileBytes)};
}

QByteArray bytesOf(const ShippedFile &file)
{
    if (!file.read.ok())
        throw SlangDataError(
            QStringLiteral("cannot read %1: %2").arg(AppPaths::asset(file.assetPath), file.read.error));
    return file.read.bytes;
}

// Names, sizes and bytes of every file (or its failure), with the
// importer's version: any change to what the import would make a row from
// gives another fingerprint.
QString fingerprintOf(const QList<ShippedFile> &files)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray(QByteArray::number(SlangImportService::shippedImportVersion) + ' '
                            + QByteArray::number(SlangDatabaseService::schemaVersion) + '\n'));
    for (const ShippedFile &file : files) {
        hash.addData(QByteArray(file.assetPath.toUtf8() + '\n'));
        if (!file.read.ok()) {
            hash.addData(QByteArrayLiteral("unread\n"));
            continue;
        }
        hash.addData(QByteArray(QByteArray::number(file.read.bytes.size()) + '\n'));
        hash.addData(file.read.bytes);
    }
    return QString::fromLatin1(hash.result().toHex());
}

// The rows handed over; a file that fails clears `complete`.
int importHandbook(SlangDatabaseService *db, const ShippedFile &file, bool &complete)
{
    try {
        const QList<Slang> rows = SlangImportService::parseMarkdownSlangs(QString::fromUtf8(bytesOf(file)));
        if (rows.isEmpty())
            return 0;
        storeRows(db, rows);
        qInfo().noquote() << "Imported" << rows.size() << "slangs from MD handbook";
        return int(rows.size());
    } catch (const std::exception &error) {
        complete = false;
        qWarning().noquote() << "MD handbook import skipped:" << QString::fromUtf8(error.what());
        return 0;
    }
}

int importSeasonFile(SlangDatabaseService *db, const ShippedFile &file, bool &complete)
{
    static const QRegularExpression namePattern(QStringLiteral("^(.+)_S([0-9]+)\\.json$"));
    try {
        const QByteArray text = bytesOf(file);
        const QString name = file.assetPath.mid(file.assetPath.lastIndexOf(QLatin1Char('/')) + 1);
        const QRegularExpressionMatch match = namePattern.match(name);
        if (!match.hasMatch())
            return 0;
        const QList<Slang> rows = SlangImportService::parseSeasonFile(match.captured(1), match.captured(2).toInt(),
                                                                      text);
        if (rows.isEmpty())
            return 0;
        storeRows(db, rows);
        return int(rows.size());
    } catch (const std::exception &error) {
        complete = false;
        qWarning().noquote() << "Error importing slang asset" << file.assetPath + QLatin1Char(':')
                             << QString::fromUtf8(error.what());
        return 0;
    }
}

// The import's record for `fingerprint`, none when the files have to be
// imported (also when the file cannot be read: the import then tries).
std::optional<int> recordedImport(SlangDatabaseService *db, const QString &fingerprint)
{
    try {
        return db->shippedImportUpToDate(fingerprint).result();
    } catch (const std::exception &error) {
        qWarning().noquote() << "Shipped slang import record unreadable:" << QString::fromUtf8(error.what());
        return std::nullopt;
    }
}

int importShipped(SlangDatabaseService *db)
{
    QList<ShippedFile> files{readShipped(SlangImportService::handbookAsset)};
    for (const QString &path : SlangImportService::listSeasonFiles())
        files.append(readShipped(path));
    const QString fingerprint = fingerprintOf(files);
    // Every start asks for the import: files the last complete import read
    // are not parsed and compared row by row again.
    if (const std::optional<int> handed = recordedImport(db, fingerprint)) {
        qInfo().noquote() << "Shipped slangs unchanged since their import:" << *handed;
        return *handed;
    }
    bool complete = true;
    try {
        db->forgetShippedImport().waitForFinished();
    } catch (const std::exception &error) {
        complete = false;
        qWarning().noquote() << "Shipped slang import record not cleared:" << QString::fromUtf8(error.what());
    }
    int total = importHandbook(db, files.first(), complete);
    for (qsizetype i = 1; i < files.size(); ++i) {
        if (g_quitting) {
            complete = false;
            break;
        }
        total += importSeasonFile(db, files.at(i), complete);
    }
    qInfo().noquote() << "Total slangs imported from assets:" << total;
    // A file that failed, or a stop before the last one, leaves no record:
    // the next start imports again.
    if (complete && !g_quitting) {
        try {
            db->recordShippedImport(fingerprint, total).waitForFinished();
        } catch (const std::exception &error) {
            qWarning().noquote() << "Shipped slang import not recorded:" << QString::fromUtf8(error.what());
        }
    }
    return total;
}

} // namespace

SlangDataError::SlangDataError(const QString &message)
    : m_message(message)
    , m_what(message.toUtf8())
{
}

const QString SlangImportService::slangDataFolder = QStringLiteral("assets/slang_data/");
const QString SlangImportService::handbookAsset = QStringLiteral("assets/slang_data/slang_handbook.md");
const QString SlangImportService::metadataAsset = QStringLiteral("assets/shows/shows_metadata.json");

QFuture<int> SlangImportService::importFromAssets()
{
    SlangDatabaseService *db = &SlangDatabaseService::instance();
    return runFinishedHere(importQueue(), [db] { return importShipped(db); });
}

QFuture<int> SlangImportService::importFromDirectory(const QString &root)
{
    SlangDatabaseService *db = &SlangDatabaseService::instance();
    return runFinishedHere(importQueue(), [db, root] {
        if (root.isEmpty() || !QFileInfo(root).isDir())
            return 0;
        return walkLocalTree(db, root);
    });
}

QStringList SlangImportService::localSlangRoots()
{
    const QString local = AppPaths::localDataDir();
    if (local.isEmpty())
        return {};
    const QDir dir(local);
    return {dir.filePath(QStringLiteral("aword/word")), dir.filePath(QStringLiteral("word/slang"))};
}

QStringList SlangImportService::builtInSeasonFiles()
{
    // Exactly the season files that ship (the shows' own slang is in the
    // handbook); a test keeps this list equal to the folder.
    static const QList<std::pair<QString, int>> shows = {
        {QStringLiteral("通用俚语"), 19},
    };
    QStringList paths;
    for (const auto &[show, seasons] : shows) {
        for (int season = 1; season <= seasons; ++season)
            paths << slangDataFolder + show + QStringLiteral("_S%1.json").arg(season, 2, 10, QLatin1Char('0'));
    }
    return paths;
}

QStringList SlangImportService::filterSeasonFiles(const QStringList &assetPaths)
{
    static const QRegularExpression suffix(QStringLiteral("_S[0-9]{2}\\.json$"));
    QStringList kept;
    for (const QString &path : assetPaths) {
        if (path.startsWith(slangDataFolder) && path.endsWith(QLatin1String(".json")) && suffix.match(path).hasMatch())
            kept << path;
    }
    kept.sort();
    return kept;
}

QStringList SlangImportService::listSeasonFiles()
{
    // The shipped folder's listing stands for the bundle's manifest.
    const QString folder = AppPaths::asset(slangDataFolder);
    QStringList files;
    if (!QFileInfo(folder).isDir()) {
        qWarning().noquote() << "AssetManifest failed: no folder" << folder + QStringLiteral(", using hardcoded list");
    } else {
        QStringList paths;
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            paths << slangDataFolder + name;
        files = filterSeasonFiles(paths);
        qInfo().noquote() << "AssetManifest found" << files.size() << "slang files";
    }
    return files.isEmpty() ? builtInSeasonFiles() : files;
}

QList<Slang> SlangImportService::parseSeasonFile(const QString &showName, int season, const QByteArray &text)
{
    const QJsonValue value = decodeJson(text);
    if (!value.isArray())
        throw SlangDataError(QStringLiteral("not a JSON array"));
    QList<Slang> rows;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject episode = element.toObject();
        Slang base;
        base.showName = showName;
        base.season = season;
        base.episode = slangIntOr(episode, QStringLiteral("episode"), 0);
        base.episodeTitle = slangTextOr(episode, QStringLiteral("title"));
        base.episodePlot = slangTextOr(episode, QStringLiteral("plot"));
        appendEntries(rows, base, arrayOr(episode, QStringLiteral("slang_and_phrases")));
    }
    return rows;
}

QList<Slang> SlangImportService::parseMarkdownSlangs(const QString &text)
{
    static const QRegularExpression sectionBreak(QStringLiteral("\n## [0-9]+\\. "));
    static const QRegularExpression showPattern(QStringLiteral("^(.+?)\\s*[《<]"));
    // Three cells (phrase, meaning, scene) or four (phrase, meaning, example,
    // scene); the fourth keeps its own group so no "|" ends up in a text.
    static const QRegularExpression rowPattern(QStringLiteral(
        "^\\|\\s*\\*\\*(.+?)\\*\\*\\s*\\|\\s*(.+?)\\s*\\|\\s*([^|]+?)\\s*\\|(?:\\s*([^|]+?)\\s*\\|)?\\s*$"));
    static const QRegularExpression emphasis(QStringLiteral("[*_]+"));
    QList<Slang> rows;
    for (const QString &piece : text.split(sectionBreak)) {
        if (piece.trimmed().isEmpty())
            continue;
        const QString header = piece.left(piece.indexOf(QLatin1Char('\n'))).trimmed();
        const QRegularExpressionMatch showMatch = showPattern.match(header);
        const QString show = showMatch.hasMatch() ? showMatch.captured(1).trimmed() : QString();
        if (show.isEmpty())
            continue;
        for (QString line : piece.split(QLatin1Char('\n'))) {
            // Windows line ends: the row pattern ends at the "|".
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            const QRegularExpressionMatch row = rowPattern.match(line);
            if (!row.hasMatch())
                continue;
            Slang slang;
            slang.showName = show;
            slang.season = 1;
            slang.episode = 0;
            slang.episodeTitle = kHandbookTitle;
            slang.episodePlot = QString();
            slang.phrase = row.captured(1).trimmed();
            if (slang.phrase.isEmpty())
                continue;
            slang.meaning = row.captured(2).remove(emphasis).trimmed();
            const auto cell = [&row](int group) {
                return row.captured(group).remove(QLatin1Char('"')).remove(emphasis).trimmed();
            };
            // A four-cell row is written like the season files' contexts:
            // the example, " | ", the situation.
            slang.context = row.captured(4).isEmpty() ? cell(3) : QString(cell(3) + QStringLiteral(" | ") + cell(4));
            rows.append(slang);
        }
    }
    return rows;
}

QString SlangImportService::formatShowName(const QString &slug)
{
    for (const auto &[tableSlug, title] : slugTable()) {
        if (tableSlug == slug)
            return title;
    }
    QStringList pieces = slug.split(QLatin1Char('-'));
    for (QString &piece : pieces) {
        if (!piece.isEmpty())
            piece[0] = piece.at(0).toUpper();
    }
    return pieces.join(QLatin1Char(' '));
}

QString SlangImportService::formatFolderName(const QString &title)
{
    for (const auto &[slug, tableTitle] : slugTable()) {
        if (tableTitle == title)
            return slug;
    }
    return title.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}

bool SlangImportService::isSafeName(const QString &name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String(".."));
}

QJsonValue SlangImportService::decodeJson(const QByteArray &text)
{
    QString error;
    const std::optional<QJsonValue> value = JsonValues::decode(text, &error);
    if (!value)
        throw SlangDataError(error);
    return *value;
}
