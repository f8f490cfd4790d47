#pragma once

#include "data/BookImporter.h"
#include "data/Database.h"
#include "providers/AuthProvider.h"
#include "services/UpdateCheckResult.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What start-up needs of the book importer; one importer serves the quick
// start, the remaining books and the vocabulary repair.
class StartupImporter
{
public:
    virtual ~StartupImporter() = default;
    virtual QFuture<bool> needsImport() = 0;
    // What the run did: a book that failed is left for the next start.
    virtual QFuture<ImportOutcome> importQuickStart() = 0;
    // What the run did: a later start finds every book in and imports none.
    virtual QFuture<ImportOutcome> importRemainingBooks() = 0;
    // Every shipped book again (existing rows and progress are kept).
    virtual QFuture<void> importAllBooks() = 0;
    // Reads the remaining books ahead of their import, writing nothing.
    virtual void readRemainingAhead() { }
    // Brings books stored from older shipped books in line with the shipped ones.
    virtual QFuture<RefreshOutcome> refreshStoredBooks() { return QtFuture::makeReadyFuture(RefreshOutcome{}); }
};

// (status text, entries done, total entries)
using ImportProgress = std::function<void(const QString &, int, int)>;

// Everything start-up calls outside itself, so tests can pass fakes.
struct StartupSeams
{
    std::function<QFuture<DatabasePtr>()> openDatabase;
    std::function<std::shared_ptr<StartupImporter>(DatabasePtr, ImportProgress)> makeImporter;
    // Completes after `ms` milliseconds.
    std::function<QFuture<void>(int ms)> delay;
    std::function<QFuture<void>()> ensureFtsIndex;
    // Refills the search indexes; start-up asks for it only after an import
    // that wrote words (ensureFtsIndex refills an index that misses words).
    std::function<QFuture<void>()> rebuildFtsAfterImport;
    // Builds the study list's index; asked for once every book is in.
    std::function<QFuture<void>()> ensureStudyIndex;
    // Books were imported after the home screen came up; may be empty.
    std::function<void()> wordsImported;
    std::function<QFuture<int>()> slangCount;
    std::function<QFuture<int>()> importSlang;
    std::function<QFuture<std::optional<UpdateCheckResult>>()> checkForUpdate;
    std::function<QFuture<void>()> ping;
    std::function<void()> startSyncScheduler;

    // The home screen's steps. `setOnAppResume` installs the callback run when
    // the app returns to the foreground; `recordActivity` is what it does.
    std::function<void(std::function<void()>)> setOnAppResume;
    std::function<void()> recordActivity;
    // Loads the study statistics; gives the learned-word count.
    std::function<QFuture<int>()> loadStudyStats;
    std::function<QFuture<void>(int learnedCount)> refreshBurger;
    // Starts the daily usage tracker; `host` shows its reminders.
    std::function<void(QObject *host)> startUsageTracker;

    // The real services of the app.
    static StartupSeams real();
};

// Whether an import run may have changed table word: it imported a book, or
// wrote rows of a book that then failed.
bool importWroteWords(const ImportOutcome &outcome);

// The splash bar's filled fraction: progress / total clamped to 0 … 1, and 0
// when total is not positive.
double splashProgressFraction(int progress, int total);
// The counter line under the splash status ("0 / 2607"); empty (hidden)
// unless total is above 1.
QString splashCounterText(int progress, int total);
// The splash status line: the status, or the waiting text when it is empty.
QString splashStatusText(const QString &status);
// The notice shown when a newer version exists.
QString updateNoticeText(const QString &version);

// Reads the saved sign-in values from the preference and secret stores.
SavedSignIn readSavedSignIn();

// The start-up routine behind the root view: reads the saved sign-in, opens
// the main database, imports the quick-start books on a first start while the
// splash shows the progress, then marks the app initialised and starts the
// background upkeep. Destroying it (the root view went away) stops everything
// that has not happened yet, quietly.
class AppInitializer : public QObject
{
    Q_OBJECT
public:
    static constexpr int remainingBooksDelayMs = 3000;

    explicit AppInitializer(StartupSeams seams, QObject *parent = nullptr);
    ~AppInitializer() override;

    bool initialized() const { return m_initialized; }
    bool initFailed() const { return m_initFailed; }
    // Why the last run failed, for the learner: the real cause with the path.
    QString failureNotice() const { return m_failureText; }
    QString status() const { return m_status; }
    int progress() const { return m_progress; }
    int total() const { return m_total; }
    bool importingRemaining() const { return m_importingRemaining; }
    // A first start brings in the books beyond the quick-start ones while the
    // home screen shows: true from the quick start until that import has
    // ended (done or failed). A later start, with every book in, is never
    // importing. Work that can wait, such as building hidden tabs, waits for
    // booksImportEnded() rather than competing with the import for the cores.
    bool importingBooks() const { return m_importingBooks; }
    bool isRunning() const { return m_running; }
    const SavedSignIn &savedSignIn() const { return m_savedSignIn; }

    // Runs the routine; a call while it runs does nothing.
    void run();
    // The error screen's retry: back to the splash state with an empty bar.
    // The splash runs the routine again once it is shown.
    void retry();

    // The background tasks; each ignores its own failures.
    void importRemainingBooks();
    void refreshStoredBooks();
    void importSlangInBackground();
    void repairVocabIfNeeded();
    void checkForUpdate();

    // The home screen `home` is up: while it lives, returning to the
    // foreground records the learner's activity.
    void homeCreated(QObject *home);
    // The home screen has been painted once: loads the study statistics, then
    // refreshes the mascot, starts the usage tracker (its reminders hosted by
    // `home`) and runs the slang import. Without the statistics the rest is
    // left for the next start. While the remaining books wait for their
    // delay, they are read ahead meanwhile (written only when it is over).
    void homeFirstFrame(QObject *home);

signals:
    // Any of initialized, initFailed, status, progress or total changed.
    void stateChanged();
    // The backend demands an update before the app may be used.
    void forceUpdateRequired(const UpdateCheckResult &result);
    // A newer version exists; `text` is the notice to show.
    void updateNotice(const QString &text);
    // The steps after the home screen's first frame have all been started.
    void homeStepsStarted();
    // Books could not be imported in this run (more than told before):
    // `text` names them all and why (BookImportFailures::noticeText).
    void booksNotImported(const QString &text);
    // A first start's import of the remaining books has ended (importingBooks()
    // is false now).
    void booksImportEnded();

private:
    void endBooksImport();
    void openDatabase();
    void prepareImport(const DatabasePtr &database);
    void finishInit();
    void startBackgroundTasks();
    // `why` goes to the console, `learnerText` to the error screen.
    void fail(const QString &why, const QString &learnerText);
    void fail(const std::exception_ptr &failure, const QString &learnerText);
    void onImportProgress(const QString &status, int done, int total);
    // Takes in the failed books of an import run; true when a book joined them.
    bool noteImport(const ImportOutcome &outcome);

    StartupSeams m_seams;
    std::shared_ptr<StartupImporter> m_importer;
    SavedSignIn m_savedSignIn;
    bool m_initialized = false;
    bool m_initFailed = false;
    QString m_failureText;
    QString m_status;
    int m_progress = 0;
    int m_total = 1;
    bool m_importingRemaining = false;
    bool m_importingBooks = false;
    // The remaining books' import waits for its delay.
    bool m_remainingDelayed = false;
    bool m_running = false;
};
