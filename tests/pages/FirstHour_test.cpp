// A learner's first hour against the whole app: start-up with a real import,
// the pages driven as a learner drives them, a real database on a temporary
// profile and a fake backend on 127.0.0.1; then a restart on the same profile.

#include "PageFakes.h"

#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "data/AppDatabase.h"
#include "data/BookImporter.h"
#include "data/WordCounts.h"
#include "pages/AchievementPage.h"
#include "pages/BookSelectorPage.h"
#include "pages/HomePage.h"
#include "pages/LoginPage.h"
#include "pages/LoopQuizPage.h"
#include "pages/ProfilePage.h"
#include "pages/ReviewPage.h"
#include "pages/RootView.h"
#include "pages/SpecialPage.h"
#include "pages/SplashScreen.h"
#include "pages/StatsPage.h"
#include "pages/StudyPage.h"
#include "pages/TestPage.h"
#include "pages/VocabTestPage.h"
#include "pages/achievements/AchievementParts.h"
#include "pages/bookselector/BookCard.h"
#include "pages/profile/ProfileRow.h"
#include "pages/special/FeatureCard.h"
#include "providers/AuthProvider.h"
#include "providers/CheckinProvider.h"
#include "providers/SyncProvider.h"
#include "providers/WordProvider.h"
#include "services/AchievementService.h"
#include "services/StudyShortcuts.h"
#include "services/SyncService.h"
#include "services/TtsService.h"
#include "services/VocabTestService.h"
#include "support/FakeClock.h"
#include "support/FakeSpeech.h"
#include "support/FakeSyncServer.h"
#include "support/ui/FakeDialogProvider.h"
#include "widgets/AnswerOption.h"
#include "widgets/AppBar.h"
#include "widgets/BottomSheet.h"
#include "widgets/NavigationRail.h"
#include "widgets/Navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>

namespace {

// The one shipped book a first start imports here: the smallest of the
// quick-start books, so the whole hour runs in seconds.
const QString kBook = QStringLiteral("primary_school");

// The shipped importer limited to kBook. The other books stand as imported
// once start-up asks for them, as after a finished background import.
class OneBookImporter : public StartupImporter
{
public:
    // Keeps the database for needsImport and builds one BookImporter that receives the start-up's
    // progress callback, so the splash texts the test records come from the shipped importer.
    OneBookImporter(DatabasePtr database, ImportProgress progress)
        : m_database(database)
        , m_importer(std::make_unique<BookImporter>(database, std::move(progress)))
    {
    }

    // Delegates to the shipped check. On the first start the empty profile needs an import; on a
    // restart the filled store should not, which the test checks by finding no import text on the
    // splash.
    QFuture<bool> needsImport() override { return BookImporter::needsImport(m_database); }
    QFuture<ImportOutcome> importQuickStart() override
    {
        // Only kBook is imported. Any failed book turns the outcome into an exception inside the
        // continuation, so the returned future fails and start-up cannot go on with a missing
        // book.
        return m_importer->importBookIds({kBook}).then([](const ImportOutcome &outcome) {
            if (!outcome.allSucceeded())
                throw std::runtime_error("the book was not imported");
            return outcome;
        });
    }
    QFuture<ImportOutcome> importRemainingBooks() override
    {
        // Nothing is imported here. Only the flag is set, so later starts treat the remaining
        // books as done; this is why the word table holds exactly the kBook rows after the
        // restarts.
        Preferences::instance().set(PrefKeys::booksImportedV8, true);
        return QtFuture::makeReadyFuture(ImportOutcome{});
    }
    // Returns a finished future and does no work.
    QFuture<void> importAllBooks() override { return QtFuture::makeReadyFuture(); }

private:
    DatabasePtr m_database;
    std::unique_ptr<BookImporter> m_importer;
};

// Stands in for the system keychain: what one store wrote, the next run's
// store reads.
class KeptSecrets : public SecretStore
{
public:
    // The map is shared with the fixture's m_keychain. A store made at restart reads what the
    // previous one wrote, and the test reads the saved token from the same map.
    explicit KeptSecrets(std::shared_ptr<QHash<QString, QString>> kept)
        : m_kept(std::move(kept))
    {
    }

protected:
    QFuture<QString> readBacking(const QString &name) override
    {
        // A name never written gives an empty QString, since QHash::value returns a
        // default-constructed value.
        return QtFuture::makeReadyFuture(m_kept->value(name));
    }
    QFuture<bool> writeBacking(const QString &name, const QString &value) override
    {
        // Writing the same name again overwrites the earlier value. The write always reports
        // success.
        m_kept->insert(name, value);
        return QtFuture::makeReadyFuture(true);
    }
    QFuture<bool> removeBacking(const QString &name) override
    {
        // Removing a name that is absent changes nothing and still reports true.
        m_kept->remove(name);
        return QtFuture::makeReadyFuture(true);
    }

private:
    std::shared_ptr<QHash<QString, QString>> m_kept;
};

// Everything the learner has made, read back from the store, the holders and
// the preferences; compared whole before and after the restart.
struct LearnerState
{
    // Each count below is read straight from the store by readState, except learnedCount, the two
    // test counts and streak, which come from the live providers.
    int remembered = 0;
    int mastered = 0;
    int inWordBook = 0;
    int reviewItems = 0;
    int reviewedWords = 0;
    int reviewCountSum = 0;
    int checkins = 0;
    // All daily_stats rows in date order, each as "date:learned/mastered/reviewed", joined by
    // spaces. A duplicated or changed day shows up as a different string.
    QString dailyStats;
    int bookRows = 0;
    int learnedCount = 0;
    int testTotal = 0;
    int testCorrect = 0;
    int streak = 0;
    QStringList achievements;
    // Empty when no plan is stored; otherwise "goalId/dailyNew/recommendBookId".
    QString plan;
    // Stays -1 when no vocabulary result is stored, so "no result" cannot compare equal to a
    // stored result of 0.
    qint64 vocabulary = -1;

    // The defaulted comparison checks every field, so a single changed count fails the
    // before/after checks. PrintTo prints both sides readably when that happens.
    bool operator==(const LearnerState &) const = default;
};

// gtest finds this overload through argument-dependent lookup because it sits in the same
// namespace as LearnerState.
void PrintTo(const LearnerState &s, std::ostream *out)
{
    *out << "remembered " << s.remembered << ", mastered " << s.mastered << ", word book " << s.inWordBook
         << ", review items " << s.reviewItems << " (" << s.reviewedWords << " reviewed, " << s.reviewCountSum
         << " reviews), check-ins " << s.checkins << ", daily " << s.dailyStats.toStdString() << ", book rows "
         << s.bookRows << ", learned " << s.learnedCount << ", tests " << s.testCorrect << "/" << s.testTotal
         << ", streak " << s.streak << ", achievements " << s.achievements.join(u',').toStdString() << ", plan "
         << s.plan.toStdString() << ", vocabulary " << s.vocabulary;
}

class FirstHourTest : public PageTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first. It provides the db handle that is dropped just below.
        PageTest::SetUp();
        // The first start opens the store itself.
        db.reset();
        AppDatabase::resetForTests();
        // The path is remembered so restart() can close and reopen the very same preferences file.
        m_prefsPath = AppPaths::appSupportFile(QStringLiteral("preferences.ini"));
        // Installed before anything reads a secret, and over the shared map, so the token written
        // at sign-in survives into the next start.
        SecretStore::setInstance(std::make_unique<KeptSecrets>(m_keychain));
        // Serves the account endpoints used by the sign-in. Check-in posts are answered with
        // success, and the last assertion counts the requests sent to that path.
        backend.serveAccounts();
        backend.on("POST", QStringLiteral("/api/sync/checkin"),
                   FakeReply::json(QJsonObject{{QStringLiteral("success"), true}}));
        // Every API call of the app goes to the fake backend instead of the configured server.
        ApiConfig::setBaseUrlOverride(backend.baseUrl());
        StudyShortcuts::instance().resetForTesting();
        auto player = std::make_unique<FakeAudioPlayer>();
        // Builds TTS on a fake audio player and fake speech. setInstance only stores the raw
        // pointer while m_tts owns the service, so TearDown must clear the instance before
        // destroying it.
        m_tts = std::make_unique<TtsService>(std::move(player), FakeSpeech::factory(m_speech), TtsService::Options{});
        TtsService::setInstance(m_tts.get());
    }
    void TearDown() override
    {
        // The app shuts down first, so its pages go while the TTS instance is still registered.
        // The instance is cleared before the service is destroyed, and the base fixture is torn
        // down last.
        shutDown();
        TtsService::setInstance(nullptr);
        m_tts.reset();
        PageTest::TearDown();
    }

    StartupSeams seams()
    {
        // Starts from the real start-up seams and replaces only the importer factory, the delays,
        // the slang count and the usage tracker.
        StartupSeams s = StartupSeams::real();
        s.makeImporter = [](DatabasePtr database, ImportProgress progress) -> std::shared_ptr<StartupImporter> {
            return std::make_shared<OneBookImporter>(std::move(database), std::move(progress));
        };
        // Each requested delay resolves at once, whatever its length in milliseconds, so start-up
        // never waits on a timer.
        s.delay = [](int) { return QtFuture::makeReadyFuture(); };
        // The start-up's slang import and the daily-use reminders are not part
        // of this hour; the tracker would also outlive the preference store of a run.
        s.slangCount = [] { return QtFuture::makeReadyFuture(1); };
        s.startUsageTracker = [](QObject *) {};
        return s;
    }

    // Starts the app on the profile and waits for the home screen.
    void startApp()
    {
        // The root view gets the test seams plus the fake theme detector and window controller.
        root = std::make_unique<RootView>(seams(), &detector, &windows);
        root->resize(1100, 760);
        // Records the splash status text at each initializer state change while a splash exists.
        // The first-start check and the no-import check on restart read this list.
        QObject::connect(&root->initializer(), &AppInitializer::stateChanged, root.get(), [this] {
            if (SplashScreen *splash = root->splash())
                splashTexts.append(splash->statusText());
        });
        root->show();
        root->activateWindow();
        // The window must be active because keyboard clicks later go to the focused widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
        // Allows up to 60 s, since the first start runs the real import of kBook before the home
        // screen appears.
        ASSERT_TRUE(waitUntil([this] { return homeShownWhole(*root); }, 60000));
        // Waits for the check-in provider so streak and check-in reads are settled before the test
        // goes on.
        ASSERT_TRUE(waitUntil([] { return ProviderRegistry::instance().checkinProvider().initialized(); }));
        // Takes the database the start-up opened; every count() query in the test runs on this
        // handle.
        db = await(AppDatabase::instance().database());
    }

    // Quits the app: the window and every state holder go, pending store
    // work finishes, the preferences are written out.
    void shutDown()
    {
        // Does nothing when no app is running, so TearDown is safe after a restart or after a
        // start that failed.
        if (!root)
            return;
        // A last store query is awaited while the window and store are still alive, before
        // anything is torn down.
        await(WordCounts::getWordCount());
        root.reset();
        // Runs the queued deleteLater calls now, so the pages are destroyed before the providers
        // they use are uninstalled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // SyncService and SyncScheduler are singletons that outlive the app. Their pending upload,
        // token and resume callback are cleared so the next start does not inherit them.
        SyncService::instance().cancelPendingUpload();
        SyncService::instance().setToken(std::nullopt);
        SyncScheduler::instance().setOnAppResume({});
        // Dropping the providers makes the next start build new ones that read only from the store
        // and preferences, as a new process would.
        ProviderRegistry::uninstall();
        // Both the test's handle and the database singleton are dropped, so the next start opens
        // the store file afresh.
        db.reset();
        AppDatabase::resetForTests();
    }

    // Starts the app once more on the same profile, as a new process would.
    void restart()
    {
        shutDown();
        // Closing and reopening the preferences on the same file means only what was written out
        // comes back.
        Preferences::close();
        Preferences::open(m_prefsPath);
        SecretStore::setInstance(std::make_unique<KeptSecrets>(m_keychain));
        // The saved secrets are loaded into the preferences before the app starts, so the stored
        // sign-in is there when start-up looks for it.
        await(SecretStore::instance().load(Preferences::instance()));
        StudyShortcuts::instance().resetForTesting();
        // Cleared so the checks after a restart see only that start's splash texts.
        splashTexts.clear();
        startApp();
    }

    HomePage *home() const { return root->homePage(); }
    Navigator *navigator() const { return root->navigator(); }
    // The page on top of the navigator. When nothing is pushed this is the home page, which the
    // test uses to detect that a page has closed.
    QWidget *top() const { return navigator()->currentPage(); }
    WordProvider &words() { return ProviderRegistry::instance().wordProvider(); }

    // Clicks the rail entry and asserts the tab switched. An ASSERT in this helper returns only
    // from the helper, not from the test.
    void openTab(int index)
    {
        QTest::mouseClick(home()->rail()->destination(index), Qt::LeftButton);
        ASSERT_EQ(home()->currentIndex(), index);
    }
    // Opens a card of the "特殊" tab and waits for its page on top.
    template <typename Page> Page *openFeature(const QString &id)
    {
        // Tab 1 is the "特殊" tab holding the feature cards.
        openTab(1);
        auto *special = home()->findChild<SpecialPage *>();
        // EXPECT is used instead of ASSERT because the function returns a pointer. A missing page
        // yields nullptr, which each caller asserts on.
        EXPECT_NE(special, nullptr);
        if (!special)
            return nullptr;
        // Cards are matched by feature id. With no match nothing is clicked, and the wait below
        // fails with the id in its message.
        for (FeatureCard *card : special->cards()) {
            if (card->feature().id == id) {
                QTest::mouseClick(card, Qt::LeftButton);
                break;
            }
        }
        Page *page = nullptr;
        // The cast result is assigned inside the predicate, so the page found on the successful
        // poll is the one returned.
        EXPECT_TRUE(waitUntil([&] { return (page = qobject_cast<Page *>(top())) != nullptr; })) << id.toStdString();
        return page;
    }
    // Leaves the page on top by its back arrow.
    void leave(QWidget *page)
    {
        auto *bar = page->findChild<AppBar *>();
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(bar->backButton(), Qt::LeftButton);
        // Waits until the page is no longer on top.
        ASSERT_TRUE(waitUntil([&] { return top() != page; }));
        // Flushes deferred deletes so the left page is really destroyed before the next step; the
        // QPointer checks elsewhere rely on this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <typename T = QWidget> static T *child(QWidget *in, const QString &name)
    {
        // findChild searches all descendants by object name. A miss is reported as a non-fatal
        // failure naming the object, and nullptr is returned.
        T *found = in->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static QString label(QWidget *in, const QString &name)
    {
        // Tries a QLabel of that name first, then a button of that name, so one helper reads both
        // labels and button captions.
        if (auto *found = in->findChild<QLabel *>(name))
            return found->text();
        return child<QAbstractButton>(in, name)->text();
    }
    static void click(QWidget *in, const QString &name) { QTest::mouseClick(child(in, name), Qt::LeftButton); }

    // Reads the first value of a one-value query as an int. A NULL result converts to 0.
    int count(const QString &sql) { return await(db->scalar(sql)).toInt(); }

    LearnerState readState()
    {
        // Gathers store counts, provider counters, the streak, the unlocked achievements, the plan
        // and the last vocabulary result into one comparable value.
        LearnerState s;
        s.remembered = count(QStringLiteral("SELECT COUNT(*) FROM word WHERE is_remembered = 1"));
        s.mastered = count(QStringLiteral("SELECT COUNT(*) FROM word WHERE is_mastered = 1"));
        s.inWordBook = count(QStringLiteral("SELECT COUNT(*) FROM word WHERE is_in_wordbook = 1"));
        s.reviewItems = count(QStringLiteral("SELECT COUNT(*) FROM review_item"));
        s.reviewedWords = count(QStringLiteral("SELECT COUNT(*) FROM word WHERE review_count > 0"));
        // COALESCE makes an empty word table give 0 instead of NULL.
        s.reviewCountSum = count(QStringLiteral("SELECT COALESCE(SUM(review_count), 0) FROM word"));
        s.checkins = count(QStringLiteral("SELECT COUNT(*) FROM checkin"));
        // The inner query orders the rows by date, so the joined string keeps the days in order.
        // An empty table gives an empty string.
        s.dailyStats = await(db->scalar(QStringLiteral(
                                 "SELECT group_concat(date || ':' || words_learned || '/' || words_mastered || '/' "
                                 "|| words_reviewed, ' ') FROM (SELECT * FROM daily_stats ORDER BY date)")))
                           .toString();
        s.bookRows = count(QStringLiteral("SELECT COUNT(*) FROM word WHERE book_id = 'primary_school'"));
        WordProvider &provider = words();
        s.learnedCount = provider.learnedCount();
        s.testTotal = provider.testTotalCount();
        s.testCorrect = provider.testCorrectCount();
        s.streak = ProviderRegistry::instance().checkinProvider().streak();
        // A fresh service, initialised from storage, reads the unlocked ids as stored rather than
        // as held in the app's memory.
        AchievementService achievements;
        await(achievements.init());
        s.achievements = achievements.unlockedIds();
        if (const auto plan = await(VocabTestService::loadPlan()))
            s.plan = plan->goalId + u'/' + QString::number(plan->dailyNew) + u'/' + plan->recommendBookId;
        if (const auto result = await(VocabTestService::loadLastResult()))
            s.vocabulary = result->vocabulary;
        return s;
    }

    // The statistics page's six tiles, as shown.
    QStringList statsTiles(StatsPage *page)
    {
        QStringList tiles;
        // Each tile is a widget named key + "Count", for example "streakCount", read as label or
        // button text.
        for (const char *key : {"learned", "mastered", "accuracy", "reviews", "streak", "collection"})
            tiles << label(page, QString::fromLatin1(key) + QStringLiteral("Count"));
        return tiles;
    }
    StatsPage *openStats()
    {
        auto *page = openFeature<StatsPage>(QStringLiteral("stats"));
        if (page) {
            // Waits until the page has counted words, so the tiles show loaded data rather than
            // their first state.
            EXPECT_TRUE(waitUntil([&] { return page->snapshot().wordTotal > 0; }));
        }
        return page;
    }

    // ----- The learner's keyboard session on the study page -----

    // Where a key goes: the focused control, else the window.
    QWidget *keyTarget() const
    {
        QWidget *focused = QApplication::focusWidget();
        // Falls back to the root window when nothing has focus, so a key is always delivered
        // somewhere.
        return focused ? focused : root.get();
    }
    BottomSheet *shownSheet() const
    {
        // Returns the first visible sheet under the root, or nullptr when no sheet is visible.
        for (BottomSheet *sheet : root->findChildren<BottomSheet *>()) {
            if (sheet->isVisible())
                return sheet;
        }
        return nullptr;
    }
    static std::string focusName()
    {
        const QWidget *focused = QApplication::focusWidget();
        // Class name and object name of the focused widget, used only in failure messages.
        return focused ? std::string(focused->metaObject()->className()) + " " + focused->objectName().toStdString()
                       : std::string("nothing");
    }
    // → then ← from wherever the keyboard is: the card moves on and back.
    void expectKeysMoveTheCard(StudyPage *study, const char *after)
    {
        // Labels every failure below with the situation that led to it.
        SCOPED_TRACE(after);
        auto *position = child<QLabel>(study, QStringLiteral("positionLabel"));
        const QString before = position->text();
        // Two presses of → only need to change the position. The two ← presses below must then
        // restore exactly the earlier text, so the moves must mirror each other.
        QTest::keyClick(keyTarget(), Qt::Key_Right);
        QTest::keyClick(keyTarget(), Qt::Key_Right);
        EXPECT_TRUE(waitUntil([&] { return position->text() != before; }, 2000))
            << "the card stays; focus on " << focusName();
        QTest::keyClick(keyTarget(), Qt::Key_Left);
        QTest::keyClick(keyTarget(), Qt::Key_Left);
        EXPECT_TRUE(waitUntil([&] { return position->text() == before; }, 2000))
            << position->text().toStdString() << "; focus on " << focusName();
        // The home tab must still be 0, so the arrow keys were not taken by the rail.
        EXPECT_EQ(home()->currentIndex(), 0);
    }
    // Space opens the word's sheet; `close` takes it away again.
    void openAndCloseTheSheet(const std::function<void(BottomSheet *)> &close)
    {
        // Sent to the focused widget, as a real keyboard would.
        QTest::keyClick(keyTarget(), Qt::Key_Space);
        BottomSheet *sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (sheet = shownSheet()) != nullptr; })) << "focus on " << focusName();
        EXPECT_EQ(home()->currentIndex(), 0);
        // The close step may delete the sheet, so a QPointer is kept and the wait accepts either a
        // deleted or a hidden sheet.
        const QPointer<BottomSheet> alive(sheet);
        close(sheet);
        ASSERT_TRUE(waitUntil([&] { return alive.isNull() || !alive->isVisible(); }));
    }
    // After "开始学习", after the sheet closed by Esc or by the backdrop, and
    // after a click on the rail, the study keys act on the card.
    void keyboardSessionKeepsTheKeysOnTheCard(StudyPage *study)
    {
        expectKeysMoveTheCard(study, "after 开始学习");
        openAndCloseTheSheet([](BottomSheet *sheet) { QTest::keyClick(sheet, Qt::Key_Escape); });
        expectKeysMoveTheCard(study, "after the sheet closed by Esc");
        // Clicks at (8, 8) inside the sheet widget's area, where the backdrop lies rather than the
        // sheet's panel.
        openAndCloseTheSheet([](BottomSheet *sheet) { QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(8, 8)); });
        expectKeysMoveTheCard(study, "after the sheet closed by its backdrop");
        // Clicks the rail entry of the tab already shown. Focus may move to the rail, and the next
        // check requires the keys to still reach the card.
        QTest::mouseClick(home()->rail()->destination(0), Qt::LeftButton);
        expectKeysMoveTheCard(study, "after a click on the rail");
        // Space still opens the sheet rather than another tab.
        openAndCloseTheSheet([](BottomSheet *sheet) { QTest::keyClick(sheet, Qt::Key_Escape); });
        expectKeysMoveTheCard(study, "after the rail and the sheet");
    }

    // A fixed starting time. The test moves it forward by minutes and later by one day to make
    // reviews due and to start a new check-in day.
    FakeClock clock{QDateTime(QDate(2024, 9, 2), QTime(19, 0))};
    FakeBackend backend;
    // Wraps the fake backend and records sync uploads and downloads, plus the stored entries of
    // each kind.
    FakeSyncServer server{backend};
    FakeDialogProvider dialogs;
    FakeThemeDetector detector;
    FakeWindowController windows;
    // Shared by the fixture and every KeptSecrets, so secrets outlive each simulated process.
    std::shared_ptr<QHash<QString, QString>> m_keychain = std::make_shared<QHash<QString, QString>>();
    QString m_prefsPath;
    std::shared_ptr<FakeSpeech> m_speech = std::make_shared<FakeSpeech>();
    std::unique_ptr<TtsService> m_tts;
    std::unique_ptr<RootView> root;
    // Filled by the stateChanged connection made in startApp.
    QStringList splashTexts;
};

} // namespace

TEST_F(FirstHourTest, EverythingLearnedSurvivesTheSyncAndARestartExactlyOnce)
{
    // ---- First start: the splash shows the import, then the home screen.
    startApp();
    // ASSERTs inside startApp only return from the helper, so a fatal failure there has to stop
    // the test here.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(splashTexts.contains(QStringLiteral("导入 primary_school..."))) << splashTexts.join(u'|').toStdString();
    const int bookWords = count(QStringLiteral("SELECT COUNT(*) FROM word WHERE book_id = 'primary_school'"));
    // More than 500 rows shows the real book was imported, not an empty one.
    ASSERT_GT(bookWords, 500);
    // The book's stored word_count must match the rows actually imported.
    EXPECT_EQ(count(QStringLiteral("SELECT word_count FROM book WHERE id = 'primary_school'")), bookWords);
    EXPECT_EQ(home()->title(), QStringLiteral("学习"));

    // ---- Choose the book in the book selector.
    auto *study = home()->findChild<StudyPage *>();
    ASSERT_NE(study, nullptr);
    click(study, QStringLiteral("bookButton"));
    BookSelectorPage *selector = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (selector = qobject_cast<BookSelectorPage *>(top())) != nullptr; }));
    // Waits for the selector's body stack to reach index 2, after which the kBook card is looked
    // up by name.
    ASSERT_TRUE(waitUntil(
        [&] { return child<QStackedWidget>(selector, QStringLiteral("bookSelectorBody"))->currentIndex() == 2; }));
    auto *card = child<BookCard>(selector, QStringLiteral("bookCard_primary_school"));
    // The card shows the row count followed by "词".
    EXPECT_EQ(card->countText(), QStringLiteral("%1词").arg(bookWords));
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(label(selector, QStringLiteral("selectionText")), QStringLiteral("已选择: 小学英语"));
    click(selector, QStringLiteral("startButton"));
    ASSERT_TRUE(waitUntil([&] { return top() == home(); }));
    EXPECT_EQ(words().currentBook(), kBook);
    // The position text for the first card, "1 / N" where N is the book's word count.
    const QString firstPosition = QStringLiteral("1 / %1").arg(bookWords);
    // The chosen book's list replaces the list of every word, which here has
    // the same length: the card shows again once the new one is loaded.
    auto *studyBody = child<QStackedWidget>(study, QStringLiteral("studyBody"));
    ASSERT_TRUE(waitUntil([&] {
        return studyBody->currentWidget() == child(study, QStringLiteral("cardArea"))
            && label(study, QStringLiteral("positionLabel")) == firstPosition;
    })) << label(study, QStringLiteral("positionLabel")).toStdString();

    // ---- The keys stay with the card: after the book selector, the word's
    // sheet and a click on the rail.
    keyboardSessionKeepsTheKeysOnTheCard(study);
    // Any failure in the key session would shift the card position, so the test stops here.
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(label(study, QStringLiteral("positionLabel")), firstPosition);

    // ---- Twenty words with the keyboard: C remembers, R adds to the review
    // plan, M masters (and moves on), B puts in the word book, → moves on.
    QWidget *cardArea = child(study, QStringLiteral("cardArea"));
    const auto wordShown = [&] { return label(study, QStringLiteral("wordLabel")); };
    QStringList studied;
    QStringList toReview;
    QStringList wordBook;
    // The twenty words split as follows: 0–11 remembered by C, and 0–5 of these also added to
    // review by R; 12–15 put in the word book by B; 16–19 mastered by M. That gives 12 + 4 = 16
    // learned, 6 review items and 4 word-book words.
    for (int i = 0; i < 20; ++i) {
        const QString word = wordShown();
        // A word seen twice means a step failed to move on.
        ASSERT_FALSE(studied.contains(word))
            << i << " " << word.toStdString() << " after " << studied.join(u',').toStdString() << " at "
            << label(study, QStringLiteral("positionLabel")).toStdString();
        studied << word;
        const int learned = words().learnedCount();
        if (i < 12) {
            QTest::keyClick(cardArea, Qt::Key_C);
            ASSERT_TRUE(waitUntil([&] { return words().learnedCount() == learned + 1; })) << i;
            if (i < 6) {
                QTest::keyClick(cardArea, Qt::Key_R);
                toReview << word;
                // Review items grow by one for each of the first six words, so after word i there
                // are i + 1.
                ASSERT_TRUE(
                    waitUntil([&] { return count(QStringLiteral("SELECT COUNT(*) FROM review_item")) == i + 1; }));
            }
        } else if (i < 16) {
            QTest::keyClick(cardArea, Qt::Key_B);
            wordBook << word;
            ASSERT_TRUE(waitUntil([&] { return words().wordBookWords().size() == wordBook.size(); })) << i;
        } else {
            QTest::keyClick(cardArea, Qt::Key_M);
            // M moves on by itself, so continue skips the → press below.
            ASSERT_TRUE(waitUntil([&] { return words().learnedCount() == learned + 1 && wordShown() != word; })) << i;
            continue;
        }
        QTest::keyClick(cardArea, Qt::Key_Right);
        ASSERT_NE(wordShown(), word);
    }
    EXPECT_EQ(words().learnedCount(), 16);
    // Each of the 20 steps moved on one card, from position 1 to position 21.
    EXPECT_EQ(label(study, QStringLiteral("positionLabel")), QStringLiteral("21 / %1").arg(bookWords));

    // ---- Review the due words by the grade buttons.
    clock.advanceSecs(10 * 60);
    auto *review = openFeature<ReviewPage>(QStringLiteral("review"));
    ASSERT_NE(review, nullptr);
    auto *reviewBody = child<QStackedWidget>(review, QStringLiteral("reviewBody"));
    ASSERT_TRUE(waitUntil([&] { return reviewBody->currentIndex() == 1; }));
    // Six review items, one per R press.
    EXPECT_EQ(label(review, QStringLiteral("progressText")), QStringLiteral("1/6"));
    QStringList reviewed;
    // The grades cycle by i % 3: perfect for words 0 and 3, easy for 1 and 4, fair for 2 and 5.
    const QStringList grades{QStringLiteral("perfectButton"), QStringLiteral("easyButton"),
                             QStringLiteral("fairButton")};
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(waitUntil([&] { return reviewBody->currentIndex() == 1; }));
        const QString word = label(review, QStringLiteral("wordLabel"));
        reviewed << word;
        const int before = count(QStringLiteral("SELECT COALESCE(SUM(review_count), 0) FROM word"));
        // A grade pressed while the last one is still being stored is
        // ignored; the learner presses again once the page has moved on.
        const QString next = QStringLiteral("%1/6").arg(i + 2);
        // For the last word the page leaves for the finished view at index 2 instead of showing a
        // next progress count.
        const auto movedOn = [&] {
            return i == 5 ? reviewBody->currentIndex() == 2 : label(review, QStringLiteral("progressText")) == next;
        };
        // Up to 20 presses, each given 500 ms to take effect, because presses during storage are
        // ignored.
        for (int attempt = 0; attempt < 20 && !movedOn(); ++attempt) {
            click(review, grades.at(i % grades.size()));
            waitUntil(movedOn, 500);
        }
        ASSERT_TRUE(movedOn()) << i;
        // Each grade must add exactly one to the review count.
        ASSERT_TRUE(waitUntil(
            [&] { return count(QStringLiteral("SELECT COALESCE(SUM(review_count), 0) FROM word")) == before + 1; }));
    }
    ASSERT_TRUE(waitUntil([&] { return reviewBody->currentIndex() == 2; }));
    EXPECT_EQ(label(review, QStringLiteral("finishedTitle")), QStringLiteral("太棒了！"));
    reviewed.sort();
    toReview.sort();
    // Sorted because the review order may differ from the study order; both lists must hold the
    // same six words.
    EXPECT_EQ(reviewed, toReview);
    leave(review);

    // ---- A loop over the word book with the keyboard: space shows the
    // answer, 1 says "记住了"; known words count as remembered.
    openTab(0);
    click(study, QStringLiteral("loopQuizButton"));
    LoopQuizPage *loop = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (loop = qobject_cast<LoopQuizPage *>(top())) != nullptr; }));
    // The page closes itself when the round ends, so a QPointer is kept to detect that.
    QPointer<LoopQuizPage> loopAlive(loop);
    ASSERT_TRUE(
        waitUntil([&] { return child<QStackedWidget>(loop, QStringLiteral("loopQuizBody"))->currentIndex() > 1; }));
    // The round holds the four word-book words.
    EXPECT_EQ(label(loop, QStringLiteral("progressCount")), QStringLiteral("0 / 4"));
    // Queues a "no" answer for the dialog shown at the end of the round, so the page leaves
    // instead of starting another round.
    dialogs.answerConfirm(false);
    QWidget *quizArea = child(loop, QStringLiteral("quizArea"));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(wordBook.contains(label(loop, QStringLiteral("wordLabel"))));
        QTest::keyClick(quizArea, Qt::Key_Space);
        QTest::keyClick(quizArea, Qt::Key_1);
    }
    ASSERT_TRUE(waitUntil([&] { return dialogs.confirmRequests.size() == 1; }));
    EXPECT_EQ(dialogs.confirmRequests.first().title, QStringLiteral("这一轮背完了"));
    ASSERT_TRUE(waitUntil([&] { return loopAlive.isNull() || top() != loopAlive.data(); }));
    // 16 learned plus the four word-book words now known gives 20.
    ASSERT_TRUE(waitUntil([&] { return words().learnedCount() == 20; }));

    // ---- The book test: ten questions on the book, the first option each time.
    clock.advanceSecs(10 * 60);
    auto *test = openFeature<TestPage>(QStringLiteral("test"));
    ASSERT_NE(test, nullptr);
    auto *books = child<QComboBox>(test, QStringLiteral("bookCombo"));
    ASSERT_TRUE(waitUntil([&] { return books->count() > 0; }));
    const int bookIndex = books->findData(kBook);
    ASSERT_GE(bookIndex, 0);
    books->setCurrentIndex(bookIndex);
    // setCurrentIndex does not emit activated, so the signal a user's pick would send is emitted
    // by hand.
    emit books->activated(bookIndex);
    click(test, QStringLiteral("startButton"));
    ASSERT_TRUE(waitUntil([&] { return label(test, QStringLiteral("counterLabel")) == QStringLiteral("1/10"); }));
    int right = 0;
    for (int i = 1; i <= 10; ++i) {
        ASSERT_EQ(label(test, QStringLiteral("counterLabel")), QStringLiteral("%1/10").arg(i));
        // Always the first option. The verdict may be right or wrong, and the right answers are
        // counted for the checks below.
        QTest::mouseClick(child<AnswerOption>(test, QStringLiteral("option0")), Qt::LeftButton);
        click(test, QStringLiteral("choiceConfirmButton"));
        const QString verdict = label(test, QStringLiteral("resultText"));
        ASSERT_TRUE(verdict == QStringLiteral("回答正确!") || verdict == QStringLiteral("回答错误"))
            << verdict.toStdString();
        right += verdict == QStringLiteral("回答正确!") ? 1 : 0;
        // Before the last next, queues "no" for the completion dialog.
        if (i == 10)
            dialogs.answerConfirm(false);
        click(test, QStringLiteral("nextButton"));
    }
    // Two confirm dialogs in total: the loop's end of round and the test's end.
    ASSERT_EQ(dialogs.confirmRequests.size(), 2);
    EXPECT_EQ(dialogs.confirmRequests.last().title, QStringLiteral("测试完成"));
    EXPECT_EQ(words().testTotalCount(), 10);
    EXPECT_EQ(words().testCorrectCount(), right);
    leave(test);

    // ---- The vocabulary-size test (timings shortened) and its plan.
    VocabTestPage::Options vocabOptions;
    // A one-hour tick keeps the question timer from firing during the test. The other pauses are 1
    // ms or 0, and the fixed seed keeps the question order the same on each run.
    vocabOptions.timings.tickIntervalMs = 3'600'000;
    vocabOptions.timings.verdictPauseMs = 1;
    vocabOptions.timings.crossFadeMs = 1;
    vocabOptions.timings.stripMs = 1;
    vocabOptions.timings.countUpMs = 0;
    vocabOptions.seed = 7;
    // Pushed straight onto the navigator instead of being opened through a feature card.
    auto *vocab = new VocabTestPage(vocabOptions);
    navigator()->push(vocab);
    ASSERT_TRUE(waitUntil([&] { return vocab->phase() == VocabTestPage::Phase::Intro; }));
    click(vocab, QStringLiteral("selfLevelCard_primary"));
    click(vocab, QStringLiteral("startTestButton"));
    ASSERT_EQ(vocab->phase(), VocabTestPage::Phase::Quiz);
    int asked = 0;
    // Answers "don't know" until the phase leaves the quiz. The cap of 400 stops a quiz that never
    // ends.
    while (vocab->phase() == VocabTestPage::Phase::Quiz) {
        QAbstractButton *dontKnow = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            dontKnow = vocab->findChild<QAbstractButton *>(QStringLiteral("dontKnowButton"));
            return vocab->phase() != VocabTestPage::Phase::Quiz
                || (dontKnow && dontKnow->isVisible() && dontKnow->isEnabled());
        }));
        if (vocab->phase() != VocabTestPage::Phase::Quiz)
            break;
        QTest::mouseClick(dontKnow, Qt::LeftButton);
        ASSERT_LT(++asked, 400);
    }
    ASSERT_TRUE(waitUntil([&] { return vocab->phase() == VocabTestPage::Phase::Result; }));
    // The page may show the result before it is stored, so the test waits for the stored result.
    ASSERT_TRUE(waitUntil([] { return await(VocabTestService::loadLastResult()).has_value(); }));
    const QString planSummary = label(vocab, QStringLiteral("planSummary"));
    EXPECT_FALSE(planSummary.isEmpty());
    click(vocab, QStringLiteral("applyPlanButton"));
    ASSERT_TRUE(waitUntil([] { return await(VocabTestService::loadPlan()).has_value(); }));
    // Applying the plan must leave the chosen book unchanged.
    EXPECT_EQ(words().currentBook(), kBook);
    leave(vocab);

    // ---- Statistics and achievements show what was done.
    auto *stats = openStats();
    ASSERT_NE(stats, nullptr);
    // For example 7 right answers give 7 * 100.0 / 10 = 70.0, shown as "70.0%".
    const QString accuracy = QString::number(right * 100.0 / 10, 'f', 1) + u'%';
    // Adding a word to the review plan counts as one review, each grade as one more.
    const int reviews = count(QStringLiteral("SELECT COALESCE(SUM(review_count), 0) FROM word"));
    // Six review additions plus six grades give 6 + 6 = 12.
    EXPECT_EQ(reviews, 12);
    const QStringList tilesBefore = statsTiles(stats);
    // Learned 20, mastered 4, accuracy, 12 reviews, a one-day streak and 4 word-book words.
    EXPECT_EQ(tilesBefore,
              (QStringList{QStringLiteral("20"), QStringLiteral("4"), accuracy, QString::number(reviews),
                           QStringLiteral("1 天"), QStringLiteral("4")}));
    const QString todayLearned = label(stats, QStringLiteral("todayLearned"));
    // Today's learned figure must equal the single daily_stats row.
    EXPECT_EQ(todayLearned, QString::number(count(QStringLiteral("SELECT words_learned FROM daily_stats"))));
    QTest::mouseClick(child(stats, QStringLiteral("achievementBanner")), Qt::LeftButton);
    AchievementPage *achievementPage = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (achievementPage = qobject_cast<AchievementPage *>(top())) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return !achievementPage->isLoading(); }));
    // A check still running when the page opened shows its unlock once stored.
    const auto shownCount = [&] {
        return child<AchievementHeader>(achievementPage, QStringLiteral("achievementHeader"))->countText();
    };
    const auto storedCount = [] {
        // The count stored in the preferences out of 23, in the header's text format.
        return QStringLiteral("%1 / 23 已解锁").arg(Preferences::instance().get(PrefKeys::achievementsUnlocked).size());
    };
    // Waits for the header to catch up with a check that was still running when the page opened.
    ASSERT_TRUE(waitUntil([&] { return shownCount() == storedCount(); })) << shownCount().toStdString();
    const LearnerState beforeSync = readState();
    EXPECT_TRUE(beforeSync.achievements.contains(QStringLiteral("first_word")))
        << beforeSync.achievements.join(u',').toStdString();
    // Built from the stored unlocked ids and reused after the restart.
    const QString unlockedText = QStringLiteral("%1 / 23 已解锁").arg(beforeSync.achievements.size());
    EXPECT_EQ(shownCount(), unlockedText);
    leave(achievementPage);
    leave(stats);

    // ---- Sign in with an account on the "我的" tab.
    openTab(3);
    auto *profile = home()->findChild<ProfilePage *>();
    ASSERT_NE(profile, nullptr);
    click(profile, QStringLiteral("loginButton"));
    LoginPage *login = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (login = qobject_cast<LoginPage *>(top())) != nullptr; }));
    click(login, QStringLiteral("accountTab"));
    child<QLineEdit>(login, QStringLiteral("usernameEdit"))->setFocus();
    QTest::keyClicks(child<QLineEdit>(login, QStringLiteral("usernameEdit")), QStringLiteral("lanxu"));
    QTest::keyClicks(child<QLineEdit>(login, QStringLiteral("passwordEdit")), QStringLiteral("secret-pw"));
    click(login, QStringLiteral("accountLoginButton"));
    ASSERT_TRUE(waitUntil([&] { return top() == home(); }));
    EXPECT_TRUE(ProviderRegistry::instance().authProvider().isLoggedIn());
    // Sign-in must write the backend's token into the kept secrets that the restart reads.
    EXPECT_EQ(m_keychain->value(SecretKeys::authToken), FakeBackend::defaultToken());

    // ---- The manual sync uploads everything once.
    SyncProvider &sync = ProviderRegistry::instance().syncProvider();
    // A sync started by the sign-in must finish before the upload count is taken.
    ASSERT_TRUE(waitUntil([&] { return !sync.isSyncing(); }));
    const int uploadsBefore = server.uploadCount();
    ProfileRow *syncRow = profile->row(QStringLiteral("syncRow"));
    ASSERT_NE(syncRow, nullptr);
    QTest::mouseClick(syncRow, Qt::LeftButton);
    // The upload the data changes scheduled (3 s after the last one) may
    // land beside the manual one; both send the whole state.
    ASSERT_TRUE(waitUntil([&] { return server.uploadCount() > uploadsBefore; }));
    ASSERT_TRUE(waitUntil([&] { return !sync.isSyncing(); }));
    EXPECT_TRUE(syncRow->subtitle().startsWith(QStringLiteral("上次同步: "))) << syncRow->subtitle().toStdString();
    EXPECT_FALSE(sync.lastError().has_value());
    const QJsonObject serverWords = server.kind(QStringLiteral("word_progress"));
    const QJsonObject serverReviews = server.kind(QStringLiteral("review_items"));
    const QJsonObject serverCheckins = server.kind(QStringLiteral("checkins"));
    const QJsonObject serverDaily = server.kind(QStringLiteral("daily_stats"));
    const QJsonObject serverCounters = server.kind(QStringLiteral("stats_counters"));
    const QJsonObject serverAchievements = server.kind(QStringLiteral("achievements"));
    // 20 word-progress entries (one per studied word), 6 review items, 1 check-in and 1 daily row.
    EXPECT_EQ(serverWords.size(), 20);
    EXPECT_EQ(serverReviews.size(), 6);
    EXPECT_EQ(serverCheckins.size(), 1);
    EXPECT_EQ(serverDaily.size(), 1);
    const LearnerState afterSync = readState();
    // If the download after the upload had merged entries twice, the counts here would differ.
    EXPECT_EQ(afterSync, beforeSync) << "the sync downloaded the learner's own upload";

    // ---- Restart on the same profile: straight to home, signed in, and
    // every count, flag, streak and achievement exactly as it was.
    clock.advanceSecs(15 * 60);
    const int downloadsBefore = server.downloadCount();
    restart();
    ASSERT_FALSE(HasFatalFailure());
    // No splash text mentions an import, so the stored books were not imported again.
    EXPECT_TRUE(splashTexts.filter(QStringLiteral("导入")).isEmpty()) << splashTexts.join(u'|').toStdString();
    EXPECT_TRUE(ProviderRegistry::instance().authProvider().isLoggedIn());
    // The saved sign-in downloads the server's copy on start.
    ASSERT_TRUE(waitUntil([&] { return server.downloadCount() > downloadsBefore; }));
    ASSERT_TRUE(waitUntil([&] { return !SyncService::instance().isSyncing(); }));
    ASSERT_TRUE(waitUntil([&] { return words().learnedCount() == 20; }));
    EXPECT_EQ(readState(), afterSync);
    // No word has two review items and no date has two check-ins or two daily rows, so the restore
    // duplicated nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT word_id) FROM review_item")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT date) FROM checkin")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT date) FROM daily_stats")), 0);
    // The word table still holds only the kBook rows.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM word")), bookWords);

    stats = openStats();
    ASSERT_NE(stats, nullptr);
    // The tiles follow the word provider, which reads the word book after the start.
    EXPECT_TRUE(waitUntil([&] { return statsTiles(stats) == tilesBefore; }))
        << statsTiles(stats).join(u'|').toStdString();
    EXPECT_EQ(label(stats, QStringLiteral("todayLearned")), todayLearned);
    QTest::mouseClick(child(stats, QStringLiteral("achievementBanner")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return (achievementPage = qobject_cast<AchievementPage *>(top())) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return !achievementPage->isLoading(); }));
    EXPECT_EQ(child<AchievementHeader>(achievementPage, QStringLiteral("achievementHeader"))->countText(),
              unlockedText);
    leave(achievementPage);
    leave(stats);

    // ---- A second sync after the restart sends the same entries, once each.
    openTab(3);
    profile = home()->findChild<ProfilePage *>();
    ASSERT_NE(profile, nullptr);
    syncRow = profile->row(QStringLiteral("syncRow"));
    const int uploadsAfterRestart = server.uploadCount();
    QTest::mouseClick(syncRow, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return server.uploadCount() > uploadsAfterRestart; }));
    ASSERT_TRUE(waitUntil([&] { return !ProviderRegistry::instance().syncProvider().isSyncing(); }));
    // Word progress is compared by keys and reviews by count; the other kinds must match entry for
    // entry.
    EXPECT_EQ(server.kind(QStringLiteral("word_progress")).keys(), serverWords.keys());
    EXPECT_EQ(server.kind(QStringLiteral("review_items")).size(), serverReviews.size());
    EXPECT_EQ(server.kind(QStringLiteral("checkins")), serverCheckins);
    EXPECT_EQ(server.kind(QStringLiteral("daily_stats")), serverDaily);
    EXPECT_EQ(server.kind(QStringLiteral("stats_counters")), serverCounters);
    EXPECT_EQ(server.kind(QStringLiteral("achievements")), serverAchievements);
    EXPECT_EQ(readState(), afterSync);

    // ---- The next day the streak goes on from the stored check-in; nothing
    // else has moved.
    clock.advanceDays(1);
    restart();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return words().learnedCount() == 20; }));
    ASSERT_TRUE(waitUntil([&] { return !SyncService::instance().isSyncing(); }));
    LearnerState nextDay = readState();
    // The restart adds the new day's check-in, so the streak and the check-ins are both 2.
    EXPECT_EQ(nextDay.streak, 2);
    EXPECT_EQ(nextDay.checkins, 2);
    // With those two fields set back, everything else must match the state after the sync.
    nextDay.streak = afterSync.streak;
    nextDay.checkins = afterSync.checkins;
    EXPECT_EQ(nextDay, afterSync);
    stats = openStats();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(label(stats, QStringLiteral("streakCount")), QStringLiteral("2 天"));
    // Signed in, only the new day's check-in is posted on its own; the first
    // day's went with the sync.
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/api/sync/checkin")).size(), 1);
}
