/*
 * Measures, from inside the running app, how long the interface thread keeps queued work and key
 * presses waiting. A poster thread started in the constructor wakes every postEvery, queues
 * callRan onto this object's thread, and every keyEvery posts a key into the search box once
 * lookForSearchBox has found it; eventFilter then times that key from its post to the box's next
 * paint. The threads share m_box and m_keyPostedNs as atomics and m_stop under m_mutex. Commands
 * arrive on standard input through readCommands, and stopPosting must join the thread before the
 * object goes away.
 */
#include "app/InterfaceProbe.h"

#include "providers/AppProvider.h"
#include "providers/ProviderRegistry.h"

#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <array>

namespace {

using namespace std::chrono_literals;

constexpr auto postEvery = 10ms;
constexpr auto keyEvery = 200ms;
// A stall shorter than this is not printed: a frame's worth.
constexpr auto reportedStall = 20ms;
// A key whose paint never came (the box cleared meanwhile) is given up.
constexpr auto keyGivenUp = 10s;

struct TypedKey
{
    Qt::Key key;
    const char *text;
};

// A word typed and rubbed out again: each key changes what the box shows.
constexpr std::array<TypedKey, 8> kKeys = {{{Qt::Key_W, "w"},
                                            {Qt::Key_O, "o"},
                                            {Qt::Key_R, "r"},
                                            {Qt::Key_D, "d"},
                                            {Qt::Key_Backspace, ""},
                                            {Qt::Key_Backspace, ""},
                                            {Qt::Key_Backspace, ""},
                                            {Qt::Key_Backspace, ""}}};

// Steady-clock time as plain nanoseconds, so it fits in the atomic m_keyPostedNs and compares with
// it on one epoch.
qint64 nanos(std::chrono::steady_clock::time_point at)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

} // namespace

bool InterfaceProbe::wanted()
{
    // Only the exact value "1" turns the probe on.
    return qEnvironmentVariable("KORVANE_INTERFACE_PROBE") == QLatin1String("1");
}

InterfaceProbe::InterfaceProbe(QWidget *root, QObject *parent)
    : QObject(parent)
    , m_root(root)
    , m_lookForBox(new QTimer(this))
    , m_commands(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    // Polls until a visible search box exists; lookForSearchBox stops the timer once it finds one.
    m_lookForBox->setInterval(100);
    connect(m_lookForBox, &QTimer::timeout, this, &InterfaceProbe::lookForSearchBox);
    m_lookForBox->start();
    connect(m_commands, &QSocketNotifier::activated, this, &InterfaceProbe::readCommands);
    m_poster = std::thread([this] { run(); });
}

InterfaceProbe::~InterfaceProbe()
{
    // The poster thread uses this object, so it is joined before any member is destroyed.
    stopPosting();
}

void InterfaceProbe::run()
{
    auto next = Clock::now() + postEvery;
    auto nextKey = next + keyEvery;
    int keyIndex = 0;
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        // The predicate makes stopPosting's notify end the wait at once, not at the next tick.
        if (m_wake.wait_until(lock, next, [this] { return m_stop; }))
            break;
        const Clock::time_point posted = Clock::now();
        QMetaObject::invokeMethod(
            this, [this, posted] { callRan(posted); }, Qt::QueuedConnection);
        // A late wake does not bring on catch-up posts: with next at 100 ms and a post at 130 ms,
        // the next is due at 135 ms, not 110.
        next = std::max(next + postEvery, posted + postEvery / 2);
        if (posted < nextKey)
            continue;
        nextKey = posted + keyEvery;
        QLineEdit *box = m_box.load();
        const qint64 waiting = m_keyPostedNs.load();
        if (!box)
            continue;
        // While a key still waits for its paint, no new key is sent, for up to keyGivenUp; after
        // that it is dropped and replaced.
        if (waiting != 0 && nanos(posted) - waiting < std::chrono::nanoseconds(keyGivenUp).count())
            continue;
        if (waiting != 0)
            std::fprintf(stderr, "probe: a key got no paint\n");
        // The index wraps, so after the eighth key "word" is typed again.
        const TypedKey &typed = kKeys[size_t(keyIndex++) % kKeys.size()];
        // Stamped before posting, so eventFilter, which ignores events while the stamp is 0, never
        // misses a key that arrives quickly.
        m_keyPostedNs = nanos(Clock::now());
        QCoreApplication::postEvent(
            box, new QKeyEvent(QEvent::KeyPress, typed.key, Qt::NoModifier, QString::fromLatin1(typed.text)));
    }
}

void InterfaceProbe::stopPosting()
{
    {
        const std::lock_guard lock(m_mutex);
        // Set under the mutex so the waiting thread cannot check the predicate between this write
        // and the notify.
        m_stop = true;
    }
    m_wake.notify_all();
    // The joinable check lets "quiet" and then the destructor both call this.
    if (m_poster.joinable())
        m_poster.join();
}

void InterfaceProbe::callRan(Clock::time_point posted)
{
    const Clock::time_point now = Clock::now();
    // The calls queued behind a stall run one after another once it ends;
    // only the first of them tells the stall's length.
    if (now - posted < reportedStall || posted < m_lastStallEnd)
        return;
    // For example, a call posted at 0 that runs at 50 ms prints 50 ms; the calls posted at 10 to
    // 40 ms run just after it but were posted before 50 ms, so they are skipped.
    m_lastStallEnd = now;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - posted).count();
    qInfo().noquote() << QStringLiteral("probe: stall %1 ms").arg(ms);
}

void InterfaceProbe::lookForSearchBox()
{
    if (!m_root)
        return;
    for (QLineEdit *edit : m_root->findChildren<QLineEdit *>(QStringLiteral("searchEdit"))) {
        if (!edit->isVisible())
            continue;
        edit->installEventFilter(this);
        // The posting thread stops sending keys to a box that is gone.
        connect(edit, &QObject::destroyed, this, [this] { m_box = nullptr; });
        m_box = edit;
        m_lookForBox->stop();
        qInfo().noquote() << "probe: search box found";
        return;
    }
}

bool InterfaceProbe::eventFilter(QObject *watched, QEvent *event)
{
    // Nothing is timed unless a key is waiting.
    if (watched != m_box.load() || m_keyPostedNs.load() == 0)
        return false;
    if (event->type() == QEvent::KeyPress) {
        // The paint counts only after the key has arrived, so a paint already queued before it is
        // not taken for the key's.
        m_keyArrived = true;
    } else if (event->type() == QEvent::Paint && m_keyArrived) {
        m_keyArrived = false;
        // Clearing the stamp lets the poster send the next key.
        const qint64 waited = nanos(Clock::now()) - m_keyPostedNs.exchange(0);
        qInfo().noquote() << QStringLiteral("probe: key %1 ms").arg(double(waited) / 1e6, 0, 'f', 1);
    }
    return false;
}

void InterfaceProbe::readCommands()
{
    char buffer[256];
    // One read may hold part of a line or several lines; they gather in m_commandText.
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
        // The other end closed: nothing more to read, and a notifier left on
        // would fire for ever.
        m_commands->setEnabled(false);
        return;
    }
    m_commandText.append(buffer, got);
    qsizetype end = 0;
    // Each whole line is handled and removed; a trailing partial line waits for the next read.
    while ((end = m_commandText.indexOf('\n')) >= 0) {
        const QByteArray line = m_commandText.left(end).trimmed();
        m_commandText.remove(0, end + 1);
        if (line == "quiet") {
            stopPosting();
            m_lookForBox->stop();
            if (QLineEdit *box = m_box.exchange(nullptr))
                box->removeEventFilter(this);
            qInfo().noquote() << "probe: quiet";
        } else if (line.startsWith("tab ") && ProviderRegistry::isInstalled()) {
            // A tab that is not a number reads as 0.
            const int tab = line.mid(4).toInt();
            ProviderRegistry::instance().appProvider().setCurrentTabIndex(tab);
            qInfo().noquote() << QStringLiteral("probe: tab %1").arg(tab);
        }
    }
}
