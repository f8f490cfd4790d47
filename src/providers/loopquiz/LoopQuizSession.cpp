#include "providers/loopquiz/LoopQuizSession.h"

#include "core/Clock.h"
#include "providers/WordProvider.h"
#include "providers/loopquiz/LoopWords.h"
#include "utils/FutureWatch.h"
#include "utils/StepScheduler.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

int LoopQuizSession::retryDelayMs(int failures)
{
    // A quarter of a second after the first failure, doubled at each one up to eight seconds.
    return 250 << std::clamp(failures - 1, 0, 5);
}

QString LoopQuizSession::cardErrorText(const QString &cause)
{
    // A database failure carries its statement after the driver's text: the
    // console line keeps it, the learner gets the text alone.
    static const QRegularExpression statement(
        QStringLiteral(": (?:SELECT|INSERT|UPDATE|DELETE|WITH|REPLACE|PRAGMA)\\b"));
    QString shown = cause;
    if (const qsizetype at = shown.indexOf(statement); at > 0)
        shown.truncate(at);
    shown = shown.trimmed();
    constexpr qsizetype longest = 160;
    if (shown.size() > longest)
        shown = shown.left(longest - 1) + u'…';
    return QStringLiteral("读取单词失败：") + shown;
}

LoopQuizSession::LoopQuizSession(LoopSource source, WordProvider &words, ReviewProvider &reviews,
                                 QRandomGenerator &random, StepScheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_words(words)
    , m_reviews(reviews)
    , m_random(random)
    , m_scheduler(scheduler)
{
}

void LoopQuizSession::setAutoMark(bool on)
{
    if (m_autoMark == on)
        return;
    m_autoMark = on;
    emit changed();
}

void LoopQuizSession::load()
{
    m_loading = true;
    m_cardsInFlight.reset();
    m_cardFailures = 0;
    m_cardError.reset();
    ++m_retryWait;
    const int serial = ++m_loadSerial;
    emit changed();
    // Only the ids of the list: it may hold every word of the store. The
    // cards are read as the pass reaches them.
    whenFinished(LoopWords::fetchIds(m_source, m_words, m_reviews), this, [this, serial](QFuture<QList<qint64>> done) {
        if (serial != m_loadSerial)
            return;
        QList<qint64> ids;
        if (const auto failure = futureFailure(done))
            qWarning().noquote() << "Loading the loop quiz words failed:" << failureText(failure);
        else
            ids = done.takeResult();
        m_pass.start(std::move(ids), m_random, Clock::current().now());
        if (m_pass.total() == 0) {
            m_loading = false;
            emit changed();
            return;
        }
        // Still loading until the first word's card comes.
        fetchCards();
    });
}

bool LoopQuizSession::switchSource(LoopSource source)
{
    if (source == m_source || m_loading)
        return false;
    m_source = source;
    load();
    return true;
}

void LoopQuizSession::fetchCards()
{
    // Once the reads gave up, only retryCards() starts them again.
    if (m_cardError)
        return;
    const std::optional<LoopPass::CardRequest> request = m_pass.cardRequest();
    if (!request)
        return;
    if (m_cardsInFlight && m_cardsInFlight->generation == request->generation)
        return;
    m_cardsInFlight = request;
    const int serial = m_loadSerial;
    whenFinished(LoopWords::cards(request->ids, m_words), this,
                 [this, serial, request = *request](QFuture<QList<Word>> done) {
                     // A newer load cleared the read and asks for its own cards.
                     if (serial != m_loadSerial)
                         return;
                     if (m_cardsInFlight && m_cardsInFlight->generation == request.generation)
                         m_cardsInFlight.reset();
                     if (const auto failure = futureFailure(done)) {
                         // A read that failed or was cancelled says nothing
                         // about the words: they stay in the pass.
                         cardsFailed(failureText(failure));
                         return;
                     }
                     m_cardFailures = 0;
                     const int remaining = m_pass.remaining();
                     // Words whose card did not come have no row any more.
                     if (m_pass.supplyCards(request, done.takeResult())) {
                         // A load shows its pass once the first card is in (or no word is left).
                         if (m_loading && !m_pass.awaitsCard())
                             m_loading = false;
                         emit changed();
                         // Words whose rows are gone ended a pass under way
                         // (a pass with a word known; one without any has no words left).
                         if (remaining > 0 && m_pass.remaining() == 0 && m_pass.total() > 0)
                             emit passEnded();
                     }
                     fetchCards();
                 });
}

void LoopQuizSession::cardsFailed(const QString &cause)
{
    ++m_cardFailures;
    if (m_cardFailures >= cardReadTries) {
        qWarning().noquote() << "Reading the loop quiz cards failed" << m_cardFailures
                             << "times in a row, giving up:" << cause;
        m_cardError = cardErrorText(cause);
        m_loading = false;
        emit changed();
        return;
    }
    qWarning().noquote() << "Reading the loop quiz cards failed, trying again:" << cause;
    const int wait = ++m_retryWait;
    m_scheduler.after(retryDelayMs(m_cardFailures), this, [this, wait] {
        if (wait == m_retryWait)
            fetchCards();
    });
}

void LoopQuizSession::retryCards()
{
    if (!m_cardError)
        return;
    m_cardError.reset();
    m_cardFailures = 0;
    ++m_retryWait;
    // The spinner shows while the head's card is read again.
    if (m_pass.awaitsCard())
        m_loading = true;
    emit changed();
    fetchCards();
}

bool LoopQuizSession::reveal()
{
    if (!m_pass.reveal())
        return false;
    emit changed();
    return true;
}

std::optional<Word> LoopQuizSession::rate(LoopRating rating)
{
    std::optional<Word> rated = m_pass.rate(rating);
    if (!rated)
        return std::nullopt;
    if (rating == LoopRating::known && m_autoMark)
        detachLogged(m_words.markAsRemembered(*rated), this, "Marking the word remembered failed:");
    fetchCards();
    emit changed();
    if (m_pass.remaining() == 0)
        emit passEnded();
    return rated;
}

void LoopQuizSession::holdClock()
{
    m_pass.holdClock(Clock::current().now());
}

void LoopQuizSession::releaseClock()
{
    m_pass.releaseClock(Clock::current().now());
}
