#include "services/SpeechEngine.h"

#include <QDebug>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>
#include <utility>
#include <vector>

namespace {
std::atomic<int> s_runningThreads{0};
} // namespace

// The engine thread. It makes the engine, runs the jobs posted to it and
// destroys the engine again, all on itself. It is never waited for: the UI
// side only posts to it and hears from it through queued signals. It lives
// (as an object on the UI thread) until its thread has ended, then deletes
// itself, so it can outlive the handle that started it.
class SpeechEngineRunner final : public QThread
{
    Q_OBJECT
public:
    using Job = std::function<void(SpeechEngine &engine)>;

    explicit SpeechEngineRunner(SpeechEngineThread::Factory factory)
        : m_factory(std::move(factory))
    {
        connect(this, &QThread::finished, this, &QObject::deleteLater);
    }

    // Queues `job` on the engine thread; dropped when there is no engine
    // (not made yet, or being destroyed) or the handle has gone.
    void post(Job job)
    {
        QMutexLocker lock(&m_mutex);
        if (!m_engine)
            return;
        SpeechEngine *engine = m_engine;
        QMetaObject::invokeMethod(
            engine,
            [this, engine, job = std::move(job)] {
                if (m_abandoned)
                    return;
                m_busy = true;
                job(*engine);
                m_busy = false;
            },
            Qt::QueuedConnection);
    }

    // Called by the handle as it goes: the thread ends on its own once the
    // engine lets go of it.
    void abandon()
    {
        m_abandoned = true;
        quit();
    }

    // Inside the platform engine right now (making it, a job, or destroying it).
    bool isBusy() const { return m_busy; }

    void answer(quint64 id, const QString &error) { emit answered(id, error); }

signals:
    void ready();
    void unavailable(const QString &error);
    void answered(quint64 id, const QString &error);
    void engineFinished();
    void engineFailed(const QString &message);

protected:
    void run() override
    {
        std::unique_ptr<SpeechEngine> engine;
        QString error;
        m_busy = true;
        try {
            engine = m_factory();
        } catch (const std::exception &failure) {
            error = QString::fromLocal8Bit(failure.what());
        }
        m_busy = false;
        if (!engine) {
            emit unavailable(error.isEmpty() ? QStringLiteral("no system speech engine") : error);
            --s_runningThreads;
            return;
        }
        connect(engine.get(), &SpeechEngine::finished, engine.get(), [this] { emit engineFinished(); });
        connect(engine.get(), &SpeechEngine::failed, engine.get(),
                [this](const QString &message) { emit engineFailed(message); });
        {
            QMutexLocker lock(&m_mutex);
            m_engine = engine.get();
        }
        emit ready();
        // A quit() that came while the engine was being made ends this at once.
        exec();
        {
            QMutexLocker lock(&m_mutex);
            m_engine = nullptr;
        }
        m_busy = true;
        engine.reset();
        m_busy = false;
        --s_runningThreads;
    }

private:
    const SpeechEngineThread::Factory m_factory;
    QMutex m_mutex;
    SpeechEngine *m_engine = nullptr;
    std::atomic<bool> m_abandoned{false};
    std::atomic<bool> m_busy{false};
};

struct SpeechEngineThread::Request
{
    QString languageTag;
    QString text;
    QPointer<QObject> context;
    Answer answer;
    bool handed = false;
    // Set when the text is dropped, so an engine that gets to it late skips it.
    std::shared_ptr<std::atomic<bool>> dropped = std::make_shared<std::atomic<bool>>(false);
};

SpeechEngineThread::SpeechEngineThread(Factory factory, const Deadlines &deadlines, QObject *parent)
    : QObject(parent)
    , m_factory(std::move(factory))
    , m_deadlines(deadlines)
{
}

SpeechEngineThread::~SpeechEngineThread()
{
    if (!m_runner)
        return;
    for (const auto &[id, request] : m_requests)
        *request->dropped = true;
    if (m_runner->isBusy())
        qWarning("tts: leaving the system speech thread behind; its engine is busy");
    m_runner->abandon();
}

int SpeechEngineThread::runningThreads()
{
    return s_runningThreads;
}

void SpeechEngineThread::ensureStarted()
{
    if (m_state != State::Idle)
        return;
    m_state = State::Starting;
    m_runner = new SpeechEngineRunner(m_factory);
    connect(m_runner, &SpeechEngineRunner::ready, this, &SpeechEngineThread::onReady);
    connect(m_runner, &SpeechEngineRunner::unavailable, this, &SpeechEngineThread::onUnavailable);
    connect(m_runner, &SpeechEngineRunner::answered, this, &SpeechEngineThread::onAnswered);
    connect(m_runner, &SpeechEngineRunner::engineFinished, this, &SpeechEngineThread::finished);
    connect(m_runner, &SpeechEngineRunner::engineFailed, this, &SpeechEngineThread::failed);
    ++s_runningThreads;
    m_runner->start();
    QTimer::singleShot(m_deadlines.startup, this, &SpeechEngineThread::onStartupDeadline);
}

void SpeechEngineThread::setRate(double rate)
{
    m_rate = rate;
    postSetting(rate, &SpeechEngine::setRate);
}

void SpeechEngineThread::setVolume(double volume)
{
    m_volume = volume;
    postSetting(volume, &SpeechEngine::setVolume);
}

void SpeechEngineThread::setPitch(double pitch)
{
    m_pitch = pitch;
    postSetting(pitch, &SpeechEngine::setPitch);
}

// Settings made before the engine is up are applied when it comes up; they
// do not start it: the first text does.
void SpeechEngineThread::postSetting(double value, void (SpeechEngine::*set)(double))
{
    if (m_state == State::Up)
        post([value, set](SpeechEngine &engine) { (engine.*set)(value); });
}

void SpeechEngineThread::speak(const QString &languageTag, const QString &text, QObject *context, const Answer &answer)
{
    ensureStarted();
    const quint64 id = ++m_nextId;
    auto request = std::make_shared<Request>();
    request->languageTag = languageTag;
    request->text = text;
    request->context = context;
    request->answer = answer;
    m_requests.emplace(id, request);
    switch (m_state) {
    case State::Up:
        hand(id);
        break;
    case State::Idle:
    case State::Starting:
        // Handed over when the engine is up, dropped at the start-up deadline.
        break;
    case State::Late:
    case State::Unavailable:
        // Answered later, as promised; a late engine may come up meanwhile and take it.
        QTimer::singleShot(0, this, [this, id] {
            if (m_state == State::Late)
                drop(id, QStringLiteral("system speech has not started"));
            else if (m_state == State::Unavailable)
                drop(id, m_unavailable);
        });
        break;
    }
}

void SpeechEngineThread::stop()
{
    // An engine never asked for anything has nothing to stop.
    if (m_state == State::Idle)
        return;
    if (m_state == State::Up) {
        post([](SpeechEngine &engine) { engine.stop(); });
        return;
    }
    m_stopWhenUp = true;
    std::vector<quint64> withdrawn;
    for (const auto &[id, request] : m_requests) {
        if (!request->handed)
            withdrawn.push_back(id);
    }
    for (const quint64 id : withdrawn) {
        *m_requests.at(id)->dropped = true;
        settle(id, {});
    }
}

void SpeechEngineThread::post(const std::function<void(SpeechEngine &engine)> &job)
{
    if (m_runner)
        m_runner->post(job);
}

void SpeechEngineThread::hand(quint64 id)
{
    const auto found = m_requests.find(id);
    if (found == m_requests.end() || !m_runner)
        return;
    const std::shared_ptr<Request> request = found->second;
    request->handed = true;
    SpeechEngineRunner *runner = m_runner;
    // The runner outlives every job it runs, so the job may call it.
    runner->post([runner, id, request](SpeechEngine &engine) {
        if (*request->dropped)
            return;
        QString error;
        if (!engine.setLanguage(request->languageTag) || !engine.speak(request->text)) {
            error = engine.errorString();
            if (error.isEmpty())
                error = QStringLiteral("system speech failed");
        }
        runner->answer(id, error);
    });
    QTimer::singleShot(m_deadlines.answer, this, [this, id] {
        drop(id, QStringLiteral("system speech did not take the text within %1 ms").arg(m_deadlines.answer.count()));
    });
}

void SpeechEngineThread::onReady()
{
    if (m_state == State::Late)
        qInfo("tts: system speech has started after all");
    m_state = State::Up;
    if (m_rate)
        postSetting(*m_rate, &SpeechEngine::setRate);
    if (m_volume)
        postSetting(*m_volume, &SpeechEngine::setVolume);
    if (m_pitch)
        postSetting(*m_pitch, &SpeechEngine::setPitch);
    if (std::exchange(m_stopWhenUp, false))
        post([](SpeechEngine &engine) { engine.stop(); });
    std::vector<quint64> waiting;
    for (const auto &[id, request] : m_requests)
        waiting.push_back(id);
    for (const quint64 id : waiting)
        hand(id);
}

void SpeechEngineThread::onUnavailable(const QString &error)
{
    m_state = State::Unavailable;
    m_unavailable = error;
    qWarning().noquote() << QStringLiteral("tts: no system speech: %1").arg(error);
    while (!m_requests.empty())
        drop(m_requests.begin()->first, error);
}

void SpeechEngineThread::onStartupDeadline()
{
    if (m_state != State::Starting)
        return;
    m_state = State::Late;
    qWarning().noquote() << QStringLiteral(
                                "tts: system speech did not start within %1 ms; its texts are dropped until it does")
                                .arg(m_deadlines.startup.count());
    while (!m_requests.empty())
        drop(m_requests.begin()->first, QStringLiteral("system speech did not start in time"));
}

void SpeechEngineThread::onAnswered(quint64 id, const QString &error)
{
    settle(id, error);
}

void SpeechEngineThread::drop(quint64 id, const QString &reason)
{
    const auto found = m_requests.find(id);
    if (found == m_requests.end())
        return;
    *found->second->dropped = true;
    qWarning().noquote()
        << QStringLiteral("tts: dropped \"%1\" (%2): %3").arg(found->second->text, found->second->languageTag, reason);
    settle(id, reason);
}

void SpeechEngineThread::settle(quint64 id, const QString &error)
{
    const auto found = m_requests.find(id);
    if (found == m_requests.end())
        return;
    const std::shared_ptr<Request> request = found->second;
    m_requests.erase(found);
    if (request->context)
        request->answer(error);
}

#include "SpeechEngine.moc"
