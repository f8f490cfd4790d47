/*
 * Runs the app's start-up: it reads the saved sign-in, opens the database through the injected
 * seams, imports the quick-start books when the importer says they are needed, then marks start-up
 * done and launches background work. Each step continues in a whenFinished callback of the one
 * before, and any failure goes to fail, which stores the learner's text and emits stateChanged for
 * the splash view. The flags m_running, m_initialized, m_initFailed, m_importingBooks,
 * m_importingRemaining and m_remainingDelayed are shared by that chain, the background tasks and
 * the home-screen hooks. Free helpers turn progress and version numbers into splash and notice
 * text.
 */
#include "providers/AppInitializer.h"

#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "models/Schema.h"
#include "providers/BookImportFailures.h"
#include "services/ErrorText.h"
#include "services/StorageErrorText.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QDir>
#include <QPointer>

#include <algorithm>

namespace {
const QString loadingBooksText = QStringLiteral("正在加载词库...");

// Gives nullopt when the key was never stored, so an absent value stays apart from a stored empty
// one.
std::optional<QString> storedText(const Preferences &prefs, const PrefKey<QString> &key)
{
    if (!prefs.contains(key))
        return std::nullopt;
    return prefs.get(key);
}

// Lenient ISO-8601: with or without milliseconds, a space for the 'T', an
// offset or none.
std::optional<QDateTime> parseLenientIso(QString text)
{
    text = text.trimmed();
    // A value written with a space between date and time has the character at index 10 turned into
    // 'T', so Qt's ISO parsers accept it; shorter text is left as it is.
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    // The millisecond form is tried first; text that neither format accepts gives nullopt rather
    // than an invalid QDateTime.
    for (const auto format : {Qt::ISODateWithMs, Qt::ISODate}) {
        const QDateTime parsed = QDateTime::fromString(text, format);
        if (parsed.isValid())
            return parsed;
    }
    return std::nullopt;
}
} // namespace

bool importWroteWords(const ImportOutcome &outcome)
{
    // Words count as written when any book id was reported imported or the done counter is above
    // zero.
    return !outcome.importedIds.isEmpty() || outcome.done > 0;
}

double splashProgressFraction(int progress, int total)
{
    // A zero or negative total gives 0 instead of dividing by zero; 1 of 4 gives 0.25, and 3 of 2
    // is clamped to 1.0.
    if (total <= 0)
        return 0.0;
    return std::clamp(static_cast<double>(progress) / total, 0.0, 1.0);
}

QString splashCounterText(int progress, int total)
{
    // No counter for a single step or none: a total of 1 gives empty text, while 2 of 5 gives "2 /
    // 5".
    if (total <= 1)
        return {};
    return QString::number(progress) + QStringLiteral(" / ") + QString::number(total);
}

QString splashStatusText(const QString &status)
{
    return status.isEmpty() ? QStringLiteral("正在准备...") : status;
}

QString updateNoticeText(const QString &version)
{
    return QStringLiteral("发现新版本 v") + version + QStringLiteral("！前往「我的 → 版本更新」查看");
}

SavedSignIn readSavedSignIn()
{
    SavedSignIn saved;
    const auto &prefs = Preferences::instance();
    const auto &secrets = SecretStore::instance();
    // The token comes from the secret store and the other fields from preferences; a field that
    // was never stored stays nullopt.
    if (secrets.contains(SecretKeys::authToken))
        saved.token = secrets.value(SecretKeys::authToken);
    saved.username = storedText(prefs, PrefKeys::authUsername);
    saved.phone = storedText(prefs, PrefKeys::authPhone);
    saved.nickname = storedText(prefs, PrefKeys::authNickname);
    saved.avatarUrl = storedText(prefs, PrefKeys::authAvatarUrl);
    if (prefs.contains(PrefKeys::authUserId))
        saved.userId = prefs.get(PrefKeys::authUserId);
    // A stored last-active time that fails to parse leaves lastActive empty instead of failing the
    // read.
    if (const auto lastActive = storedText(prefs, PrefKeys::lastActiveTime))
        saved.lastActive = parseLenientIso(*lastActive);
    return saved;
}

AppInitializer::AppInitializer(StartupSeams seams, QObject *parent)
    : QObject(parent)
    , m_seams(std::move(seams))
{
}

AppInitializer::~AppInitializer() = default;

void AppInitializer::run()
{
    // A call while a start is running, or after one succeeded, does nothing; since fail clears
    // m_running, a failed start can be run again.
    if (m_running || m_initialized)
        return;
    m_running = true;
    try {
        // Reading the saved sign-in can throw; the error becomes learner text, and the database is
        // not opened.
        m_savedSignIn = readSavedSignIn();
    } catch (const std::exception &error) {
        fail(QString::fromUtf8(error.what()), QStringLiteral("读取登录信息失败：") + describeError(error));
        return;
    }
    openDatabase();
}

void AppInitializer::retry()
{
    if (!m_initFailed)
        return;
    // Only clears the failure and resets progress to 0 of 1 before telling the view; it does not
    // start run itself.
    m_initFailed = false;
    m_progress = 0;
    m_total = 1;
    emit stateChanged();
}

void AppInitializer::openDatabase()
{
    whenFinished(m_seams.openDatabase(), this, [this](QFuture<DatabasePtr> opened) {
        if (const auto failure = futureFailure(opened)) {
            const QString folder = AppPaths::appSupportDir();
            // The learner's text names the app-support folder and the database file inside it.
            fail(failure, startupFailureText(failure, folder, QDir(folder).filePath(Schema::fileName)));
            return;
        }
        prepareImport(opened.result());
    });
}

void AppInitializer::prepareImport(const DatabasePtr &database)
{
    // The importer holds the progress callback and may call it after this object is gone; the
    // QPointer turns such late calls into no-ops.
    QPointer<AppInitializer> self(this);
    m_importer = m_seams.makeImporter(database, [self](const QString &status, int done, int total) {
        if (self)
            self->onImportProgress(status, done, total);
    });
    whenFinished(m_importer->needsImport(), this, [this](QFuture<bool> needs) {
        if (const auto failure = futureFailure(needs)) {
            fail(failure, QStringLiteral("读取词库失败：") + storageFailureCause(failure));
            return;
        }
        // With nothing to import, start-up finishes at once. Otherwise the loading text shows, and
        // m_importingBooks stays set until endBooksImport runs after the remaining books.
        if (!needs.result()) {
            finishInit();
            return;
        }
        m_status = loadingBooksText;
        m_importingBooks = true;
        emit stateChanged();
        whenFinished(m_importer->importQuickStart(), this, [this](QFuture<ImportOutcome> imported) {
            if (const auto failure = futureFailure(imported)) {
                m_importingBooks = false;
                fail(failure, QStringLiteral("导入词库失败：") + storageFailureCause(failure));
                return;
            }
            // The resultCount check keeps result() off a future that finished without a value;
            // noteImport is called only when there is one.
            const bool missing = imported.resultCount() > 0 && noteImport(imported.result());
            finishInit();
            // Told over the home screen, which is up now.
            if (missing)
                emit booksNotImported(BookImportFailures::noticeText());
        });
    });
}

void AppInitializer::finishInit()
{
    // The flags are set and stateChanged is emitted before the background tasks start, so views
    // see the finished state first.
    m_initialized = true;
    m_running = false;
    m_status.clear();
    emit stateChanged();
    startBackgroundTasks();
}

void AppInitializer::startBackgroundTasks()
{
    importRemainingBooks();
    importSlangInBackground();
    repairVocabIfNeeded();
    checkForUpdate();
    m_seams.ping();
    m_seams.ensureFtsIndex();
    m_seams.startSyncScheduler();
}

void AppInitializer::fail(const QString &why, const QString &learnerText)
{
    qWarning().noquote() << "start-up failed:" << why;
    m_running = false;
    // m_initialized stays false, so the failed state holds until retry clears it.
    m_initFailed = true;
    m_failureText = learnerText;
    emit stateChanged();
}

void AppInitializer::fail(const std::exception_ptr &failure, const QString &learnerText)
{
    fail(failureText(failure), learnerText);
}

void AppInitializer::onImportProgress(const QString &status, int done, int total)
{
    m_status = status;
    m_progress = done;
    m_total = total;
    emit stateChanged();
}

bool AppInitializer::noteImport(const ImportOutcome &outcome)
{
    for (const QString &id : outcome.failedIds)
        qWarning().noquote() << "start-up: book" << id << "not imported:" << failureText(outcome.failures.value(id));
    return BookImportFailures::note(outcome);
}

void AppInitializer::importRemainingBooks()
{
    // At most one run at a time, and only once prepareImport has made an importer.
    if (m_importingRemaining || !m_importer)
        return;
    m_importingRemaining = true;
    // m_remainingDelayed is true only while the delay lasts; homeFirstFrame checks it to read the
    // book files ahead.
    m_remainingDelayed = true;
    // The importer is captured by value, so the callbacks keep using the same one even if the
    // member changes.
    const auto importer = m_importer;
    whenFinished(m_seams.delay(remainingBooksDelayMs), this, [this, importer](QFuture<void> waited) {
        m_remainingDelayed = false;
        if (futureFailure(waited)) {
            m_importingRemaining = false;
            // A failed delay ends the books import without importing anything.
            endBooksImport();
            return;
        }
        whenFinished(importer->importRemainingBooks(), this, [this](QFuture<ImportOutcome> imported) {
            bool wrote = true;
            if (const auto failure = futureFailure(imported)) {
                // The next start's index check takes in what it may have written.
                qWarning().noquote() << "remaining books import failed:" << failureText(failure);
                // None of the books the run was to import is recorded.
                QStringList missing;
                // After a failed run, every shipped remaining book not yet recorded as imported is
                // noted as failed.
                const QStringList recorded = BookImporter::importedBookIds();
                for (const QString &id : ShippedBooks::remainingIds()) {
                    if (!recorded.contains(id))
                        missing.append(id);
                }
                if (BookImportFailures::noteAll(missing, failure))
                    emit booksNotImported(BookImportFailures::noticeText());
            } else {
                if (imported.resultCount() > 0 && noteImport(imported.result()))
                    emit booksNotImported(BookImportFailures::noticeText());
                wrote = imported.resultCount() > 0 && importWroteWords(imported.result());
                // With every book already in (any later start) there is
                // nothing to index: the start-up check has looked at the index.
                if (wrote)
                    m_seams.rebuildFtsAfterImport();
            }
            // Even a partly failed import may have added books.
            if (wrote && m_seams.wordsImported)
                m_seams.wordsImported();
            // Built from the whole table once every book is in, instead of
            // being kept up through the imports (a no-op when it exists).
            if (m_seams.ensureStudyIndex && Preferences::instance().get(PrefKeys::booksImportedV8))
                m_seams.ensureStudyIndex();
            // Cleared before the refresh so the importing flag reflects only the import itself.
            m_importingRemaining = false;
            endBooksImport();
            // After the import, so that both never write the same book at once.
            refreshStoredBooks();
        });
    });
}

void AppInitializer::endBooksImport()
{
    if (!m_importingBooks)
        return;
    m_importingBooks = false;
    emit booksImportEnded();
}

void AppInitializer::refreshStoredBooks()
{
    if (!m_importer)
        return;
    whenFinished(m_importer->refreshStoredBooks(), this, [this](QFuture<RefreshOutcome> refreshed) {
        // A failed refresh is logged but still falls through to the pending index check below.
        bool wrote = false;
        if (const auto failure = futureFailure(refreshed))
            qWarning().noquote() << "book refresh failed:" << failureText(failure);
        else
            wrote = refreshed.resultCount() > 0 && refreshed.result().wroteWords();
        if (wrote && m_seams.wordsImported)
            m_seams.wordsImported();
        // Also when an earlier start changed the rows and closed before the refill.
        if (!Preferences::instance().get(PrefKeys::booksRefreshIndexPending))
            return;
        // The index is refilled only when the pending flag is set, and the flag is cleared only
        // after a successful rebuild, so a failure leaves it for the next start.
        whenFinished(m_seams.rebuildFtsAfterImport(), this, [](QFuture<void> rebuilt) {
            if (const auto failure = futureFailure(rebuilt)) {
                qWarning().noquote() << "search index refill after the book refresh failed:" << failureText(failure);
                return;
            }
            Preferences::instance().set(PrefKeys::booksRefreshIndexPending, false);
        });
    });
}

void AppInitializer::importSlangInBackground()
{
    whenFinished(m_seams.slangCount(), this, [this](QFuture<int> counted) {
        if (const auto failure = futureFailure(counted)) {
            qWarning().noquote() << "slang count failed:" << failureText(failure);
            return;
        }
        // Slang is imported only when its table is empty; a failed count skips the import.
        if (counted.result() == 0)
            m_seams.importSlang();
    });
}

void AppInitializer::repairVocabIfNeeded()
{
    // The repair runs only when the flag is set and an importer exists; the flag is cleared only
    // after importAllBooks succeeds.
    if (!m_importer || !Preferences::instance().get(PrefKeys::vocabRepairV10Needed))
        return;
    whenFinished(m_importer->importAllBooks(), this, [this](QFuture<void> imported) {
        if (const auto failure = futureFailure(imported)) {
            // The flag stays set, so the next start repairs again.
            qWarning().noquote() << "vocabulary repair failed:" << failureText(failure);
            return;
        }
        m_seams.rebuildFtsAfterImport();
        Preferences::instance().set(PrefKeys::vocabRepairV10Needed, false);
        if (m_seams.wordsImported)
            m_seams.wordsImported();
    });
}

void AppInitializer::checkForUpdate()
{
    whenFinished(m_seams.checkForUpdate(), this, [this](QFuture<std::optional<UpdateCheckResult>> checked) {
        // A failed check, no value or a nullopt result shows nothing; a forced update wins over
        // the ordinary notice.
        if (futureFailure(checked) || checked.resultCount() == 0)
            return;
        const auto result = checked.result();
        if (!result)
            return;
        if (result->forceUpdate)
            emit forceUpdateRequired(*result);
        else if (result->hasUpdate)
            emit updateNotice(updateNoticeText(result->currentVersion));
    });
}

void AppInitializer::homeCreated(QObject *home)
{
    // Both captures are weak: resuming records activity only while this initializer and the home
    // screen still exist.
    m_seams.setOnAppResume([self = QPointer<AppInitializer>(this), home = QPointer<QObject>(home)] {
        if (self && home)
            self->m_seams.recordActivity();
    });
}

void AppInitializer::homeFirstFrame(QObject *home)
{
    // One line per start: the moment a learner first sees the home screen
    // (the start-time bench waits for it).
    qInfo().noquote() << "home: first frame shown";
    // The books' files are read and parsed while the learner looks at the
    // home screen, so that after the delay they only need writing.
    if (m_remainingDelayed && m_importer)
        m_importer->readRemainingAhead();
    // If the home screen is gone once the stats load, nothing more runs; otherwise the burger is
    // refreshed, usage tracking and slang import start, and homeStepsStarted is emitted.
    whenFinished(m_seams.loadStudyStats(), this, [this, home = QPointer<QObject>(home)](QFuture<int> loaded) {
        if (const auto failure = futureFailure(loaded)) {
            qWarning().noquote() << "home: loading the study statistics failed:" << failureText(failure);
            return;
        }
        if (!home)
            return;
        m_seams.refreshBurger(loaded.result());
        m_seams.startUsageTracker(home);
        m_seams.importSlang();
        emit homeStepsStarted();
    });
}
