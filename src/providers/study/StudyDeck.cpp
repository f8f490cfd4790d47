#include "providers/study/StudyDeck.h"

#include <QRandomGenerator>

#include <algorithm>

void StudyDeck::toggleSortMode()
{
    m_sortMode = m_sortMode == SortMode::shuffled ? SortMode::alphabetical : SortMode::shuffled;
}

void StudyDeck::load(const QList<Word> &loaded)
{
    m_all.clear();
    m_all.reserve(loaded.size());
    for (const Word &word : loaded) {
        if (!word.isMastered)
            m_all.append(word);
    }
    order();
    m_words = m_all.mid(0, chunkSize);
    if (m_index >= m_words.size())
        m_index = 0;
    // An empty list keeps the last word; the page shows its empty state instead.
    if (!m_words.isEmpty())
        m_current = m_words.at(m_index);
    m_query.clear();
}

void StudyDeck::order()
{
    if (m_sortMode == SortMode::shuffled) {
        std::shuffle(m_all.begin(), m_all.end(), *QRandomGenerator::global());
        return;
    }
    // Plain code-unit comparison of the lower-cased text, no locale collation.
    std::stable_sort(m_all.begin(), m_all.end(),
                     [](const Word &a, const Word &b) { return a.word.toLower() < b.word.toLower(); });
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
