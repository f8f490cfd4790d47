#include "providers/loopquiz/LoopPass.h"

#include <QRandomGenerator>

#include <algorithm>
#include <utility>

void LoopPass::start(QList<Word> words, QRandomGenerator &random, const QDateTime &startedAt)
{
    // Fisher–Yates: every order equally likely.
    for (qsizetype i = words.size() - 1; i > 0; --i) {
        const auto j = qsizetype(random.bounded(quint64(i) + 1));
        if (j != i)
            words.swapItemsAt(i, j);
    }
    m_queue = std::move(words);
    m_total = int(m_queue.size());
    m_known = 0;
    m_attempts = 0;
    m_revealed = false;
    m_startedAt = startedAt;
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
