/*
 * Stands in for every call the start-up routine makes and records each one by name in `calls`, in
 * the order made, so a test can check the sequence. seams() hands out lambdas that capture this
 * object, and makeImporter returns the one shared Importer, which reads its answers from the
 * owner's public fields. The flags turn chosen steps into failed futures. A held delay or
 * remaining-books import returns a started promise, which the test finishes through delayPromise
 * or heldRemaining. The FakeStartup must outlive the seams it returns and the importer it shares.
 */
#pragma once

#include "providers/AppInitializer.h"

#include <QPromise>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

// Fakes for every call the start-up routine makes. Each call is logged by
// name, in order; switches make the database, the quick start or the full
// import fail, and hold the 3-second delay or the remaining-books import
// until the test finishes them.
class FakeStartup
{
public:
    // Reads every answer from `owner`, which the FakeStartup constructor sets.
    struct Importer : StartupImporter
    {
        FakeStartup *owner = nullptr;
        // The callback handed to makeImporter. importQuickStart calls it once for each entry in
        // quickStartReports, synchronously, before it returns its ready future.
        ImportProgress progress;

        QFuture<bool> needsImport() override
        {
            owner->log(QStringLiteral("needsImport"));
            return QtFuture::makeReadyFuture(owner->needsImport);
        }
        QFuture<ImportOutcome> importQuickStart() override
        {
            owner->log(QStringLiteral("importQuickStart"));
            // The failure is checked before the reports are sent, so a failing quick start reports
            // no progress.
            if (owner->failQuickStart)
                return QtFuture::makeExceptionalFuture<ImportOutcome>(
                    std::make_exception_ptr(std::runtime_error("disk full")));
            for (const auto &[status, done, total] : owner->quickStartReports)
                progress(status, done, total);
            return QtFuture::makeReadyFuture(owner->quickStart);
        }
        QFuture<ImportOutcome> importRemainingBooks() override
        {
            owner->log(QStringLiteral("importRemainingBooks"));
            // A held import takes priority over failRemaining. The test finishes heldRemaining
            // with an outcome of its choice.
            if (owner->heldRemaining) {
                owner->heldRemaining->start();
                return owner->heldRemaining->future();
            }
            if (owner->failRemaining)
                return QtFuture::makeExceptionalFuture<ImportOutcome>(
                    std::make_exception_ptr(std::runtime_error("disk full")));
            // With no switch set, the answer comes from remainingOutcome().
            return QtFuture::makeReadyFuture(owner->remainingOutcome());
        }
        void readRemainingAhead() override { owner->log(QStringLiteral("readRemainingAhead")); }
        QFuture<RefreshOutcome> refreshStoredBooks() override
        {
            owner->log(QStringLiteral("refreshStoredBooks"));
            return QtFuture::makeReadyFuture(owner->refreshed);
        }
        QFuture<void> importAllBooks() override
        {
            owner->log(QStringLiteral("importAllBooks"));
            if (owner->failAllBooks)
                return failure("broken book");
            return QtFuture::makeReadyFuture();
        }
    };

    // Wraps a runtime_error with `why` as its text into a failed void future.
    static QFuture<void> failure(const char *why)
    {
        return QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error(why)));
    }

    // Points the shared importer back at this object, so its calls land in this log.
    FakeStartup() { importer->owner = this; }

    void log(const QString &call) { calls.append(call); }

    // What the remaining-books import reports: the books a first start still
    // lacks, none on a later start (every book is in), unless a test says.
    ImportOutcome remainingOutcome() const
    {
        // An outcome set by the test wins. Otherwise needsImport decides: when it is true (a first
        // start), the answer carries ShippedBooks::remainingIds() and a fixed done count; when it
        // is false, the answer is an empty outcome.
        if (remaining)
            return *remaining;
        ImportOutcome outcome;
        if (needsImport) {
            outcome.importedIds = ShippedBooks::remainingIds();
            outcome.done = 35551;
        }
        return outcome;
    }
    // Matches whole entries only, so arguments must be included: "delay 3000", not "delay".
    int count(const QString &call) const { return int(calls.count(call)); }

    StartupSeams seams()
    {
        StartupSeams s;
        // Every seam logs its name before it answers, even when it then fails.
        s.openDatabase = [this] {
            log(QStringLiteral("openDatabase"));
            if (databaseFails)
                return QtFuture::makeExceptionalFuture<DatabasePtr>(
                    std::make_exception_ptr(std::runtime_error("cannot open")));
            // Answers an empty DatabasePtr. makeImporter ignores the pointer it is given.
            return QtFuture::makeReadyFuture(DatabasePtr());
        };
        // Not logged. It keeps the new progress callback and returns the same importer on every
        // call.
        s.makeImporter = [this](DatabasePtr, ImportProgress progress) -> std::shared_ptr<StartupImporter> {
            importer->progress = std::move(progress);
            return importer;
        };
        s.delay = [this](int ms) {
            log(QStringLiteral("delay %1").arg(ms));
            if (!holdDelay)
                return QtFuture::makeReadyFuture();
            // Each held delay makes a new promise, so delayPromise always refers to the latest
            // delay.
            delayPromise = std::make_shared<QPromise<void>>();
            delayPromise->start();
            return delayPromise->future();
        };
        s.ensureFtsIndex = [this] {
            log(QStringLiteral("ensureFtsIndex"));
            return QtFuture::makeReadyFuture();
        };
        s.rebuildFtsAfterImport = [this] {
            log(QStringLiteral("rebuildFts"));
            return QtFuture::makeReadyFuture();
        };
        s.ensureStudyIndex = [this] {
            log(QStringLiteral("ensureStudyIndex"));
            return QtFuture::makeReadyFuture();
        };
        s.wordsImported = [this] { log(QStringLiteral("wordsImported")); };
        // Answers slangRows as the count. importSlang always answers 0.
        s.slangCount = [this] {
            log(QStringLiteral("slangCount"));
            return QtFuture::makeReadyFuture(slangRows);
        };
        s.importSlang = [this] {
            log(QStringLiteral("importSlang"));
            return QtFuture::makeReadyFuture(0);
        };
        s.checkForUpdate = [this] {
            log(QStringLiteral("checkForUpdate"));
            return QtFuture::makeReadyFuture(update);
        };
        s.ping = [this] {
            log(QStringLiteral("ping"));
            return QtFuture::makeReadyFuture();
        };
        s.startSyncScheduler = [this] { log(QStringLiteral("startSyncScheduler")); };
        // Keeps the callback so a test can call onAppResume() to act out a resume.
        s.setOnAppResume = [this](std::function<void()> callback) {
            log(QStringLiteral("setOnAppResume"));
            onAppResume = std::move(callback);
        };
        s.recordActivity = [this] { log(QStringLiteral("recordActivity")); };
        s.loadStudyStats = [this] {
            log(QStringLiteral("loadStudyStats"));
            if (failStudyStats)
                return QtFuture::makeExceptionalFuture<int>(std::make_exception_ptr(std::runtime_error("locked")));
            return QtFuture::makeReadyFuture(learnedCount);
        };
        // The learned count is logged as part of the entry, for example "refreshBurger 7".
        s.refreshBurger = [this](int learned) {
            log(QStringLiteral("refreshBurger %1").arg(learned));
            return QtFuture::makeReadyFuture();
        };
        s.startUsageTracker = [this](QObject *host) {
            log(QStringLiteral("startUsageTracker"));
            // Kept so a test can check which object the tracker was given.
            usageHost = host;
        };
        return s;
    }

    QStringList calls;
    std::shared_ptr<Importer> importer = std::make_shared<Importer>();
    bool needsImport = true;
    bool databaseFails = false;
    bool failQuickStart = false;
    bool failAllBooks = false;
    bool holdDelay = false;
    std::shared_ptr<QPromise<void>> delayPromise;
    std::shared_ptr<QPromise<ImportOutcome>> heldRemaining;
    std::optional<ImportOutcome> remaining;
    // What the quick start reports (every book in by default).
    ImportOutcome quickStart;
    bool failRemaining = false;
    // What bringing the stored books in line reports (nothing to do by default).
    RefreshOutcome refreshed;
    int slangRows = 0;
    int learnedCount = 0;
    bool failStudyStats = false;
    std::function<void()> onAppResume;
    QObject *usageHost = nullptr;
    std::optional<UpdateCheckResult> update;
    struct Report
    {
        QString status;
        int done;
        int total;
    };
    // By default, two progress reports with the same status and different counts.
    QList<Report> quickStartReports{
        {QStringLiteral("导入 CET4_3..."), 0, 2607},
        {QStringLiteral("导入 CET4_3..."), 100, 54358},
    };
};
