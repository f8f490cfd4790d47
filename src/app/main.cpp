#include "app/InterfaceProbe.h"
#include "app/QuitSignals.h"
#include "core/AppPaths.h"
#include "core/LocalZone.h"
#include "core/MemoryRelease.h"
#include "core/Preferences.h"
#include "core/QtTranslations.h"
#include "core/SecretStore.h"
#include "core/StartupOptions.h"
#include "core/WorkPool.h"
#include "data/Database.h"
#include "data/WordSearchReads.h"
#include "pages/RootView.h"
#include "providers/ProviderRegistry.h"
#include "services/ApiConfig.h"
#include "services/HttpClient.h"
#include "services/MediaNotices.h"
#include "services/SyncScheduler.h"
#include "services/SyncService.h"
#include "services/TtsService.h"
#include "services/UsageTracker.h"
#include "utils/FutureWatch.h"
#include "widgets/AppIcon.h"
#include "widgets/ButtonKeys.h"
#include "widgets/FocusMarks.h"
#include "widgets/RestReminder.h"
#include "widgets/WindowController.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLocale>
#include <QScreen>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
QtMessageHandler s_defaultHandler = nullptr;

// Everything Qt reports (a failed paint, a bad connection, a style warning)
// goes to the console and the app goes on; only a fatal message ends it.
void printMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && s_defaultHandler) {
        s_defaultHandler(type, context, message);
        return;
    }
    const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
}

// Waits (with the event loop running) for the saved secrets, at most a few
// seconds: a keychain that does not answer leaves the app signed out.
void loadSecrets()
{
    QFuture<void> loaded = SecretStore::instance().load(Preferences::instance());
    if (loaded.isFinished())
        return;
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    watcher.setFuture(loaded);
    if (!loaded.isFinished())
        loop.exec();
    if (!loaded.isFinished())
        qWarning("start-up: the keychain did not answer; continuing signed out");
}

// Finishes here what the threads finished for this thread after its event
// loop ended (a database job's result, a pool job's): dropped unrun at the
// application's teardown, such a promise would cancel its future there and
// run its continuations on a future without a result, which Qt 6.4's failure
// handlers do not survive. A continuation may queue more; a few rounds
// settle them.
void settleFinishedWork()
{
    for (int round = 0; round < 5; ++round) {
        WorkPool::instance().waitForDone();
        QCoreApplication::sendPostedEvents();
    }
}

// Prints what the command line asked for (help, version or a usage error)
// and gives the exit code.
int printAndExit(const StartupOptions &options)
{
    std::FILE *stream = options.exitCode == 0 ? stdout : stderr;
    std::fputs(options.message.toLocal8Bit().constData(), stream);
    std::fflush(stream);
    return options.exitCode;
}
} // namespace

int main(int argc, char *argv[])
{
    // --help, --version and a mistyped option answer before any toolkit
    // object exists, so they work without a display or a platform plugin.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        const StartupOptions early = StartupOptions::parse(StartupOptions::withoutToolkitOptions(arguments));
        if (early.action == StartupOptions::Action::PrintAndExit)
            return printAndExit(early);
    }
    // Before any thread starts: the import's workers would otherwise keep an
    // arena each at its peak.
    MemoryRelease::limitArenas();
    // Before any time is worked out: local dates then skip a look at the
    // zone file each.
    LocalZone::pinSystemZone();
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("岚序单词"));
    AppIcon::install();
    // Focus marks follow the keyboard from the first key press on.
    FocusMarks::install();
    // Return and Enter press a focused button on every page.
    ButtonKeys::install();
    // The tracker lives below the widgets; its reminder is a dialog.
    UsageTracker::instance().setReminder(&showRestReminder);
    // Qt's own texts and formats (standard buttons, the file picker, its
    // dates) speak the interface's language; the numbers the pages write
    // themselves do not go through the locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    QtTranslations::installChinese(&app);
    s_defaultHandler = qInstallMessageHandler(printMessage);
    // SIGTERM and SIGINT from here on wait for the window, then close it.
    QuitSignals::install();

    // Read after QApplication has taken out its own options (-platform, -style ...).
    // A command line that asks to exit, or has a typo, ends here before any
    // preference, database or folder is opened.
    const StartupOptions options = StartupOptions::parse(QCoreApplication::arguments());
    if (options.action == StartupOptions::Action::PrintAndExit)
        return printAndExit(options);
    // "--profile <dir>" keeps everything in <dir>, so a first start can be reproduced.
    options.apply();
    // The script tests' fake backend, only ever on this machine.
    if (qEnvironmentVariableIsSet("KORVANE_LOOPBACK_BACKEND"))
        ApiConfig::useLoopbackBackend(qEnvironmentVariable("KORVANE_LOOPBACK_BACKEND"));
    Preferences::open(AppPaths::appSupportFile(QStringLiteral("preferences.ini")));
    loadSecrets();

    WindowController &windowController = WindowController::instance();
    if (const auto failure = futureFailure(windowController.init()))
        qWarning().noquote() << "start-up: no window control:" << failureText(failure);

    try {
        TtsService::instance().init();
    } catch (const std::exception &error) {
        qWarning().noquote() << "start-up: pronunciation unavailable:" << error.what();
    }

    int result = 0;
    {
        RootView root(StartupSeams::real());
        windowController.attach(&root);
        root.setMinimumSize(720, 520);
        // A comfortable size, centred on the screen the window opens on.
        QRect frame(0, 0, 1100, 720);
        if (const QScreen *screen = root.screen()) {
            const QRect available = screen->availableGeometry();
            frame.setSize(frame.size().boundedTo(available.size()));
            frame.moveCenter(available.center());
        }
        root.setGeometry(frame);
        root.show();
        // For the benches only: gone before the window it watches.
        std::unique_ptr<InterfaceProbe> probe;
        if (InterfaceProbe::wanted())
            probe = std::make_unique<InterfaceProbe>(&root);
        // As the window's close, but not to be refused: a logout does not
        // wait for the learner to read a notice.
        QuitSignals quitSignals([&root] {
            root.close();
            QCoreApplication::exit(0);
        });
        result = app.exec();
        probe.reset();
        // The window is gone: an index rebuild or an import still running
        // stops now (its transaction rolls back; the next start does it
        // again), so the exit waits only for the learner's own writes.
        Database::abandonLongWork();
    }
    // The network ends while the application object is up: Qt's access
    // manager, its HTTP thread and TLS state, and the sync's timers would
    // otherwise go after it, without their TLS backend and event loop.
    SyncScheduler::instance().stop();
    SyncService::instance().cancelPendingUpload();
    HttpClient::endAll();
    ProviderRegistry::uninstall();
    // No thread of the app outlives main: the statics its work reads (tables,
    // SQL texts, caches) go once main returns. The database threads run what
    // is queued (a read stops at once, a learner's write lands) and end; the
    // work pool's jobs check the abandon flag and end with the application
    // object below.
    WordSearchReads::end();
    Database::endWorkers();
    MediaNotices::instance().waitForCheck();
    // The system speech thread ends once its engine has let go; an engine
    // stuck in the platform's speech service is given a moment, no more.
    TtsService::endInstance();
    QDeadlineTimer speechDeadline(500);
    while (SpeechEngineThread::runningThreads() > 0 && !speechDeadline.hasExpired())
        QThread::msleep(10);
    const bool speechStuck = SpeechEngineThread::runningThreads() > 0;
    settleFinishedWork();
    // The settings' last write runs while the toolkit is still up; left to
    // the end of the process it would meet Qt's file machinery already gone.
    Preferences::close();
    if (speechStuck) {
        // Everything is written; the statics that thread may still read must
        // not go from under it, so the process ends here without them.
        qWarning("tts: the system speech thread did not end; ending the process without it");
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(result);
    }
    return result;
}
