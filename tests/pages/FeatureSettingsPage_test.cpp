/*
 * Tests the feature-settings page: its list of feature rows with on/off switches, which store
 * hidden feature ids through FeatureManager into Preferences, and its key field, which saves into
 * SecretStore and reports the outcome in a snack. Each test goes through start(), which hosts a
 * new page and waits until its rows have loaded; helpers then find rows by feature id and widgets
 * by object name. Two FeatureManager subclasses fail every write or hold one open until release(),
 * which shows that a switch follows the stored state rather than the click. SetUp and TearDown
 * clear the installed manager between tests.
 */
#include "pages/FeatureSettingsPage.h"

#include "NavigatorWindow.h"
#include "PageFakes.h"
#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "pages/SpecialPage.h"
#include "pages/featuresettings/FeatureSettingRow.h"
#include "pages/special/FeatureCard.h"
#include "providers/special/FeatureCatalog.h"
#include "services/FeatureManager.h"
#include "services/SlangDatabaseService.h"
#include "support/FakeSlangSource.h"
#include "support/QueuedWork.h"
#include "utils/FutureWatch.h"
#include "widgets/ToggleSwitch.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Refuses every write, as a full disk would.
class FailingFeatureManager : public FeatureManager
{
public:
    QFuture<void> setHidden(const QString &, bool) override
    {
        // Counts the calls so a test can wait for the attempt before checking that nothing
        // changed.
        ++writes;
        return failedFuture(QStringLiteral("disk full"));
    }
    int writes = 0;
};

// Holds each write until the test lets it finish.
class HeldFeatureManager : public FeatureManager
{
public:
    QFuture<void> setHidden(const QString &id, bool hidden) override
    {
        // Only the latest write is held: a second setHidden before release() replaces both pending
        // and held.
        pending = std::make_shared<QPromise<void>>();
        pending->start();
        held = {id, hidden};
        // The returned future stays running until release() finishes the promise.
        return pending->future();
    }
    void release()
    {
        // Must follow a setHidden call, since pending is set only there. The base class's real
        // write completes first, so the store has already changed when the page sees the future
        // finish.
        FeatureManager::setHidden(held.first, held.second).waitForFinished();
        pending->finish();
    }
    std::shared_ptr<QPromise<void>> pending;
    QPair<QString, bool> held;
};

class FeatureSettingsPageTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // Installs providers with default arguments and clears any installed FeatureManager, so a
        // test gets a replacement only by installing one itself.
        ProviderRegistry::install({});
        FeatureManager::setInstance(nullptr);
    }
    void TearDown() override
    {
        // The host goes first, so the page is destroyed before the manager it uses is cleared.
        host.reset();
        FeatureManager::setInstance(nullptr);
        PageTest::TearDown();
    }

    void start()
    {
        page = new FeatureSettingsPage;
        host = std::make_unique<NavigatorWindow>(page);
        ASSERT_TRUE(host->active);
        // Rows are filled asynchronously, so tests read them only after isLoaded() returns true.
        ASSERT_TRUE(waitUntil([this] { return page->isLoaded(); }));
    }

    FeatureSettingRow *row(const QString &id) const
    {
        // Returns the first row whose feature has this id. A missing id records a non-fatal
        // failure and yields nullptr.
        for (FeatureSettingRow *row : page->rows()) {
            if (row->feature().id == id)
                return row;
        }
        ADD_FAILURE() << "no row " << id.toStdString();
        return nullptr;
    }
    // Clicks the row's toggle as a user would, so the page's own handler starts the write.
    void flip(const QString &id) { QTest::mouseClick(row(id)->toggle(), Qt::LeftButton); }
    // The hidden ids as Preferences stores them, which the switches are checked against.
    QStringList stored() const { return Preferences::instance().get(PrefKeys::hiddenFeatures); }
    QLineEdit *keyEdit() const { return page->findChild<QLineEdit *>(QStringLiteral("apiKeyEdit")); }
    void save()
    {
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("saveApiKeyButton")), Qt::LeftButton);
    }

    std::unique_ptr<NavigatorWindow> host;
    FeatureSettingsPage *page = nullptr;
};

} // namespace

// The slang row names the show the grid's card names, from the same source:
// the library's first show, not a fixed one.
TEST_F(FeatureSettingsPageTest, TheSlangRowNamesTheSameShowAsTheGridsCard)
{
    SlangDatabaseService library;
    SlangDatabaseService::setInstance(&library);
    // A shared_ptr holding null with a custom deleter clears the global slang service when the
    // test body exits, including an exit through a failed ASSERT.
    const std::shared_ptr<void> restore(nullptr, [](void *) { SlangDatabaseService::setInstance(nullptr); });
    // The expected subtitle belongs to the second row inserted, so the test cannot pass by taking
    // rows in insertion order.
    await(library.insertSlangs({FakeSlangSource::row(QStringLiteral("Zoo Days"), 1, 1, QStringLiteral("chill")),
                                FakeSlangSource::row(QStringLiteral("Abbey Road"), 1, 1, QStringLiteral("salty"))}));
    start();
    EXPECT_TRUE(waitUntil([this] { return row(QStringLiteral("slang"))->feature().subtitle == u"Abbey Road"; }))
        << row(QStringLiteral("slang"))->feature().subtitle.toStdString();
    // The row's text must also equal what FeatureCatalog computes for the grid card.
    EXPECT_EQ(row(QStringLiteral("slang"))->feature().subtitle, await(FeatureCatalog::loadSlangCardSubtitle()));
    // host is a fixture member and would outlive the local library, so the page is destroyed here
    // while the slang service it reads still exists.
    host.reset();
}

TEST_F(FeatureSettingsPageTest, RowsFollowTheSettingsOrderNotTheGrids)
{
    start();
    QStringList ids;
    for (const FeatureSettingRow *row : page->rows())
        ids.append(row->feature().id);
    QStringList grid;
    for (const Feature &feature : FeatureCatalog::gridOrder())
        grid.append(feature.id);
    ASSERT_EQ(ids.size(), 20);
    EXPECT_NE(ids, grid);
    // The same twenty features, with the two moves the settings list makes.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()), QSet<QString>(grid.begin(), grid.end()));
    // In the settings list test comes before vocab_test, while in the grid the order is reversed.
    EXPECT_LT(ids.indexOf(QStringLiteral("test")), ids.indexOf(QStringLiteral("vocab_test")));
    EXPECT_GT(grid.indexOf(QStringLiteral("test")), grid.indexOf(QStringLiteral("vocab_test")));
    // phonics sits at index 18 of the twenty rows.
    EXPECT_EQ(ids.at(18), QStringLiteral("phonics"));
    EXPECT_EQ(row(QStringLiteral("phonics"))->feature().subtitle, QStringLiteral("字母及组合发音规律"));
    // With nothing stored as hidden, every row starts visible.
    for (const FeatureSettingRow *row : page->rows())
        EXPECT_TRUE(row->isFeatureVisible()) << row->feature().id.toStdString();
}

TEST_F(FeatureSettingsPageTest, TitleAndStoredHiddenRowsShowAtOpen)
{
    // Written before start() so the page reads it while loading.
    Preferences::instance().set(PrefKeys::hiddenFeatures, {QStringLiteral("battle")});
    start();
    EXPECT_FALSE(row(QStringLiteral("battle"))->isFeatureVisible());
    EXPECT_FALSE(row(QStringLiteral("battle"))->toggle()->isChecked());
    // A stored hidden feature has an unchecked switch, while an untouched one such as stats stays
    // checked.
    EXPECT_TRUE(row(QStringLiteral("stats"))->toggle()->isChecked());
    EXPECT_EQ(FeatureSettingsPage::title(), QStringLiteral("特殊功能管理"));
}

TEST_F(FeatureSettingsPageTest, SwitchMovesOnlyAfterTheStoreIsWritten)
{
    auto manager = std::make_unique<HeldFeatureManager>();
    HeldFeatureManager *held = manager.get();
    FeatureManager::setInstance(std::move(manager));
    start();
    flip(QStringLiteral("battle"));
    // The click reached the manager, whose write is now held open.
    ASSERT_TRUE(held->pending);
    // Even after queued events run, the switch stays on and nothing is stored while the write is
    // pending.
    processQueuedEvents();
    EXPECT_TRUE(row(QStringLiteral("battle"))->toggle()->isChecked());
    EXPECT_TRUE(stored().isEmpty());
    held->release();
    // The switch turns off and the row hides only after the write completes.
    ASSERT_TRUE(waitUntil([this] { return !row(QStringLiteral("battle"))->toggle()->isChecked(); }));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("battle")});
    EXPECT_FALSE(row(QStringLiteral("battle"))->isFeatureVisible());
}

TEST_F(FeatureSettingsPageTest, TurningOffAndOnStoresAndRemovesTheId)
{
    start();
    flip(QStringLiteral("battle"));
    // The write completes asynchronously, hence the polling. Turning the feature back on removes
    // its id, which leaves an empty list.
    ASSERT_TRUE(waitUntil([this] { return !row(QStringLiteral("battle"))->isFeatureVisible(); }));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("battle")});
    flip(QStringLiteral("battle"));
    ASSERT_TRUE(waitUntil([this] { return row(QStringLiteral("battle"))->isFeatureVisible(); }));
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(FeatureSettingsPageTest, AFailedWriteLeavesTheSwitch)
{
    auto manager = std::make_unique<FailingFeatureManager>();
    FailingFeatureManager *failing = manager.get();
    FeatureManager::setInstance(std::move(manager));
    start();
    flip(QStringLiteral("stats"));
    // Waits for exactly one attempt, then lets queued handlers run before checking that the switch
    // and the row kept their state.
    ASSERT_TRUE(waitUntil([failing] { return failing->writes == 1; }));
    processQueuedEvents();
    EXPECT_TRUE(row(QStringLiteral("stats"))->toggle()->isChecked());
    EXPECT_TRUE(row(QStringLiteral("stats"))->isFeatureVisible());
}

TEST_F(FeatureSettingsPageTest, AHideShowsInANewGridNotTheOpenOne)
{
    auto *grid = new SpecialPage;
    host = std::make_unique<NavigatorWindow>(grid);
    ASSERT_TRUE(waitUntil([grid] { return grid->isLoaded(); }));
    page = new FeatureSettingsPage;
    host->navigator->push(page);
    ASSERT_TRUE(waitUntil([this] { return page->isLoaded(); }));
    flip(QStringLiteral("battle"));
    ASSERT_TRUE(waitUntil([this] { return stored() == QStringList{QStringLiteral("battle")}; }));
    host->navigator->back();
    ASSERT_TRUE(waitUntil([this, grid] { return host->top() == grid; }));
    // Back on the grid that was already open, all twenty cards remain: a hide does not rebuild a
    // loaded grid.
    EXPECT_EQ(grid->cards().size(), 20);

    // A grid built after the hide reads the stored list and leaves battle out.
    SpecialPage fresh;
    ASSERT_TRUE(waitUntil([&fresh] { return fresh.isLoaded(); }));
    EXPECT_EQ(fresh.cards().size(), 19);
    for (const FeatureCard *card : fresh.cards())
        EXPECT_NE(card->feature().id, QStringLiteral("battle"));
}

TEST_F(FeatureSettingsPageTest, KeyFieldIsEmptyWithoutAStoredKey)
{
    start();
    EXPECT_TRUE(keyEdit()->text().isEmpty());
    EXPECT_EQ(keyEdit()->placeholderText(), QStringLiteral("粘贴 DeepSeek API Key"));
    // Password echo mode masks the key as it is typed.
    EXPECT_EQ(keyEdit()->echoMode(), QLineEdit::Password);
}

TEST_F(FeatureSettingsPageTest, StoredKeyIsShownObscured)
{
    SecretStore::instance().setValue(SecretKeys::deepseekApiKey, QStringLiteral("sk-stored"));
    start();
    EXPECT_EQ(keyEdit()->text(), QStringLiteral("sk-stored"));
    EXPECT_EQ(keyEdit()->echoMode(), QLineEdit::Password);
    // displayText differs from text because the field shows mask characters instead of the key.
    EXPECT_NE(keyEdit()->displayText(), QStringLiteral("sk-stored"));
}

TEST_F(FeatureSettingsPageTest, SavingStoresTheTrimmedKeyOnlyInTheSecretStore)
{
    start();
    // The leading spaces and the trailing space and tab are trimmed before saving.
    keyEdit()->setText(QStringLiteral("  sk-abc123 \t"));
    save();
    EXPECT_EQ(SecretStore::instance().value(SecretKeys::deepseekApiKey), QStringLiteral("sk-abc123"));
    ASSERT_TRUE(waitUntil([this] { return host->snackText() == QStringLiteral("已保存 DeepSeek API Key"); }));

    // The key must not reach Preferences, either under the key's name or anywhere in its file. The
    // file check runs only if the file can be opened.
    EXPECT_FALSE(Preferences::instance().contains(SecretKeys::deepseekApiKey));
    QFile file(Preferences::instance().path());
    if (file.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(file.readAll().contains("sk-abc123"));
    }
}

TEST_F(FeatureSettingsPageTest, SavingAnEmptyFieldClearsTheKey)
{
    SecretStore::instance().setValue(SecretKeys::deepseekApiKey, QStringLiteral("sk-old"));
    start();
    // Whitespace-only input trims to empty, which removes the stored entry rather than saving an
    // empty value.
    keyEdit()->setText(QStringLiteral("   "));
    save();
    EXPECT_FALSE(SecretStore::instance().contains(SecretKeys::deepseekApiKey));
    EXPECT_TRUE(SecretStore::instance().value(SecretKeys::deepseekApiKey).isEmpty());
    ASSERT_TRUE(waitUntil([this] { return host->snackText() == QStringLiteral("已保存 DeepSeek API Key"); }));
}

TEST_F(FeatureSettingsPageTest, HintNamesTheConfiguredKeyConsole)
{
    // The hint builds its text from the console address stored in Preferences.
    Preferences::instance().set(PrefKeys::visionKeyConsoleUrl, QStringLiteral("https://keys.example.test/console"));
    start();
    const QString hint = page->findChild<QLabel *>(QStringLiteral("apiKeyHint"))->text();
    EXPECT_EQ(hint, QStringLiteral("用于「拍照识物」功能。在 https://keys.example.test/console 获取，仅保存在本机。"));
}

TEST_F(FeatureSettingsPageTest, WithoutAKeychainTheKeyIsNotCalledSaved)
{
    // With its default argument this store reports no keychain from the start, so the hint already
    // says the key lasts only for this run.
    SecretStore::setInstance(std::make_unique<NoKeychainSecretStore>());
    Preferences::instance().set(PrefKeys::visionKeyConsoleUrl, QStringLiteral("https://keys.example.test/console"));
    start();
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("apiKeyHint"))->text(),
              QStringLiteral(
                  "用于「拍照识物」功能。在 https://keys.example.test/console 获取。系统钥匙串不可用：本次运行有效。"));
    keyEdit()->setText(QStringLiteral("sk-run"));
    save();
    ASSERT_TRUE(waitUntil([this] { return host->snackText() == QStringLiteral("系统钥匙串不可用：本次运行有效"); }))
        << host->snackText().toStdString();
    // The key works for this run.
    EXPECT_EQ(SecretStore::instance().value(SecretKeys::deepseekApiKey), QStringLiteral("sk-run"));
}

TEST_F(FeatureSettingsPageTest, AKeychainThatFailsAtTheSaveTurnsTheHint)
{
    // Constructed with false, the store looks usable when the page opens and fails only when the
    // key is saved.
    SecretStore::setInstance(std::make_unique<NoKeychainSecretStore>(false));
    start();
    auto *hint = page->findChild<QLabel *>(QStringLiteral("apiKeyHint"));
    EXPECT_TRUE(hint->text().endsWith(QStringLiteral("获取，仅保存在本机。")));
    keyEdit()->setText(QStringLiteral("sk-run"));
    save();
    ASSERT_TRUE(waitUntil([this] { return host->snackText() == QStringLiteral("系统钥匙串不可用：本次运行有效"); }))
        << host->snackText().toStdString();
    // The same label object changes its text after the failed save; the hint is not rebuilt.
    EXPECT_TRUE(hint->text().endsWith(QStringLiteral("获取。系统钥匙串不可用：本次运行有效。")));
}
