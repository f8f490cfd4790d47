/*
 * Tests RootsCatalog, which loads the roots dictionary from the assets folder in the background
 * and announces the end with loaded. It keeps every root in roots() and the roots matching the
 * current search and level filter in shown(). The fixture writes the dictionary file, or removes
 * it, before each load. Levels come from RootProgressService, which is cleared around every test.
 */
#include "providers/roots/RootsCatalog.h"

#include "core/Preferences.h"
#include "services/RootProgressService.h"
#include "support/ConsoleLog.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QStringList rootsOf(const QList<WordRootModel> &roots)
{
    QStringList out;
    for (const WordRootModel &root : roots)
        out.append(root.root());
    return out;
}

class RootsCatalogTest : public EnvTest
{
protected:
    void SetUp() override
    {
        RootProgressService::resetForTests();
        Preferences::instance().set(PrefKeys::localDataDir, QString());
    }
    void TearDown() override { RootProgressService::resetForTests(); }

    // Writes the dictionary file, or leaves it out with a null text.
    void writeDictionary(const QString &text)
    {
        // The word/bword directory is created before the file is written, and the environment's
        // assets root is then pointed at this folder.
        const QString assets = env.root() + QStringLiteral("/assets");
        ASSERT_TRUE(QDir().mkpath(assets + QStringLiteral("/word/bword")));
        QFile file(assets + u'/' + RootsCatalog::dictionaryAsset());
        if (text.isNull()) {
            file.remove();
        } else {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text.toUtf8());
        }
        env.setAssetsRoot(assets);
    }
    // Three roots in file order, each with one word. The test below expects shown() to keep this
    // order.
    static QString threeRoots()
    {
        return QStringLiteral(
            R"([{"root":"port","root_meaning":["搬运","携带"],"words":[{"word":"export","trans":"出口"}]},)"
            R"({"root":"cept/cap/ceiv","root_meaning":["拿"],"words":[{"word":"accept","trans":"接受"}]},)"
            R"({"root":"mit/miss","root_meaning":["送"],"words":[{"word":"emit","trans":"发出"}]}])");
    }
    // load() returns at once with isLoading() true. The result arrives through loaded, awaited for
    // up to five seconds.
    void loadAndWait()
    {
        QSignalSpy loaded(&catalog, &RootsCatalog::loaded);
        catalog.load();
        EXPECT_TRUE(catalog.isLoading());
        ASSERT_TRUE(loaded.wait(5000));
        EXPECT_FALSE(catalog.isLoading());
    }

    RootsCatalog catalog;
};

TEST_F(RootsCatalogTest, LoadsTheDictionaryAndFiltersBySearchAndLevel)
{
    writeDictionary(threeRoots());
    RootProgressService::updateProgress(QStringLiteral("mit/miss"), MasteryLevel::learning);
    loadAndWait();
    EXPECT_TRUE(catalog.loadError().isEmpty());
    EXPECT_EQ(rootsOf(catalog.shown()), (QStringList{"port", "cept/cap/ceiv", "mit/miss"}));
    // "CAP" matches inside "cept/cap/ceiv" ignoring case, and "携带" matches the second meaning of
    // port.
    catalog.setSearch(QStringLiteral("CAP"));
    EXPECT_EQ(rootsOf(catalog.shown()), QStringList{"cept/cap/ceiv"});
    catalog.setSearch(QStringLiteral("携带"));
    EXPECT_EQ(rootsOf(catalog.shown()), QStringList{"port"});
    catalog.setSearch(QString());
    catalog.setFilter(RootFilterType::learning);
    EXPECT_EQ(rootsOf(catalog.shown()), QStringList{"mit/miss"});
    // Every root stays in the catalog whatever is shown.
    EXPECT_EQ(catalog.roots().size(), 3);
}

// setLevel emits changed once and refilters at once, so the root leaves the learning view. The
// level is also stored through RootProgressService, whose study count reaches 2 after the earlier
// updateProgress and this call.
TEST_F(RootsCatalogTest, ALevelSetUnderAFilterTakesTheRootOutAtOnce)
{
    writeDictionary(threeRoots());
    RootProgressService::updateProgress(QStringLiteral("port"), MasteryLevel::learning);
    loadAndWait();
    catalog.setFilter(RootFilterType::learning);
    ASSERT_EQ(rootsOf(catalog.shown()), QStringList{"port"});
    QSignalSpy changes(&catalog, &RootsCatalog::changed);
    catalog.setLevel(QStringLiteral("port"), MasteryLevel::mastered);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(catalog.shown().isEmpty());
    EXPECT_EQ(RootsCatalog::levelOf(QStringLiteral("port")), MasteryLevel::mastered);
    EXPECT_EQ(RootProgressService::getProgress(QStringLiteral("port")).studyCount, 2);
}

// One broken dictionary: text is the file content, or a null string to remove the file. An empty
// reason accepts any error text.
struct BrokenCase
{
    const char *name;
    QString text;
    // A piece of the reason the load must give.
    QString reason;
};

class RootsCatalogBrokenTest : public RootsCatalogTest, public ::testing::WithParamInterface<BrokenCase>
{
};

TEST_P(RootsCatalogBrokenTest, AFailedLoadIsAConsoleLineAndAnEmptyList)
{
    // A good load comes first, so the test shows that a failed reload clears the roots loaded
    // before.
    writeDictionary(QStringLiteral("[") + threeRoots().mid(1));
    loadAndWait();
    ASSERT_EQ(catalog.roots().size(), 3);

    writeDictionary(GetParam().text);
    ConsoleLog log;
    loadAndWait();
    EXPECT_TRUE(catalog.roots().isEmpty());
    EXPECT_TRUE(catalog.shown().isEmpty());
    EXPECT_TRUE(catalog.loadError().contains(GetParam().reason)) << catalog.loadError().toStdString();
    // The console line is the fixed prefix followed by the same text that loadError() returns.
    EXPECT_TRUE(log.contains(QStringLiteral("加载词根数据失败: ") + catalog.loadError()))
        << log.lines().join(u'\n').toStdString();
}

// A missing file must name the dictionary file, and an entry without its word must name the "word"
// key.
INSTANTIATE_TEST_SUITE_P(
    Broken, RootsCatalogBrokenTest,
    ::testing::Values(BrokenCase{"MissingFile", QString(), QStringLiteral("word_roots_dictionary.json")},
                      BrokenCase{"MissingWord",
                                 QStringLiteral(R"([{"root":"port","root_meaning":["搬运"],"words":[{"trans":"x"}]}])"),
                                 QStringLiteral("\"word\"")},
                      BrokenCase{"NotJson", QStringLiteral("{ not json"), QString()}),
    [](const ::testing::TestParamInfo<BrokenCase> &info) { return std::string(info.param.name); });

// Two loads in a row give one loaded signal for the second. A third load then gives time for any
// late signal from the first, and the total must still be two.
TEST_F(RootsCatalogTest, AReloadReplacesTheOneStillRunning)
{
    writeDictionary(threeRoots());
    QSignalSpy loaded(&catalog, &RootsCatalog::loaded);
    catalog.load();
    catalog.load();
    ASSERT_TRUE(loaded.wait(5000));
    // Let a late answer of the first load arrive, if it were still counted.
    QSignalSpy more(&catalog, &RootsCatalog::loaded);
    catalog.load();
    ASSERT_TRUE(more.wait(5000));
    EXPECT_EQ(loaded.count(), 2);
    EXPECT_EQ(catalog.roots().size(), 3);
}

} // namespace
