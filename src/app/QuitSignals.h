#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM (a desktop's logout, `kill`) and SIGINT (Ctrl+C in a terminal) end
// the app the way a window close does, so the learner's last writes land and
// every thread ends before the process does.
//
// A signal handler may not touch Qt: it only writes a byte into a socket pair
// (the self-pipe trick), and a QSocketNotifier on the other end runs `quit`
// on the interface thread. The handler also puts the default action back, so
// a second Ctrl+C ends a close that hangs the way it always did.
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    // Catches the two signals from now on; what arrives before a QuitSignals
    // listens waits in the socket pair. A signal the process was started to
    // ignore stays ignored. Once per process; false when the socket pair or
    // a handler could not be set up (the signals then keep their default
    // action).
    static bool install();

    // Runs `quit` for each signal caught, from the event loop.
    explicit QuitSignals(std::function<void()> quit, QObject *parent = nullptr);
    ~QuitSignals() override;

private:
    void onSignal();

    std::function<void()> m_quit;
    QSocketNotifier *m_notifier = nullptr;
};
