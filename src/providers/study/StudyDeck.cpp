#include "providers/study/StudyDeck.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <vector>

void StudyDeck::toggleSortMode()
{
    m_sortMode = m_sortMode == SortMode::shuffled ? SortMode::alphabetical : SortMode::shuffled;
}

void StudyDeck::load(QList<Word> loaded)
{
    loaded.removeIf([](const Word &word) { return word.isMastered; });
    if (m_sampleTotal) {
        completeSample(std::move(loaded));
        return;
    }
    m_all = std::move(loaded);
    order();
    m_words = m_all.mid(0, chunkSize);
    if (m_index >= m_words.size())
        m_index = 0;
    // An empty list keeps the last word; the page shows its empty state instead.
    if (!m_words.isEmpty())
        m_current = m_words.at(m_index);
    m_query.clear();
}

void StudyDeck::showSample(QList<Word> sample, int total)
{
    m_sampleTotal.reset();
    load(std::move(sample));
    m_sampleTotal = std::max(total, static_cast<int>(m_all.size()));
}

void StudyDeck::completeSample(QList<Word> loaded)
{
    m_sampleTotal.reset();
    const QList<Word> shownBefore = m_words;
    if (m_sortMode == SortMode::shuffled) {
        QSet<qint64> sampled;
        for (const Word &word : std::as_const(m_all)) {
            if (word.id)
                sampled.insert(*word.id);
        }
        loaded.removeIf([&sampled](const Word &word) { return word.id && sampled.contains(*word.id); });
        order(loaded);
        m_all.append(std::move(loaded));
    } else {
        m_all = std::move(loaded);
        order();
    }
    if (!m_query.isEmpty())
        return;
    const QList<Word> firstChunk = m_all.mid(0, chunkSize);
    const auto sameIds = [](const QList<Word> &a, const QList<Word> &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const Word &x, const Word &y) { return x.id == y.id; });
    };
    m_words = firstChunk;
    if (sameIds(shownBefore, firstChunk))
        return;
    // The sample was not the list's first chunk: keep the card if it is in it.
    m_index = 0;
    if (m_current && m_current->id) {
        const qint64 currentId = *m_current->id;
        for (int i = 0; i < m_words.size(); ++i) {
            if (m_words.at(i).id == currentId) {
                m_index = i;
                break;
            }
        }
    }
    pickCurrent();
}

void StudyDeck::order()
{
    order(m_all);
}

void StudyDeck::order(QList<Word> &words) const
{
    // A word has many fields: order the positions, then move each word once.
    std::vector<qsizetype> positions(words.size());
    std::iota(positions.begin(), positions.end(), 0);
    if (m_sortMode == SortMode::shuffled) {
        std::shuffle(positions.begin(), positions.end(), *QRandomGenerator::global());
    } else {
        // Plain code-unit comparison of the lower-cased text, no locale collation.
        QStringList keys;
        keys.reserve(words.size());
        for (const Word &word : std::as_const(words))
            keys << word.word.toLower();
        std::stable_sort(positions.begin(), positions.end(),
                         [&keys](qsizetype a, qsizetype b) { return keys.at(a) < keys.at(b); });
    }
    QList<Word> ordered;
    ordered.reserve(words.size());
    for (const qsizetype position : positions)
        ordered.append(std::move(words[position]));
    words = std::move(ordered);
}

void StudyDeck::next()
{
    if (m_words.isEmpty())
        return;
    ++m_index;
    if (m_index >= m_words.size()) {
        if (m_query.isEmpty() && m_all.size() > m_words.size())
            m_words.append(m_all.mid(m_words.size(), chunkSize));
        else
            m_index = 0;
    }
    pickCurrent();
}

void StudyDeck::previous()
{
    if (m_words.isEmpty())
        return;
    const int size = static_cast<int>(m_words.size());
    m_index = (m_index + size - 1) % size;
    pickCurrent();
}

void StudyDeck::resetPosition()
{
    m_index = 0;
}

bool StudyDeck::setQuery(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == m_query)
        return false;
    m_query = trimmed;
    if (m_query.isEmpty()) {
        if (m_sortMode == SortMode::shuffled)
            order();
        showFirstChunk();
    }
    return true;
}

void StudyDeck::showResults(const QList<Word> &results)
{
    m_words = results;
    m_index = 0;
    pickCurrent();
}

QList<Word> StudyDeck::localMatches(const QString &query) const
{
    const QString needle = query.toLower();
    QList<Word> matches;
    for (const Word &word : m_all) {
        if (word.word.toLower().contains(needle) || word.definition.toLower().contains(needle))
            matches.append(word);
    }
    return matches;
}

void StudyDeck::showFirstChunk()
{
    m_index = 0;
    m_words = m_all.mid(0, chunkSize);
    pickCurrent();
}

void StudyDeck::pickCurrent()
{
    if (m_index >= 0 && m_index < m_words.size())
        m_current = m_words.at(m_index);
    else
        m_current.reset();
}
