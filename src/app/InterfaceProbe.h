#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QLineEdit;
class QSocketNotifier;
class QTimer;

// How long the interface thread keeps the learner waiting, measured inside
// the real app for the benches (bench/interface_bench). Made only when
// KORVANE_INTERFACE_PROBE=1; the app without it has none of this.
//
// A thread of its own posts a call to the interface thread every 10 ms and
// prints each stall, the time from a post until its call ran, of 20 ms and
// more ("probe: stall N ms"). Once the study tab's search box exists, the
// same thread posts a key to it every 200 ms (a word typed and rubbed out
// again) and prints the time from each key until the box's next paint
// ("probe: key N ms"). Both come from outside the interface thread, so a
// busy interface delays them as it would the learner's own keys.
//
// Commands, one a line on the standard input: "quiet" stops the posts (for
// the idle wake-ups, which the posts would swamp); "tab N" shows the home
// screen's tab N. Each is answered with a line "probe: ..." once done.
class InterfaceProbe : public QObject
{
    Q_OBJECT
public:
    explicit InterfaceProbe(QWidget *root, QObject *parent = nullptr);
    ~InterfaceProbe() override;

    // Whether the environment asks for the probe.
    static bool wanted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Clock = std::chrono::steady_clock;

    void run();
    void stopPosting();
    void callRan(Clock::time_point posted);
    void lookForSearchBox();
    void readCommands();

    QPointer<QWidget> m_root;
    QTimer *m_lookForBox = nullptr;
    QSocketNotifier *m_commands = nullptr;
    QByteArray m_commandText;
    // The search box, once found; read by the posting thread.
    std::atomic<QLineEdit *> m_box{nullptr};
    // When the key waiting for its paint was posted (0: none waits), and
    // whether it has reached the box yet.
    std::atomic<qint64> m_keyPostedNs{0};
    bool m_keyArrived = false;
    int m_keyIndex = 0;
    // The end of the stall last printed: the calls posted before it ran
    // belong to that stall.
    Clock::time_point m_lastStallEnd{};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_poster;
};
