/*
 * Implements the study deck: a list of word keys whose texts share one string block, ordered
 * shuffled or alphabetically, whose cards are fetched chunk by chunk through chunkRequest() and
 * supplyChunk(). load(), showSample() and completeSample() replace the list; extend() and its
 * three extension steps grow it while keeping the front that is already shown or read ahead;
 * setQuery() and showResults() swap search results in and out. Every change to the list or its
 * order bumps m_generation, so supplyChunk() refuses cards for an earlier request. The shown cards
 * sit in m_words and the chunk read ahead in m_next, while m_listed counts the keys the shown
 * chunks cover. next() moves m_next into m_words when the index runs past the end, or parks the
 * step in m_pendingSteps until supplyChunk() delivers.
 */
#include "providers/study/StudyDeck.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>
#include <vector>

namespace {

QList<qint64> idsOf(const QList<StudyDeck::Key> &keys, qsizetype start, qsizetype count)
{
    QList<qint64> ids;
    // The range is clamped to the list's end, and the reserve to 0 when start is past it. For
    // example, 1200 keys, start 1000 and count 500 give ids 1000…1199.
    const qsizetype end = std::min(keys.size(), start + count);
    ids.reserve(std::max<qsizetype>(0, end - start));
    for (qsizetype i = start; i < end; ++i)
        ids.append(keys.at(i).id);
    return ids;
}

QList<qint64> idsOf(const QList<Word> &words)
{
    QList<qint64> ids;
    ids.reserve(words.size());
    for (const Word &word : words)
        ids.append(word.id.value_or(-1));
    return ids;
}

// Builds the list in `positions` order, moving each item out of `items`; positions is expected to
// hold each index of `items` once, as orderedPositions() gives.
template <typename T> void reorder(QList<T> &items, const std::vector<qsizetype> &positions)
{
    QList<T> ordered;
    ordered.reserve(items.size());
    for (const qsizetype position : positions)
        ordered.append(std::move(items[position]));
    items = std::move(ordered);
}

} // namespace

void StudyDeck::toggleSortMode()
{
    // Only the mode flips; m_all keeps its current order until something calls order() again.
    m_sortMode = m_sortMode == SortMode::shuffled ? SortMode::alphabetical : SortMode::shuffled;
}

QStringView StudyDeck::wordOf(const Key &key) const
{
    return WordKeys::wordOf(m_text, key);
}

QStringView StudyDeck::definitionOf(const Key &key) const
{
    return WordKeys::definitionOf(m_text, key);
}

WordKeys StudyDeck::keysOf(const QList<Word> &words)
{
    // A word without id cannot be read again as a card.
    const auto kept = [](const Word &word) { return !word.isMastered && word.id; };
    // The first pass sizes the text block and the key list, so the second pass appends without
    // reallocating.
    qsizetype count = 0;
    qsizetype length = 0;
    for (const Word &word : words) {
        if (kept(word)) {
            ++count;
            length += word.word.size() + word.definition.size();
        }
    }
    WordKeys keys;
    keys.text.reserve(length);
    keys.keys.reserve(count);
    for (const Word &word : words) {
        if (kept(word))
            keys.append(*word.id, word.word, word.definition);
    }
    // Long texts' lengths took a little more than reserved.
    keys.text.squeeze();
    return keys;
}

void StudyDeck::load(const QList<Word> &loaded)
{
    load(keysOf(loaded));
}

void StudyDeck::load(WordKeys loaded)
{
    QList<Key> keys = std::move(loaded.keys);
    QString block = std::move(loaded.text);
    // While a sample is shown, the load becomes the rest of the sample instead of replacing what
    // is shown.
    if (m_sampleTotal) {
        completeSample(std::move(keys), std::move(block));
        return;
    }
    m_all = std::move(keys);
    m_text = std::move(block);
    order(m_all);
    // A fresh list: bumping the generation refuses any chunk still being read for the old one, and
    // the read-ahead, the pending steps and the search start over.
    ++m_generation;
    m_next.reset();
    m_listed = 0;
    m_pendingSteps = 0;
    m_query.clear();
    if (m_all.isEmpty()) {
        // The page shows its empty state; the last word stays current.
        m_words.clear();
        m_showsResults = false;
        m_index = 0;
        m_firstPending = FirstChunk::none;
        return;
    }
    // m_words, m_index and the card stay on screen until takeFirstChunk() swaps in the new first
    // chunk.
    awaitFirstChunk(FirstChunk::load);
}

bool StudyDeck::extend(const QList<Word> &loaded)
{
    return extend(keysOf(loaded));
}

bool StudyDeck::extend(const WordKeys &loaded)
{
    if (extendsAsLoad()) {
        load(loaded);
        return true;
    }
    // Works on a copy of the deck's list; when no key is new, the deck is left untouched and false
    // is returned.
    std::optional<Extension> grown = extension(extensionBase(), loaded);
    if (!grown)
        return false;
    takeExtension(std::move(*grown));
    return true;
}

// For example, two shown chunks (m_listed 1000) plus one read ahead (m_nextCount 500) freeze 1500
// keys, but never more than the list holds.
qsizetype StudyDeck::frozenCount() const
{
    // The shown chunks and the one read ahead stay as they are.
    return std::min<qsizetype>(m_all.size(), m_listed + (m_next ? m_nextCount : 0));
}

StudyDeck::Extension StudyDeck::extensionBase() const
{
    return Extension{m_all, m_text, m_sortMode, m_generation, frozenCount()};
}

std::optional<StudyDeck::Extension> StudyDeck::extension(const Extension &base, const WordKeys &loaded)
{
    // Ids already in the list are skipped, so reloading the same list adds nothing.
    QSet<qint64> listed;
    listed.reserve(base.all.size());
    for (const Key &key : base.all)
        listed.insert(key.id);
    QString block;
    QList<Key> added;
    for (const Key &key : loaded.keys) {
        if (!listed.contains(key.id))
            added.append(WordKeys::append(block, key.id, loaded.wordOf(key), loaded.definitionOf(key)));
    }
    if (added.isEmpty())
        return std::nullopt;
    // One block serves the whole list: the listed words' texts follow the new ones.
    QList<Key> all;
    all.reserve(base.all.size() + added.size());
    // Every listed key is re-appended into the new block with fresh offsets, so the result does
    // not point into base.text.
    for (const Key &key : base.all)
        all.append(
            WordKeys::append(block, key.id, WordKeys::wordOf(base.text, key), WordKeys::definitionOf(base.text, key)));
    // Only the new keys are ordered: shuffled among themselves, or sorted by lower-cased word.
    order(added, block, base.sortMode);
    if (base.sortMode == SortMode::shuffled) {
        // Shuffled: the new words go behind the whole list, after the frozen front and the unshown
        // tail alike.
        all.append(std::move(added));
    } else {
        // Alphabetical: the unshown tail and the sorted new keys are merged behind the frozen
        // front, with the same lower-cased comparison as orderedPositions(). For example, frozen
        // 2, all [a,c,e,g] and added [b,f] give [a,c] followed by [b,e,f,g].
        QList<Key> tail = all.mid(base.frozen);
        all.resize(base.frozen);
        all.reserve(base.frozen + tail.size() + added.size());
        const auto before = [&block](const Key &a, const Key &b) {
            return WordKeys::wordOf(block, a).toString().toLower() < WordKeys::wordOf(block, b).toString().toLower();
        };
        std::merge(tail.cbegin(), tail.cend(), added.cbegin(), added.cend(), std::back_inserter(all), before);
    }
    return Extension{std::move(all), std::move(block), base.sortMode, base.generation, base.frozen};
}

bool StudyDeck::fits(const Extension &extension) const
{
    // Stale if a load, a sample or a first-chunk wait began, the list was replaced or reordered
    // (generation), the mode changed, or more was shown or read ahead since extensionBase().
    return !extendsAsLoad() && extension.generation == m_generation && extension.sortMode == m_sortMode
        && extension.frozen == frozenCount();
}

void StudyDeck::takeExtension(Extension extension)
{
    Q_ASSERT(fits(extension));
    // m_words, m_listed and m_next stay as they are: the frozen front they cover is unchanged in
    // the new list.
    m_all = std::move(extension.all);
    m_text = std::move(extension.text);
    // A chunk being read for the old order is dropped and asked again.
    ++m_generation;
}

void StudyDeck::showSample(QList<Word> sample, int total)
{
    m_sampleTotal.reset();
    // Filtered by the same rule as keysOf(), so the cards and the keys stay index-aligned for the
    // shared permutation below.
    sample.removeIf([](const Word &word) { return word.isMastered || !word.id; });
    WordKeys sampled = keysOf(sample);
    QList<Key> keys = std::move(sampled.keys);
    m_text = std::move(sampled.text);
    // One permutation orders both keys and cards, so m_words matches the front of m_all.
    const std::vector<qsizetype> positions = orderedPositions(keys);
    reorder(keys, positions);
    reorder(sample, positions);
    m_all = std::move(keys);
    ++m_generation;
    m_next.reset();
    m_firstPending = FirstChunk::none;
    m_pendingSteps = 0;
    m_words = sample.mid(0, chunkSize);
    m_showsResults = false;
    m_listed = m_words.size();
    if (m_index >= m_words.size())
        m_index = 0;
    if (!m_words.isEmpty())
        m_current = m_words.at(m_index);
    m_query.clear();
    // Setting this last is what turns the next load() into completeSample(). The larger count
    // wins: for example, total 0 with 320 sampled words shows 320.
    m_sampleTotal = std::max(total, static_cast<int>(m_all.size()));
}

void StudyDeck::completeSample(QList<Key> loaded, QString block)
{
    // From here on, loads are plain loads again.
    m_sampleTotal.reset();
    if (m_sortMode == SortMode::shuffled) {
        QSet<qint64> sampled;
        for (const Key &key : std::as_const(m_all))
            sampled.insert(key.id);
        // Sampled ids already sit in m_all, so they are dropped from the load to avoid listing
        // them twice.
        loaded.removeIf([&sampled](const Key &key) { return sampled.contains(key.id); });
        // A shuffle, which reads no texts.
        order(loaded);
        // The sampled words stay in front; their texts move into the load's
        // block (a chunk's worth), so one block serves the whole list.
        QList<Key> all;
        // Reserved to the size: growing by appending would leave a third of the list unused.
        all.reserve(m_all.size() + loaded.size());
        for (const Key &key : std::as_const(m_all))
            all.append(WordKeys::append(block, key.id, wordOf(key), definitionOf(key)));
        all.append(std::move(loaded));
        m_all = std::move(all);
        m_text = std::move(block);
    } else {
        // Alphabetical: the load's list replaces the sample wholesale and is sorted.
        m_all = std::move(loaded);
        m_text = std::move(block);
        order(m_all);
    }
    ++m_generation;
    m_next.reset();
    m_pendingSteps = 0;
    if (!m_query.isEmpty()) {
        // The results stay; clearing the search reads the first chunk again.
        m_listed = 0;
        return;
    }
    // In shuffled order with 500 sampled cards, the first 500 keys are exactly those cards in the
    // order shown, so nothing is read. A 300-card sample in a longer list gives 300 sampled ids
    // plus 200 others, so the chunk is read.
    const QList<qint64> firstChunk = idsOf(m_all, 0, chunkSize);
    if (idsOf(m_words) == firstChunk) {
        // The sample already is the first chunk, so the read-ahead continues from its end.
        m_listed = firstChunk.size();
        return;
    }
    // The sample was not the list's first chunk: it shows until that comes.
    awaitFirstChunk(FirstChunk::completedSample);
}

void StudyDeck::awaitFirstChunk(FirstChunk why)
{
    // m_words stays shown. With m_listed at 0 and no read-ahead, chunkRequest() asks for chunk 0
    // and supplyChunk() accepts only start 0.
    m_firstPending = why;
    m_next.reset();
    m_listed = 0;
}

std::optional<StudyDeck::ChunkRequest> StudyDeck::chunkRequest() const
{
    // A pending first chunk comes before anything else, even during a search.
    if (m_firstPending != FirstChunk::none)
        return ChunkRequest{m_generation, 0, idsOf(m_all, 0, chunkSize)};
    // No read-ahead during a search, while a chunk is already read ahead, or once every key is
    // covered, so at most one chunk is ever ahead of the shown ones.
    if (!m_query.isEmpty() || m_next || m_listed >= m_all.size())
        return std::nullopt;
    // For example, m_listed 1000 of 1200 keys asks for start 1000 with ids 1000…1199.
    return ChunkRequest{m_generation, m_listed, idsOf(m_all, m_listed, chunkSize)};
}

bool StudyDeck::supplyChunk(const ChunkRequest &request, QList<Word> cards)
{
    if (request.generation != m_generation)
        return false;
    if (m_firstPending != FirstChunk::none) {
        if (request.start != 0)
            return false;
        takeFirstChunk(m_firstPending, request.ids.size(), std::move(cards));
        return true;
    }
    // Only the chunk directly after the shown ones is accepted, and only while none is read ahead.
    if (m_next || request.start != m_listed)
        return false;
    m_next = std::move(cards);
    // This is the count of requested ids, not of cards, so m_listed advances past ids whose rows
    // were deleted.
    m_nextCount = request.ids.size();
    // Steps taken while it was read are made now.
    const int steps = std::exchange(m_pendingSteps, 0);
    // next() consumes m_next; the loop stops as soon as a replayed step has to wait again, which
    // shows as m_pendingSteps being set.
    for (int i = 0; i < steps && m_pendingSteps == 0; ++i)
        next();
    return true;
}

void StudyDeck::takeFirstChunk(FirstChunk why, qsizetype idCount, QList<Word> cards)
{
    m_firstPending = FirstChunk::none;
    // The count of ids, not of cards, as in supplyChunk().
    m_listed = idCount;
    m_pendingSteps = 0;
    // Taken before m_words is replaced, so the card can be looked for in the new chunk.
    const qint64 currentId = m_current && m_current->id ? *m_current->id : -1;
    m_words = std::move(cards);
    m_showsResults = false;
    switch (why) {
    case FirstChunk::load:
        // A load keeps the position when the new chunk reaches it, otherwise it returns to the
        // first word.
        if (m_index >= m_words.size())
            m_index = 0;
        // An empty list keeps the last word; the page shows its empty state instead.
        if (!m_words.isEmpty())
            m_current = m_words.at(m_index);
        // The load case returns before pickCurrent(), so an empty chunk leaves the old card in
        // place.
        m_query.clear();
        return;
    // A cleared search starts from the first word.
    case FirstChunk::clearedSearch:
        m_index = 0;
        break;
    case FirstChunk::completedSample:
        // The card stays if the first chunk holds it.
        m_index = 0;
        if (currentId >= 0) {
            for (int i = 0; i < m_words.size(); ++i) {
                if (m_words.at(i).id == currentId) {
                    m_index = i;
                    break;
                }
            }
        }
        break;
    case FirstChunk::none:
        break;
    }
    // Unlike the load case, an empty chunk clears the card here.
    pickCurrent();
}

void StudyDeck::order(QList<Key> &keys) const
{
    order(keys, m_text, m_sortMode);
}

void StudyDeck::order(QList<Key> &keys, const QString &text, SortMode mode)
{
    // Keys are moved once, after their positions are ordered.
    reorder(keys, orderedPositions(keys, text, mode));
}

std::vector<qsizetype> StudyDeck::orderedPositions(const QList<Key> &keys) const
{
    return orderedPositions(keys, m_text, m_sortMode);
}

std::vector<qsizetype> StudyDeck::orderedPositions(const QList<Key> &keys, const QString &text, SortMode mode)
{
    std::vector<qsizetype> positions(keys.size());
    std::iota(positions.begin(), positions.end(), 0);
    if (mode == SortMode::shuffled) {
        // Uses Qt's global random generator, so every call draws a new order.
        std::shuffle(positions.begin(), positions.end(), *QRandomGenerator::global());
    } else {
        // Plain code-unit comparison of the lower-cased text, no locale collation.
        QStringList lowered;
        lowered.reserve(keys.size());
        for (const Key &key : std::as_const(keys))
            lowered << WordKeys::wordOf(text, key).toString().toLower();
        // stable_sort keeps words that lower-case alike, such as "Apple" and "apple", in their
        // list order.
        std::stable_sort(positions.begin(), positions.end(),
                         [&lowered](qsizetype a, qsizetype b) { return lowered.at(a) < lowered.at(b); });
    }
    return positions;
}

bool StudyDeck::appendNextChunk()
{
    // Loops because an appended chunk may hold fewer cards than the step needs (rows deleted). It
    // returns true with index 0 when the whole list is covered, and false when the read-ahead has
    // not arrived yet.
    while (m_index >= m_words.size()) {
        if (m_listed >= m_all.size()) {
            m_index = 0;
            return true;
        }
        if (!m_next)
            return false;
        // For example, index 500 with 500 shown words and a 500-card read-ahead gives 1000 words,
        // with index 500 now inside them.
        m_words.append(std::move(*m_next));
        m_listed += m_nextCount;
        m_next.reset();
    }
    return true;
}

void StudyDeck::next()
{
    if (m_words.isEmpty())
        return;
    // While a step is waiting, further forward steps only add to the count.
    if (m_pendingSteps > 0) {
        ++m_pendingSteps;
        return;
    }
    ++m_index;
    if (m_index >= m_words.size()) {
        if (m_query.isEmpty() && m_firstPending == FirstChunk::none && m_listed < m_all.size()) {
            if (!appendNextChunk()) {
                // The next chunk is still being read: the step waits for it.
                m_index = static_cast<int>(m_words.size()) - 1;
                m_pendingSteps = 1;
                return;
            }
        } else {
            // Search results, a pending first chunk or a fully listed deck wrap around to the
            // first word.
            m_index = 0;
        }
    }
    pickCurrent();
}

void StudyDeck::previous()
{
    if (m_words.isEmpty())
        return;
    if (m_pendingSteps > 0) {
        // A step back cancels a waiting forward step instead of moving the card.
        --m_pendingSteps;
        return;
    }
    const int size = static_cast<int>(m_words.size());
    // For example, index 0 of 500 words gives (0 + 499) % 500 = 499, the last shown word; stepping
    // back never reads a chunk.
    m_index = (m_index + size - 1) % size;
    pickCurrent();
}

void StudyDeck::resetPosition()
{
    // Only the index changes; m_current keeps the old card until the next pickCurrent().
    m_index = 0;
    m_pendingSteps = 0;
}

bool StudyDeck::setQuery(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The trimmed text is compared, so adding spaces changes nothing and returns false.
    if (trimmed == m_query)
        return false;
    m_query = trimmed;
    m_pendingSteps = 0;
    if (m_query.isEmpty()) {
        // Only the shuffled order is redrawn; the alphabetical order stays as it is.
        if (m_sortMode == SortMode::shuffled)
            order(m_all);
        ++m_generation;
        if (m_all.isEmpty()) {
            m_firstPending = FirstChunk::none;
            m_next.reset();
            m_listed = 0;
            m_index = 0;
            m_words.clear();
            m_showsResults = false;
            // With an empty list this clears the card.
            pickCurrent();
        } else {
            awaitFirstChunk(FirstChunk::clearedSearch);
        }
    } else if (m_firstPending == FirstChunk::clearedSearch || m_firstPending == FirstChunk::completedSample) {
        // A new search overtakes the list that was to come back.
        m_firstPending = FirstChunk::none;
        ++m_generation;
        m_next.reset();
        // A non-empty query otherwise changes nothing else here; its results arrive through
        // showResults().
        m_listed = 0;
    }
    return true;
}

void StudyDeck::showResults(const QList<Word> &results)
{
    // m_listed and the read-ahead are left alone; ending the search later reads the first chunk
    // again.
    m_words = results;
    m_showsResults = true;
    m_index = 0;
    m_pendingSteps = 0;
    pickCurrent();
}

QList<Word> StudyDeck::localMatches(const QString &query) const
{
    // Both sides are lower-cased, so "Run" matches "run". Each key's texts are copied to lower
    // them, so a search walks the whole list.
    const QString needle = query.toLower();
    QList<Word> matches;
    for (const Key &key : m_all) {
        const QStringView text = wordOf(key);
        const QStringView definition = definitionOf(key);
        if (text.toString().toLower().contains(needle) || definition.toString().toLower().contains(needle)) {
            Word &word = matches.emplaceBack();
            word.id = key.id;
            word.word = text.toString();
            word.definition = definition.toString();
            // These words hold only id, word and definition, not the card's detail.
            word.hasDetail = false;
        }
    }
    return matches;
}

void StudyDeck::pickCurrent()
{
    // An index outside m_words clears the card.
    if (m_index >= 0 && m_index < m_words.size())
        m_current = m_words.at(m_index);
    else
        m_current.reset();
}
