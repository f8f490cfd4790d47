#include "providers/loopquiz/LoopPass.h"

#include <QRandomGenerator>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Fisher–Yates: every order equally likely.
void shuffleWords(QList<Word> &words, QRandomGenerator &random)
{
    for (qsizetype i = words.size() - 1; i > 0; --i) {
        const auto j = qsizetype(random.bounded(quint64(i) + 1));
        if (j != i)
            words.swapItemsAt(i, j);
    }
}

} // namespace

void LoopPass::start(QList<Word> words, QRandomGenerator &random, const QDateTime &startedAt)
{
    m_sampleIds.reset();
    shuffleWords(words, random);
    m_queue = std::move(words);
    m_total = int(m_queue.size());
    m_known = 0;
    m_attempts = 0;
    m_revealed = false;
    m_startedAt = startedAt;
}

void LoopPass::startSample(QList<Word> sample, int total, QRandomGenerator &random, const QDateTime &startedAt)
{
    QSet<qint64> ids;
    for (const Word &word : std::as_const(sample)) {
        if (word.id)
            ids.insert(*word.id);
    }
    start(std::move(sample), random, startedAt);
    m_sampleSize = m_total;
    m_total = std::max(total, m_sampleSize);
    m_sampleIds = std::move(ids);
}

void LoopPass::completeSample(QList<Word> all, QRandomGenerator &random)
{
    if (!m_sampleIds)
        return;
    const QSet<qint64> sampled = *std::exchange(m_sampleIds, std::nullopt);
    // Words already rated known left the queue; they are in `sampled` too.
    // A word has many fields: shuffle positions, then move each word once.
    std::vector<qsizetype> rest;
    rest.reserve(all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        const std::optional<qint64> &id = all.at(i).id;
        if (!id || !sampled.contains(*id))
            rest.push_back(i);
    }
    for (qsizetype i = qsizetype(rest.size()) - 1; i > 0; --i) {
        const auto j = qsizetype(random.bounded(quint64(i) + 1));
        std::swap(rest[size_t(i)], rest[size_t(j)]);
    }
    m_queue.reserve(m_queue.size() + qsizetype(rest.size()));
    for (const qsizetype position : rest)
        m_queue.append(std::move(all[position]));
    m_total = m_sampleSize + int(rest.size());
}

void LoopPass::endSample()
{
    if (std::exchange(m_sampleIds, std::nullopt))
        m_total = m_sampleSize;
}

std::optional<Word> LoopPass::currentWord() const
{
    if (m_queue.isEmpty())
        return std::nullopt;
    return m_queue.first();
}

bool LoopPass::reveal()
{
    if (m_revealed || m_queue.isEmpty())
        return false;
    m_revealed = true;
    return true;
}

std::optional<Word> LoopPass::rate(LoopRating rating)
{
    if (m_queue.isEmpty())
        return std::nullopt;
    Word word = m_queue.takeFirst();
    ++m_attempts;
    switch (rating) {
    case LoopRating::forgot:
        m_queue.prepend(word);
        break;
    case LoopRating::fuzzy:
        m_queue.insert(std::min<qsizetype>(fuzzyGap, m_queue.size()), word);
        break;
    case LoopRating::known:
        ++m_known;
        break;
    }
    m_revealed = false;
    return word;
}

LoopSummary LoopSummary::of(const LoopPass &pass, const QDateTime &now)
{
    LoopSummary summary;
    summary.words = pass.total();
    summary.attempts = pass.attempts();
    // Tenths rounded half up in integers, so 5 / 4 reads "1.3" on every platform.
    const qint64 tenths = pass.total() > 0 ? (qint64(pass.attempts()) * 20 + pass.total()) / (2 * pass.total()) : 0;
    summary.average = QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10);
    const qint64 elapsed = std::max<qint64>(0, pass.startedAt().msecsTo(now) / 1000);
    summary.minutes = int(elapsed / 60);
    summary.seconds = int(elapsed % 60);
    return summary;
}
