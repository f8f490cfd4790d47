/*
 * Binds the hooks of the production StartupSeams to the real services behind them: database, book
 * importer, search and study indexes, slang import, updates, analytics, sync scheduling, auth and
 * usage tracking. The book importer is wrapped in an adapter so start-up sees one interface, and
 * delays are timer-backed futures. Hooks that touch ProviderRegistry look it up when they run, not
 * when the seams are built.
 */
#include "providers/AppInitializer.h"

#include "data/AppDatabase.h"
#include "data/BookImporter.h"
#include "data/WordListKeys.h"
#include "data/WordSearch.h"
#include "providers/AuthProvider.h"
#include "providers/BurgerService.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "services/AnalyticsService.h"
#include "services/SlangDatabaseService.h"
#include "services/SlangImportService.h"
#include "services/SyncScheduler.h"
#include "services/UpdateService.h"
#include "services/UsageTracker.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace {
// The shipped-book importer as start-up uses it.
class BookImporterSeam : public StartupImporter
{
public:
    // The database is kept besides the importer because needsImport is a static check that takes
    // it directly.
    BookImporterSeam(DatabasePtr database, ImportProgress progress)
        : m_database(database)
        , m_importer(std::make_unique<BookImporter>(database, std::move(progress)))
    {
    }

    QFuture<bool> needsImport() override { return BookImporter::needsImport(m_database); }
    QFuture<ImportOutcome> importQuickStart() override { return m_importer->importQuickStart(); }
    QFuture<ImportOutcome> importRemainingBooks() override { return m_importer->importRemainingBooks(); }
    void readRemainingAhead() override { m_importer->readRemainingAhead(); }
    QFuture<RefreshOutcome> refreshStoredBooks() override { return m_importer->refreshStoredBooks(); }
    QFuture<void> importAllBooks() override
    {
        // A book that failed is retried by the next start's repair.
        return m_importer->importBookIds(ShippedBooks::allBookIds()).then([](const ImportOutcome &outcome) {
            // Throwing here makes the returned future fail with the failed ids joined by commas,
            // for example "books not repaired: 3, 7" when books 3 and 7 did not import.
            if (!outcome.allSucceeded())
                throw std::runtime_error("books not repaired: "
                                         + outcome.failedIds.join(QStringLiteral(", ")).toStdString());
        });
    }

private:
    DatabasePtr m_database;
    std::unique_ptr<BookImporter> m_importer;
};

QFuture<void> after(int ms)
{
    // The promise is shared with the timer's lambda, so it lives until the timer fires; the future
    // finishes once ms milliseconds have passed on the application's event loop.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QTimer::singleShot(ms, QCoreApplication::instance(), [promise] { promise->finish(); });
    return promise->future();
}
} // namespace

StartupSeams StartupSeams::real()
{
    StartupSeams seams;
    seams.openDatabase = [] { return AppDatabase::instance().database(); };
    seams.makeImporter = [](DatabasePtr database, ImportProgress progress) -> std::shared_ptr<StartupImporter> {
        return std::make_shared<BookImporterSeam>(std::move(database), std::move(progress));
    };
    seams.delay = after;
    seams.ensureFtsIndex = [] { return WordSearch::instance().ensureFtsIndex(); };
    seams.rebuildFtsAfterImport = [] { return WordSearch::instance().rebuildFtsAfterImport(); };
    seams.ensureStudyIndex = WordListKeys::ensureStudyIndex;
    seams.wordsImported = [] {
        // Skipped when no registry is installed, so the notice about imported words is simply
        // dropped then.
        if (ProviderRegistry::isInstalled())
            ProviderRegistry::instance().wordProvider().noteWordsAdded();
    };
    seams.slangCount = [] { return SlangDatabaseService::instance().getSlangCount(); };
    seams.importSlang = SlangImportService::importFromAssets;
    seams.checkForUpdate = UpdateService::checkOnce;
    seams.ping = AnalyticsService::ping;
    seams.startSyncScheduler = [] { SyncScheduler::instance().start(); };
    // The resume callback is handed over to the sync scheduler, which holds it.
    seams.setOnAppResume = [](std::function<void()> callback) {
        SyncScheduler::instance().setOnAppResume(std::move(callback));
    };
    seams.recordActivity = [] {
        if (ProviderRegistry::isInstalled())
            ProviderRegistry::instance().authProvider().onAppResumed();
    };
    seams.loadStudyStats = [] {
        WordProvider &words = ProviderRegistry::instance().wordProvider();
        // The continuation runs in the word provider's context once initStats has finished, so
        // learnedCount reads the loaded stats.
        return words.initStats().then(&words, [&words] { return words.learnedCount(); });
    };
    seams.refreshBurger = [](int learnedCount) {
        return ProviderRegistry::instance().burgerService().loadState(learnedCount);
    };
    seams.startUsageTracker = [](QObject *host) { UsageTracker::instance().init(host); };
    return seams;
}
