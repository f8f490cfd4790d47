#include "app/QuitSignals.h"

#include <QDebug>
#include <QSocketNotifier>

#include <utility>

#ifdef Q_OS_UNIX
#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [0] is written by the handler, [1] read by the notifier.
std::array<int, 2> s_pair{-1, -1};

extern "C" void onQuitSignal(int number)
{
    const int saved = errno;
    // Only async-signal-safe calls here.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(number, &fallback, nullptr);
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(s_pair[0], &byte, 1);
    errno = saved;
}

} // namespace

bool QuitSignals::install()
{
    if (s_pair[0] >= 0)
        return true;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        qWarning("quit signals: no socket pair; SIGTERM and SIGINT end the app at once");
        return false;
    }
    // The handler never blocks on a full pair; the reader never waits on an empty one.
    ::fcntl(pair[0], F_SETFL, ::fcntl(pair[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(pair[1], F_SETFL, ::fcntl(pair[1], F_GETFL) | O_NONBLOCK);
    s_pair = {pair[0], pair[1]};
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool all = true;
    for (const int number : {SIGTERM, SIGINT}) {
        // A signal the app was started to ignore (SIGINT for a job a script
        // runs in the background) stays ignored.
        struct sigaction inherited = {};
        if (sigaction(number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        all = sigaction(number, &action, nullptr) == 0 && all;
    }
    if (!all)
        qWarning("quit signals: a handler could not be installed");
    return all;
}

#else
// Elsewhere the signals keep their default action.
bool QuitSignals::install()
{
    return false;
}
#endif

QuitSignals::QuitSignals(std::function<void()> quit, QObject *parent)
    : QObject(parent)
    , m_quit(std::move(quit))
{
#ifdef Q_OS_UNIX
    if (s_pair[1] < 0)
        return;
    m_notifier = new QSocketNotifier(s_pair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::onSignal);
#endif
}

QuitSignals::~QuitSignals() = default;

void QuitSignals::onSignal()
{
#ifdef Q_OS_UNIX
    char bytes[16];
    bool caught = false;
    for (;;) {
        const ssize_t got = ::read(s_pair[1], bytes, sizeof bytes);
        if (got > 0) {
            caught = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
    if (!caught)
        return;
#endif
    qInfo("quit signals: ending the app as a window close does");
    if (m_quit)
        m_quit();
}
