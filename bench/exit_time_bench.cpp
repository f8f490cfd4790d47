// How long the real executable takes to end once its window is closed: the
// window manager's close (WM_DELETE_WINDOW) in a virtual X display, timed to
// the process's end. Each round starts the app on a fresh profile, waits for
// the home screen's first frame, waits a little more (so the close meets the
// start-up work: the remaining books' import, the search index work, the
// slang import) and closes the window. With hostile files, the local data
// folder holds a pipe, a link to /dev/zero and a 90 MB file in the places of
// three shows' slang files.
//
// KORVANE_BENCH_ROUNDS rounds per case (5 by default); the profile is a copy
// of KORVANE_BENCH_STORE when set (a later start), else empty (a first start,
// which imports the quick-start books before the home screen). Needs Xvfb.
// A round whose app ends with a status other than 0 or by a signal is no
// clean exit, however fast: the bench then fails (status 1).

#include "AppProcess.h"
#include "BenchHelp.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int goalMs = 1000;

struct Case
{
    const char *name;
    bool hostile;
    int closeAfterMs;
};

const Case kCases[] = {
    {"plain, closed 0.5 s after home", false, 500},
    {"plain, closed 3.5 s after home", false, 3500},
    {"hostile files, closed 0.5 s after home", true, 500},
    {"hostile files, closed 3.5 s after home", true, 3500},
};

// A virtual display of its own, so the bench neither needs nor disturbs one.
class VirtualDisplay
{
public:
    bool start()
    {
        for (int number = 140 + int(::getpid() % 50); number < 240; ++number) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
                || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            m_name = QStringLiteral(":%1").arg(number);
            m_server.start(QStringLiteral("Xvfb"),
                           {m_name, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24"),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_server.waitForStarted())
                return false;
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 10000) {
                if (Display *display = XOpenDisplay(m_name.toLatin1().constData())) {
                    m_display = display;
                    return true;
                }
                QThread::msleep(50);
            }
            m_server.kill();
            m_server.waitForFinished();
        }
        return false;
    }
    ~VirtualDisplay()
    {
        if (m_display)
            XCloseDisplay(m_display);
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
            m_server.waitForFinished();
        }
    }

    QString name() const { return m_name; }

    // Sends the window manager's close to every mapped top-level window of
    // `pid`; how many got it.
    int closeWindowsOf(qint64 pid)
    {
        const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        const Atom protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
        const Atom deleteWindow = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            return 0;
        int sent = 0;
        for (unsigned int i = 0; i < count; ++i) {
            const Window window = children[i];
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char *data = nullptr;
            if (XGetWindowProperty(m_display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                                   &data)
                    != Success
                || !data) {
                continue;
            }
            const bool ours = items == 1 && qint64(*reinterpret_cast<unsigned long *>(data)) == pid;
            XFree(data);
            if (!ours)
                continue;
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(deleteWindow);
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(m_display, window, False, NoEventMask, &event);
            ++sent;
        }
        if (children)
            XFree(children);
        XFlush(m_display);
        return sent;
    }

private:
    QProcess m_server;
    QString m_name;
    Display *m_display = nullptr;
};

// The three shows' slang files of the local data folder `root`: a pipe
// nobody writes to, a link to an endless device and a 90 MB file.
bool makeHostileFiles(const QString &root)
{
    const auto slangFile = [&root](const char *show) {
        const QString path = QDir(root).filePath(
            QStringLiteral("aword/word/%1/season01/episode01/slang_and_phrases.json").arg(QLatin1String(show)));
        QDir().mkpath(QFileInfo(path).absolutePath());
        return path;
    };
    const QString pipe = slangFile("pipe-show");
    if (::mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0)
        return false;
    if (!QFile::link(QStringLiteral("/dev/zero"), slangFile("zero-show")))
        return false;
    QFile big(slangFile("huge-show"));
    if (!big.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(1024 * 1024, ' ');
    for (int i = 0; i < 90; ++i)
        big.write(block);
    return big.error() == QFileDevice::NoError;
}

struct Round
{
    std::optional<qint64> exitMs;
    qint64 homeMs = 0;
    // Ended by a signal or with a status other than 0.
    bool unclean = false;
};

Round runRound(VirtualDisplay &display, const Case &c, const QString &store)
{
    Round round;
    QTemporaryDir work;
    const QString profile = QDir(work.path()).filePath(QStringLiteral("profile"));
    QDir().mkpath(profile);
    if (!store.isEmpty() && !AppProcess::copyStore(store, profile)) {
        std::fprintf(stderr, "could not copy the store %s\n", qPrintable(store));
        return round;
    }
    if (c.hostile) {
        const QString local = QDir(work.path()).filePath(QStringLiteral("local"));
        if (!makeHostileFiles(local)) {
            std::fprintf(stderr, "could not make the hostile files\n");
            return round;
        }
        QSettings preferences(QDir(profile).filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("local_data_dir"), local);
        preferences.sync();
    }

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display.name());
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    if (!AppProcess::start(app, profile))
        return round;
    QByteArray output;
    bool home = false;
    while (!home && clock.elapsed() < 120000 && app.state() == QProcess::Running) {
        app.waitForReadyRead(100);
        output += app.readAll();
        home = output.contains("home: first frame shown");
    }
    if (!home) {
        std::fprintf(stderr, "no home screen; the app said:\n%s\n", output.right(2000).constData());
        AppProcess::stop(app);
        return round;
    }
    round.homeMs = clock.elapsed();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < c.closeAfterMs) {
        app.waitForReadyRead(20);
        output += app.readAll();
    }

    QElapsedTimer closing;
    closing.start();
    if (display.closeWindowsOf(app.processId()) == 0) {
        std::fprintf(stderr, "no window to close\n");
        AppProcess::stop(app);
        return round;
    }
    // Reads on while waiting, so a full pipe never holds the app.
    while (app.state() != QProcess::NotRunning && closing.elapsed() < 60000) {
        app.waitForFinished(5);
        output += app.readAll();
    }
    if (app.state() != QProcess::NotRunning) {
        std::fprintf(stderr, "still running 60 s after the close; the app said:\n%s\n", output.right(2000).constData());
        app.kill();
        app.waitForFinished();
        return round;
    }
    const qint64 took = closing.elapsed();
    if (app.exitStatus() != QProcess::NormalExit || app.exitCode() != 0) {
        std::fprintf(stderr, "the app ended %s after the close; it said:\n%s\n",
                     app.exitStatus() != QProcess::NormalExit
                         ? "by a signal"
                         : qPrintable(QStringLiteral("with status %1").arg(app.exitCode())),
                     output.right(2000).constData());
        round.unclean = true;
        return round;
    }
    round.exitMs = took;
    return round;
}

} // namespace

int main(int argc, char *argv[])
{
    if (BenchHelp::answered(argc, argv, "exit_time_bench",
                            "the real executable in an Xvfb of its own: from the window manager's close to the "
                            "process's end, closed 0.5 s and 3.5 s after home, plain and with hostile files in the "
                            "local data folder; median and max over KORVANE_BENCH_ROUNDS (5) rounds",
                            "<= 1 s, and every exit clean"))
        return 0;
    QCoreApplication app(argc, argv);
    const int asked = qEnvironmentVariableIntValue("KORVANE_BENCH_ROUNDS");
    const int rounds = asked > 0 ? asked : 5;
    const QString store = qEnvironmentVariable("KORVANE_BENCH_STORE");
    VirtualDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    std::printf("exit_time_bench: %d rounds per case, %s; display %s\n", rounds,
                store.isEmpty() ? "first starts on empty profiles" : "later starts on copies of the store",
                qPrintable(display.name()));
    std::fflush(stdout);
    bool met = true;
    int unclean = 0;
    for (const Case &c : kCases) {
        std::vector<qint64> times;
        int failed = 0;
        for (int i = 0; i < rounds; ++i) {
            const Round round = runRound(display, c, store);
            if (round.exitMs)
                times.push_back(*round.exitMs);
            else
                ++failed;
            if (round.unclean)
                ++unclean;
            std::printf("  %s, round %d: home after %lld ms, exit %s\n", c.name, i + 1, round.homeMs,
                        round.exitMs
                            ? qPrintable(QStringLiteral("%1 ms after the close").arg(*round.exitMs))
                            : (round.unclean ? "unclean (a signal or a status other than 0)" : "not measured"));
            std::fflush(stdout);
        }
        if (times.empty()) {
            std::printf("%-44s no round measured\n", c.name);
            met = false;
            continue;
        }
        std::sort(times.begin(), times.end());
        const qint64 median = times[times.size() / 2];
        const qint64 worst = times.back();
        std::printf("%-44s close to exit: median %lld ms, max %lld ms over %zu rounds%s (goal <= %d ms)\n", c.name,
                    median, worst, times.size(), failed ? qPrintable(QStringLiteral(", %1 failed").arg(failed)) : "",
                    goalMs);
        met = met && failed == 0 && worst <= goalMs;
    }
    std::printf("goal %s\n", met ? "met" : "missed");
    if (unclean > 0) {
        std::printf("FAILED: %d rounds ended by a signal or with a status other than 0\n", unclean);
        return 1;
    }
    return 0;
}
