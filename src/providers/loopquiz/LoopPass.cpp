/*
 * Runs one recall pass as a queue of ids whose head is the word shown, with a card cache kept to
 * the front of the queue. start() shuffles, resets the counters and bumps a generation number.
 * cardRequest() and supplyCards() fill the cache and drop words whose cards never came, and the
 * generation check makes supplyCards() ignore an answer meant for an earlier pass. rate() puts the
 * head back in the queue or retires it, then trimCards() drops cards that fell out of the window.
 * holdClock() and releaseClock() move the start time forward by the time held, and
 * LoopSummary::of() turns the counters into the end-of-pass numbers.
 */
#include "providers/loopquiz/LoopPass.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

// Fisher–Yates: every order equally likely.
void shuffleIds(QList<qint64> &ids, QRandomGenerator &random)
{
    for (qsizetype i = ids.size() - 1; i > 0; --i) {
        // bounded(i + 1) gives j in 0..i, so position i may keep its own element; drawing from
        // 0..i-1 instead would bias the orders.
        const auto j = qsizetype(random.bounded(quint64(i) + 1));
        if (j != i)
            ids.swapItemsAt(i, j);
    }
}

} // namespace

void LoopPass::start(QList<qint64> ids, QRandomGenerator &random, const QDateTime &startedAt)
{
    shuffleIds(ids, random);
    m_queue = std::move(ids);
    // A new pass: cards read for the last one are no longer wanted.
    m_cards = QHash<qint64, Word>();
    // Bumping the generation makes supplyCards() reject any request still in flight from the
    // previous pass.
    ++m_generation;
    m_total = int(m_queue.size());
    m_known = 0;
    m_attempts = 0;
    m_revealed = false;
    m_startedAt = startedAt;
    // A clock held across a new start stays held but restarts at the new start, so releaseClock()
    // adds only the time held since then.
    if (m_heldAt)
        m_heldAt = startedAt;
}

void LoopPass::holdClock(const QDateTime &now)
{
    if (!m_heldAt)
        m_heldAt = now;
}

void LoopPass::releaseClock(const QDateTime &now)
{
    if (!m_heldAt)
        return;
    // Clamped to zero so a clock that steps backwards cannot pull the start earlier.
    const qint64 heldMs = std::max<qint64>(0, m_heldAt->msecsTo(now));
    m_heldAt.reset();
    // With no start set yet, the start stays unset.
    if (m_startedAt.isValid())
        m_startedAt = m_startedAt.addMSecs(heldMs);
}

void LoopPass::start(const QList<Word> &words, QRandomGenerator &random, const QDateTime &startedAt)
{
    QList<qint64> ids;
    ids.reserve(words.size());
    for (const Word &word : words) {
        if (word.id)
            ids.append(*word.id);
    }
    start(std::move(ids), random, startedAt);
    // Only words among the first cardWindow of the shuffled queue keep their cards: with 100
    // words, 32 cards are held and the other 68 are read later on request.
    const QSet<qint64> wanted(m_queue.cbegin(), m_queue.cbegin() + std::min<qsizetype>(cardWindow, m_queue.size()));
    for (const Word &word : words) {
        if (word.id && wanted.contains(*word.id))
            m_cards.insert(*word.id, word);
    }
}

std::optional<LoopPass::CardRequest> LoopPass::cardRequest() const
{
    // With fewer than readAhead words queued, every queued word is checked.
    const qsizetype near = std::min<qsizetype>(readAhead, m_queue.size());
    const bool lacking = std::any_of(m_queue.cbegin(), m_queue.cbegin() + near,
                                     [this](qint64 id) { return !m_cards.contains(id); });
    if (!lacking)
        return std::nullopt;
    CardRequest request{m_generation, {}};
    const qsizetype end = std::min<qsizetype>(cardWindow, m_queue.size());
    for (qsizetype i = 0; i < end; ++i) {
        const qint64 id = m_queue.at(i);
        // The second check keeps an id that stands twice in the window from being asked for twice.
        if (!m_cards.contains(id) && !request.ids.contains(id))
            request.ids.append(id);
    }
    return request;
}

bool LoopPass::supplyCards(const CardRequest &request, const QList<Word> &cards)
{
    if (request.generation != m_generation)
        return false;
    QSet<qint64> came;
    for (const Word &word : cards) {
        // Cards for ids the request did not name are ignored.
        if (word.id && request.ids.contains(*word.id)) {
            m_cards.insert(*word.id, word);
            came.insert(*word.id);
        }
    }
    // Words whose card did not come leave the pass; the head may change.
    QSet<qint64> gone;
    for (const qint64 id : request.ids) {
        if (!came.contains(id))
            gone.insert(id);
    }
    if (!gone.isEmpty()) {
        const bool headGone = !m_queue.isEmpty() && gone.contains(m_queue.first());
        const qsizetype removed = m_queue.removeIf([&gone](qint64 id) { return gone.contains(id); });
        // Clamped at m_known so the total never falls below the words already known.
        m_total = std::max(m_known, m_total - int(removed));
        // A new head must start with its answer hidden.
        if (headGone)
            m_revealed = false;
    }
    trimCards();
    return true;
}

std::optional<qint64> LoopPass::currentId() const
{
    if (m_queue.isEmpty())
        return std::nullopt;
    return m_queue.first();
}

std::optional<Word> LoopPass::currentWord() const
{
    if (m_queue.isEmpty())
        return std::nullopt;
    const auto card = m_cards.constFind(m_queue.first());
    if (card == m_cards.constEnd())
        return std::nullopt;
    return *card;
}

bool LoopPass::reveal()
{
    if (m_revealed || awaitsCard() || m_queue.isEmpty())
        return false;
    m_revealed = true;
    return true;
}

std::optional<Word> LoopPass::rate(LoopRating rating)
{
    std::optional<Word> word = currentWord();
    if (!word)
        return std::nullopt;
    const qint64 id = m_queue.takeFirst();
    ++m_attempts;
    switch (rating) {
    case LoopRating::forgot:
        m_queue.prepend(id);
        break;
    case LoopRating::fuzzy:
        // With the queue at [a, b, c] after taking the head x, x goes in at index 2, giving [a, b,
        // x, c]; with one word left, x goes after it.
        m_queue.insert(std::min<qsizetype>(fuzzyGap, m_queue.size()), id);
        break;
    case LoopRating::known:
        // A known word is not put back, so the queue shrinks by one.
        ++m_known;
        break;
    }
    m_revealed = false;
    trimCards();
    return word;
}

void LoopPass::trimCards()
{
    const qsizetype end = std::min<qsizetype>(cardWindow, m_queue.size());
    const QSet<qint64> window(m_queue.cbegin(), m_queue.cbegin() + end);
    m_cards.removeIf([&window](const std::pair<const qint64 &, Word &> &card) { return !window.contains(card.first); });
}

LoopSummary LoopSummary::of(const LoopPass &pass, const QDateTime &now)
{
    LoopSummary summary;
    summary.words = pass.total();
    summary.attempts = pass.attempts();
    // Tenths rounded half up in integers, so 5 / 4 reads "1.3" on every platform.
    const qint64 tenths = pass.total() > 0 ? (qint64(pass.attempts()) * 20 + pass.total()) / (2 * pass.total()) : 0;
    summary.average = QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10);
    // Whole seconds are cut off before the split into minutes and seconds; a `now` before the
    // start counts as zero.
    const qint64 elapsed = std::max<qint64>(0, pass.startedAt().msecsTo(now) / 1000);
    summary.minutes = int(elapsed / 60);
    summary.seconds = int(elapsed % 60);
    return summary;
}
