// Checks the shipped slang corpus and show metadata as the app reads them:
// every season file and the handbook import without a console error, the
// metadata loads, and its shows and episode counts agree with the season
// files. Runs over whatever assets/slang_data and assets/shows hold.
#include "core/AppPaths.h"
#include "services/SlangDatabaseService.h"
#include "services/SlangImportService.h"
#include "support/ConsoleLog.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QByteArray readAsset(const QString &assetPath)
{
    QFile file(AppPaths::asset(assetPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shipped season files, as the import lists them (empty when none).
QStringList shippedSeasonFiles()
{
    QStringList paths;
    for (const QString &name : QDir(AppPaths::asset(SlangImportService::slangDataFolder)).entryList(QDir::Files))
        paths << SlangImportService::slangDataFolder + name;
    return SlangImportService::filterSeasonFiles(paths);
}

struct SeasonFile
{
    QString path;
    QString show;
    int season = 0;
    QList<Slang> rows;
    int episodes = 0;
};

SeasonFile readSeasonFile(const QString &path)
{
    static const QRegularExpression name(QStringLiteral("^(.+)_S([0-9]+)\\.json$"));
    SeasonFile file;
    file.path = path;
    const QRegularExpressionMatch match = name.match(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    EXPECT_TRUE(match.hasMatch()) << qPrintable(path);
    file.show = match.captured(1);
    file.season = match.captured(2).toInt();
    const QByteArray text = readAsset(path);
    file.rows = SlangImportService::parseSeasonFile(file.show, file.season, text);
    file.episodes = int(SlangImportService::decodeJson(text).toArray().size());
    return file;
}

class ShippedSlangDataTest : public EnvTest
{
};

} // namespace

TEST_F(ShippedSlangDataTest, EverySeasonFileAndTheHandbookImportCleanly)
{
    const QStringList files = shippedSeasonFiles();
    const QByteArray handbook = readAsset(SlangImportService::handbookAsset);
    if (files.isEmpty() && handbook.isEmpty())
        GTEST_SKIP() << "no slang data shipped under assets/slang_data";

    int expected = 0;
    for (const QString &path : files) {
        SCOPED_TRACE(qPrintable(path));
        SeasonFile file;
        ASSERT_NO_THROW(file = readSeasonFile(path));
        EXPECT_FALSE(file.rows.isEmpty());
        QSet<QString> seen;
        for (const Slang &row : file.rows) {
            EXPECT_FALSE(row.meaning.trimmed().isEmpty()) << qPrintable(row.phrase);
            EXPECT_FALSE(row.context.trimmed().isEmpty()) << qPrintable(row.phrase);
            EXPECT_GT(row.episode, 0) << qPrintable(row.phrase);
            EXPECT_FALSE(seen.contains(QStringLiteral("%1|%2").arg(row.episode).arg(row.phrase)))
                << "a phrase twice in one episode is dropped by the import: " << qPrintable(row.phrase);
            seen.insert(QStringLiteral("%1|%2").arg(row.episode).arg(row.phrase));
        }
        expected += int(file.rows.size());
    }

    const QList<Slang> handbookRows = SlangImportService::parseMarkdownSlangs(QString::fromUtf8(handbook));
    EXPECT_FALSE(handbook.isEmpty()) << "slang_handbook.md is missing";
    EXPECT_FALSE(handbookRows.isEmpty());
    for (const Slang &row : handbookRows) {
        EXPECT_FALSE(row.showName.startsWith(QLatin1Char('#'))) << "a section heading on the first line";
        EXPECT_FALSE(row.meaning.isEmpty()) << qPrintable(row.phrase);
        EXPECT_FALSE(row.context.isEmpty()) << qPrintable(row.phrase);
    }
    expected += int(handbookRows.size());

    ConsoleLog log;
    EXPECT_EQ(await(SlangImportService::importFromAssets(), 60000), expected);
    EXPECT_FALSE(log.contains(QStringLiteral("Error importing slang asset")));
    EXPECT_FALSE(log.contains(QStringLiteral("MD handbook import skipped")));
    EXPECT_FALSE(log.contains(QStringLiteral("using hardcoded list")));
    const int stored = await(SlangDatabaseService::instance().getSlangCount());
    EXPECT_EQ(stored, expected) << "rows lost as duplicates";
    EXPECT_GE(stored, 500);
}

TEST_F(ShippedSlangDataTest, TheMetadataLoadsAndAgreesWithTheSeasonFiles)
{
    if (readAsset(SlangImportService::metadataAsset).isEmpty())
        GTEST_SKIP() << "no shows_metadata.json shipped under assets/shows";
    ConsoleLog log;
    const ShowSeasonCatalog catalog = await(SlangImportService::loadShowSeasonCatalog());
    ASSERT_FALSE(catalog.isEmpty());
    EXPECT_FALSE(log.contains(QStringLiteral("Metadata is not a Map")));
    EXPECT_FALSE(log.contains(QStringLiteral("Failed to load shows_metadata.json")));

    // Every show the metadata names has slang rows: a season file or a handbook section.
    QSet<QString> shows;
    for (const QString &path : shippedSeasonFiles())
        shows.insert(readSeasonFile(path).show);
    for (const Slang &row :
         SlangImportService::parseMarkdownSlangs(QString::fromUtf8(readAsset(SlangImportService::handbookAsset))))
        shows.insert(row.showName);
    for (const QString &show : catalog.shows())
        EXPECT_TRUE(shows.contains(show)) << "metadata show without slang rows: " << qPrintable(show);

    // Each season file's season is listed, with as many episodes as the file holds.
    for (const QString &path : shippedSeasonFiles()) {
        const SeasonFile file = readSeasonFile(path);
        SCOPED_TRACE(qPrintable(path));
        ASSERT_TRUE(catalog.seasons(file.show).contains(file.season));
        const std::optional<ShowOverview> overview = await(
            SlangImportService::loadSeasonOverview(file.show, file.season));
        ASSERT_TRUE(overview.has_value());
        EXPECT_EQ(overview->episodeCount, file.episodes);
    }

    // Every listed season loads all four guides without a failure.
    for (const QString &show : catalog.shows()) {
        for (int season : catalog.seasons(show)) {
            SCOPED_TRACE(qPrintable(QStringLiteral("%1 S%2").arg(show).arg(season)));
            EXPECT_NO_THROW(await(SlangImportService::loadSeasonOverview(show, season)));
            EXPECT_NO_THROW(await(SlangImportService::loadSeasonThemes(show, season)));
            EXPECT_NO_THROW(await(SlangImportService::loadCharacterRelations(show, season)));
            EXPECT_NO_THROW(await(SlangImportService::loadSeasonQuotes(show, season)));
        }
    }
}

// No phrase is explained twice anywhere in the shipped slang (letter case
// and blanks aside): every entry a learner finds is a new one.
TEST_F(ShippedSlangDataTest, NoTwoEntriesShareAPhrase)
{
    QList<Slang> rows = SlangImportService::parseMarkdownSlangs(
        QString::fromUtf8(readAsset(SlangImportService::handbookAsset)));
    for (const QString &path : shippedSeasonFiles())
        rows << readSeasonFile(path).rows;
    if (rows.isEmpty())
        GTEST_SKIP() << "no slang data shipped under assets/slang_data";
    QHash<QString, QString> firstSeen;
    for (const Slang &row : rows) {
        const QString key = row.phrase.simplified().toLower();
        const QString where = QStringLiteral("%1 S%2 E%3").arg(row.showName).arg(row.season).arg(row.episode);
        const auto earlier = firstSeen.constFind(key);
        EXPECT_TRUE(earlier == firstSeen.constEnd())
            << "\"" << qPrintable(row.phrase) << "\" in " << qPrintable(where) << " and in "
            << qPrintable(earlier == firstSeen.constEnd() ? QString() : *earlier);
        firstSeen.insert(key, where);
    }
}

// A usage note spends its words on use (when, with whom, how formal), not on
// the meaning the card already shows above it: no note opens with the words
// of one of the meaning's senses ("fed up": 受够了 ... never "受够了，常接 with"),
// nor with the words that start a definition (表示…, 指…, 形容…).
TEST_F(ShippedSlangDataTest, NoUsageNoteOpensByRepeatingTheMeaning)
{
    static const QRegularExpression senseBreak(QStringLiteral("[；;，,、]"));
    // 形容词 (adjective) opens a note on grammar, which is use
    static const QRegularExpression definitionOpener(QStringLiteral("^(?:指|表示|形容(?!词)|意思是|就是)"));
    int notes = 0;
    for (const QString &path : shippedSeasonFiles()) {
        for (const Slang &row : readSeasonFile(path).rows) {
            if (!row.cultureNote || row.cultureNote->isEmpty())
                continue;
            ++notes;
            EXPECT_FALSE(definitionOpener.match(*row.cultureNote).hasMatch())
                << qPrintable(row.phrase) << ": note \"" << qPrintable(*row.cultureNote) << "\"";
            for (const QString &raw : row.meaning.split(senseBreak, Qt::SkipEmptyParts)) {
                const QString sense = raw.trimmed();
                if (sense.size() < 2)
                    continue;
                EXPECT_FALSE(row.cultureNote->startsWith(sense.left(2)))
                    << qPrintable(row.phrase) << ": meaning \"" << qPrintable(row.meaning) << "\", note \""
                    << qPrintable(*row.cultureNote) << "\"";
            }
        }
    }
    if (notes == 0)
        GTEST_SKIP() << "no usage notes shipped under assets/slang_data";
}

// Notes found to say nothing but the meaning again ("拍板、做主。" under
// "call the shots"): each now shows the phrase at work in English, a pattern,
// a variant or a register, which a Chinese restatement cannot.
TEST_F(ShippedSlangDataTest, TheNotesThatOnlyRestatedTheMeaningShowThePhraseInUse)
{
    static const char *const phrases[] = {"call the shots",
                                          "step up",
                                          "click",
                                          "squad",
                                          "life of the party",
                                          "hit a wall",
                                          "the elephant in the room",
                                          "in a funk",
                                          "don't be a stranger",
                                          "movie night",
                                          "after-party",
                                          "cover charge",
                                          "the Big Apple",
                                          "date night",
                                          "food truck",
                                          "term paper",
                                          "people-watching",
                                          "cost an arm and a leg",
                                          "snowed under",
                                          "highway robbery",
                                          "last call",
                                          "nest egg",
                                          "pop quiz",
                                          "life hack",
                                          "plan B",
                                          "home sweet home"};
    static const QRegularExpression english(QStringLiteral("[A-Za-z]{2,}"));
    QHash<QString, Slang> byPhrase;
    for (const QString &path : shippedSeasonFiles())
        for (const Slang &row : readSeasonFile(path).rows)
            byPhrase.insert(row.phrase, row);
    if (byPhrase.isEmpty())
        GTEST_SKIP() << "no slang data shipped under assets/slang_data";
    for (const char *phrase : phrases) {
        const auto row = byPhrase.constFind(QString::fromUtf8(phrase));
        ASSERT_NE(row, byPhrase.constEnd()) << phrase;
        ASSERT_TRUE(row->cultureNote.has_value()) << phrase;
        EXPECT_TRUE(english.match(*row->cultureNote).hasMatch())
            << phrase << ": \"" << qPrintable(*row->cultureNote) << "\"";
    }
}

// Notes found to say nothing of use: a remark any phrase could carry ("网上很
//流行的说法"), the example given again as the note ("you can't miss it"), or
// a description offered as the formal word (panhandler's "homeless person
// asking for money"). Each now says how the phrase is used.
TEST_F(ShippedSlangDataTest, NoNoteSaysNothingOfUse)
{
    struct Empty
    {
        const char *phrase;
        const char *text;
    };
    static const Empty empties[] = {
        {"life hack", "网上很流行的说法"},
        {"pop quiz", "美国课堂很常见"},
        {"plan B", "人人都懂的说法"},
        {"home sweet home", "回家时感慨的固定说法"},
        {"you can't miss it", "It's the big red building, you can't miss it"},
        {"panhandler", "较正式的说法是 homeless person"},
    };
    QHash<QString, Slang> byPhrase;
    for (const QString &path : shippedSeasonFiles())
        for (const Slang &row : readSeasonFile(path).rows)
            byPhrase.insert(row.phrase, row);
    if (byPhrase.isEmpty())
        GTEST_SKIP() << "no slang data shipped under assets/slang_data";
    for (const Empty &empty : empties) {
        const auto row = byPhrase.constFind(QString::fromUtf8(empty.phrase));
        ASSERT_NE(row, byPhrase.constEnd()) << empty.phrase;
        ASSERT_TRUE(row->cultureNote.has_value()) << empty.phrase;
        EXPECT_FALSE(row->cultureNote->contains(QString::fromUtf8(empty.text)))
            << empty.phrase << ": \"" << qPrintable(*row->cultureNote) << "\"";
    }
}

// A note that places the phrase at one end of the sentence agrees with its own
// example ("no cap" was said to go at the end under "No cap, this is …"), and
// no note offers as another way to say a phrase something that means another
// thing (a typo is not what autocorrect does).
TEST_F(ShippedSlangDataTest, NoNoteContradictsItsExampleOrOffersAWrongEquivalent)
{
    static const QRegularExpression wrongEquivalent(QStringLiteral("也可说\\s*autocorrect"));
    int notes = 0;
    for (const QString &path : shippedSeasonFiles()) {
        for (const Slang &row : readSeasonFile(path).rows) {
            if (!row.cultureNote)
                continue;
            ++notes;
            const QString note = *row.cultureNote;
            const QString example = row.contextParts().example.trimmed().toLower();
            const QString phrase = row.phrase.toLower();
            // "放在句尾" alone; "也可放在句尾" allows other places
            if (note.contains(QStringLiteral("句尾")) && !note.contains(QStringLiteral("句首"))
                && !note.contains(QStringLiteral("也可"))) {
                EXPECT_FALSE(example.startsWith(phrase))
                    << qPrintable(row.phrase) << ": \"" << qPrintable(note) << "\" / " << qPrintable(example);
            }
            if (note.contains(QStringLiteral("句首")) && !note.contains(QStringLiteral("句尾"))
                && !note.contains(QStringLiteral("也可"))) {
                EXPECT_FALSE(example.endsWith(phrase + QLatin1Char('.')) || example.endsWith(phrase))
                    << qPrintable(row.phrase) << ": \"" << qPrintable(note) << "\" / " << qPrintable(example);
            }
            EXPECT_FALSE(wrongEquivalent.match(note).hasMatch()) << qPrintable(row.phrase) << ": " << qPrintable(note);
        }
    }
    if (notes == 0)
        GTEST_SKIP() << "no usage notes shipped under assets/slang_data";
}
