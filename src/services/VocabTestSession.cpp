/*
 * Runs an adaptive yes/no word test. The constructor queues a batch for the clamped start level.
 * next() empties the queue and calls advance() to close a level and pick the next one. answer()
 * counts known words per level and false alarms on made-up words. Closed levels become LevelResult
 * rows: projectRates turns them into a rate for every bank level, estimateFrom weights those rates
 * by level size, and tierFor maps the unrounded sum to a tier. One random generator draws every
 * shuffle and pick, so a seeded one replays the same test.
 */
#include "services/VocabTestSession.h"

#include "core/Clock.h"

#include <QMap>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Real words queued per visited level; when too few unused words remain, fillQueue adds repeats to
// reach this count.
constexpr int kWordsPerBatch = 3;
// Caps on m_steps: at most six moves up from the start, and ten moves down before the walk ends.
constexpr int kMaxClimbs = 6;
constexpr int kMaxDescents = 10;
// A closed level must reach this known rate for the walk to keep climbing; 2 of 3 known (0.67)
// climbs, 1 of 3 (0.33) turns the walk around.
constexpr double kClimbRate = 0.6;
// While descending, a closed level at or above this rate ends the test.
constexpr double kWellKnownRate = 0.8;

// One row of kTiers: an estimate below `below`, and not below an earlier row's bound, gets this
// name and description.
struct Tier
{
    double below;
    const char16_t *name;
    const char16_t *description;
};

// The first row whose bound the estimate is below; the last row has no bound.
constexpr Tier kTiers[] = {
    {800, u"启蒙", u"还在起步阶段，先打牢最基础的几百个高频词"},
    {1800, u"小学", u"能应付最简单的日常表达，系统背词提升会很快"},
    {3000, u"初中", u"课内词汇基本够用，长句和阅读仍是短板"},
    {4500, u"高中", u"能读懂简单文章，进阶词汇是下一步重点"},
    {6000, u"四级", u"具备大学英语基础，冲刺六级正合适"},
    {7500, u"六级", u"阅读长难句不虚，可以开始接触学术词汇"},
    {9000, u"考研 / 雅思", u"学术阅读基本够用，写作词汇还可以再打磨"},
    {12000, u"托福", u"原版材料能读下来，个别专业领域仍会卡"},
    {15000, u"SAT / GRE 入门", u"词汇量已经很高，重点是精准辨析和搭配"},
    {std::numeric_limits<double>::infinity(), u"GRE 以上", u"已经超过绝大多数学习者，保持阅读量即可"},
};

} // namespace

VocabTestSession::VocabTestSession(VocabBank bank, qint64 startLevel, QRandomGenerator &random)
    : m_bank(std::move(bank))
    , m_startLevel(startLevel)
    , m_random(&random)
{
    if (levelCount() == 0) {
        // No level to clamp to: nothing can be asked.
        m_finished = true;
        return;
    }
    // clampLevel needs at least one level, hence the early return; e.g. start 12 in a 10-level
    // bank walks from 9 while m_startLevel stays 12.
    m_currentLevel = clampLevel(startLevel);
    fillQueue();
}

qint64 VocabTestSession::clampLevel(qint64 level) const
{
    return std::clamp<qint64>(level, 0, levelCount() - 1);
}

int VocabTestSession::draw(qsizetype bound)
{
    // Yields a value in 0 .. bound-1.
    return m_random->bounded(static_cast<int>(bound));
}

// Fisher–Yates with the session's generator, so a seeded walk is the same on
// every platform (std::shuffle's draws depend on the standard library).
void VocabTestSession::shuffle(QList<VocabBankWord> &words)
{
    // Walks from the last slot down to 1, swapping each with a slot at or below it; lists of zero
    // or one word stay as they are.
    for (qsizetype i = words.size() - 1; i > 0; --i)
        words.swapItemsAt(i, draw(i + 1));
}

void VocabTestSession::fillQueue()
{
    // m_currentLevel is a valid index here: the constructor clamps it, and advance checks the
    // bounds before every move.
    const VocabLevel &level = m_bank.levels.at(m_currentLevel);

    // Words not yet asked in this session come first, so a revisited level shows new words where
    // it can.
    QList<VocabBankWord> fresh;
    for (const VocabBankWord &word : level.words) {
        if (!m_usedWords.contains(word.w))
            fresh.append(word);
    }
    shuffle(fresh);
    QList<VocabBankWord> batch = fresh.mid(0, kWordsPerBatch);
    // A level asked again, or with few words, repeats some of them.
    if (batch.size() < kWordsPerBatch && !level.words.isEmpty()) {
        // E.g. a level of five words with one unused: the batch is that word plus the first two of
        // a shuffle of all five, which may hold the same word again; a level of two words gives a
        // batch of two.
        QList<VocabBankWord> all = level.words;
        shuffle(all);
        for (qsizetype i = 0; batch.size() < kWordsPerBatch && i < all.size(); ++i)
            batch.append(all.at(i));
    }
    for (const VocabBankWord &word : batch) {
        m_usedWords.insert(word.w);
        m_queue.append(VocabQuestion{word.w, word.d, false});
    }

    // The first batch gets two made-up words, later batches one each.
    const int nonwordCount = m_firstFill ? 2 : 1;
    for (int n = 0; n < nonwordCount; ++n) {
        QStringList candidates;
        for (const QString &nonword : std::as_const(m_bank.nonwords)) {
            if (!m_usedNonwords.contains(nonword))
                candidates.append(nonword);
        }
        QString pick;
        // Unused made-up words are preferred; once all are used, any may repeat; an empty list
        // queues none.
        if (!candidates.isEmpty())
            pick = candidates.at(draw(candidates.size()));
        else if (!m_bank.nonwords.isEmpty())
            pick = m_bank.nonwords.at(draw(m_bank.nonwords.size()));
        if (pick.isEmpty())
            continue;
        m_usedNonwords.insert(pick);
        // The slot runs from 0 to size inclusive, so a made-up word can also land last.
        const qsizetype at = m_queue.isEmpty() ? 0 : draw(m_queue.size() + 1);
        m_queue.insert(at, VocabQuestion{pick, std::nullopt, true});
    }
    m_firstFill = false;
}

void VocabTestSession::closeLevel()
{
    // A level with no answered real word leaves no result row.
    if (m_levelTested > 0) {
        m_results.append(LevelResult{m_currentLevel, m_levelTested, m_levelKnown});
        m_levelTested = 0;
        m_levelKnown = 0;
    }
}

void VocabTestSession::advance()
{
    closeLevel();
    // May belong to an earlier level when the current one had no real word.
    const double rate = m_results.isEmpty() ? 0.0 : m_results.constLast().knownRate();

    if (m_direction == Direction::Climbing) {
        // Climbing needs a higher level, fewer than six climbs, and a rate of at least 0.6.
        if (m_currentLevel + 1 < levelCount() && m_steps < kMaxClimbs && rate >= kClimbRate) {
            ++m_currentLevel;
            ++m_steps;
            fillQueue();
            return;
        }
        m_direction = Direction::Descending;
        m_steps = 0;
        // The descent restarts one below the original start, not below where the climb stopped:
        // start 3, climbed to 6, resumes at 2.
        m_currentLevel = clampLevel(m_startLevel - 1);
        // Start 0 clamps -1 to 0, which is not below the start, so there is no lower level and the
        // test ends.
        if (m_currentLevel >= m_startLevel || m_startLevel < 1) {
            m_finished = true;
            return;
        }
        // The first level below the start is asked whatever the rates were.
        fillQueue();
        return;
    }

    // The descent ends at level 0, after ten moves down, or once the last closed level reaches
    // 0.8.
    if (m_currentLevel - 1 < 0 || m_steps >= kMaxDescents || rate >= kWellKnownRate) {
        m_finished = true;
        return;
    }
    --m_currentLevel;
    ++m_steps;
    fillQueue();
}

std::optional<VocabQuestion> VocabTestSession::next()
{
    // A run of levels without words queues nothing; give up after a while.
    for (int i = 0; i < maxAdvancesPerNext && !m_finished && m_queue.isEmpty(); ++i)
        advance();
    // The queue can still be empty once the advance limit is spent on levels that queued nothing.
    if (m_finished || m_queue.isEmpty())
        return std::nullopt;
    return m_queue.takeFirst();
}

void VocabTestSession::answer(const VocabQuestion &question, bool know)
{
    ++m_answered;
    // Made-up words only feed the false-alarm count; answering "know" to one is a false alarm.
    if (question.isNonword) {
        ++m_nonwordsShown;
        if (know)
            ++m_falseAlarms;
        return;
    }
    // Counts go to the current level, which stays open until the queue is empty and advance closes
    // it.
    ++m_levelTested;
    if (know)
        ++m_levelKnown;
    else
        m_unknownWords.append(question.word);
}

std::optional<qint64> VocabTestSession::liveEstimate() const
{
    // Nothing until a level has closed, even if the open level already has answers.
    if (m_results.isEmpty())
        return std::nullopt;
    // Works on a copy, so the open level's partial counts join the estimate without closing it.
    QList<LevelResult> results = m_results;
    if (m_levelTested > 0)
        results.append(LevelResult{m_currentLevel, m_levelTested, m_levelKnown});
    return std::llround(estimateFrom(m_bank, results, m_falseAlarms, m_nonwordsShown));
}

VocabTestResult VocabTestSession::finish()
{
    // Closing first lets a last, partly answered level count.
    closeLevel();
    m_finished = true;
    const double estimate = estimateFrom(m_bank, m_results, m_falseAlarms, m_nonwordsShown);
    // The tier reads the unrounded estimate: 799.6 shows as 800 but is not yet past 800.
    auto [tierName, tierDesc] = tierFor(estimate);
    VocabTestResult result;
    result.vocabulary = std::llround(estimate);
    result.tierName = std::move(tierName);
    result.tierDesc = std::move(tierDesc);
    result.falseAlarms = m_falseAlarms;
    result.nonwordTotal = m_nonwordsShown;
    result.levels = m_results;
    result.unknownWords = m_unknownWords;
    result.createdAt = Clock::current().now().toLocalTime();
    return result;
}

QList<double> projectRates(const VocabBank &bank, const QList<LevelResult> &results, double falseAlarmRate)
{
    const qsizetype count = bank.levels.size();
    QList<double> rates(count, 0.0);
    if (results.isEmpty())
        return rates;

    QList<LevelResult> sorted = results;
    // Sorting by level index fixes the lowest and highest results; the sort is stable, so results
    // for one level keep the order they were asked in.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const LevelResult &a, const LevelResult &b) { return a.levelIndex < b.levelIndex; });
    const LevelResult &lowest = sorted.constFirst();
    const LevelResult &highest = sorted.constLast();
    // Of two results for one level, the later one in sorted order counts.
    QMap<qint64, double> measured;
    for (const LevelResult &result : std::as_const(sorted))
        measured.insert(result.levelIndex, result.knownRate());

    const double top = highest.knownRate();
    const double lowRate = lowest.knownRate();
    // The decay grows with the top rate: top 1.0 gives 0.9, top 0.6 gives 0.72, top 0 gives 0.45.
    const double decay = std::clamp(0.45 * top + 0.45, 0.4, 0.9);
    // Some guessing is normal; only the part of the false-alarm rate above it counts.
    const double g = std::clamp(falseAlarmRate - 0.15, 0.0, 0.6);

    for (qsizetype i = 0; i < count; ++i) {
        double p;
        if (const auto it = measured.constFind(i); it != measured.cend())
            p = it.value();
        else if (i < lowest.levelIndex)
            p = std::min(lowRate + 0.08 * double(lowest.levelIndex - i), 0.98);
        else if (i > highest.levelIndex)
            p = top * std::pow(decay, double(i - highest.levelIndex));
        else
            p = top;
        // With g 0.25, a rate of 0.85 becomes (0.85 − 0.25) / 0.75 = 0.8; any rate at or below g
        // drops to 0.
        if (g > 0)
            p = std::clamp((p - g) / (1 - g), 0.0, 1.0);
        rates[i] = p;
    }
    return rates;
}

QList<bool> measuredFlags(const VocabBank &bank, const QList<LevelResult> &results)
{
    QList<bool> flags(bank.levels.size(), false);
    for (const LevelResult &result : results) {
        // Indices outside the bank's levels are ignored.
        if (result.levelIndex >= 0 && result.levelIndex < flags.size())
            flags[result.levelIndex] = true;
    }
    return flags;
}

double estimateFrom(const VocabBank &bank, const QList<LevelResult> &results, qint64 falseAlarms, qint64 nonwordsShown)
{
    if (results.isEmpty())
        return 0;
    // With no made-up words shown, the false-alarm rate is 0.
    const double falseAlarmRate = nonwordsShown == 0 ? 0.0 : double(falseAlarms) / double(nonwordsShown);
    const QList<double> rates = projectRates(bank, results, falseAlarmRate);
    double sum = 0;
    for (qsizetype i = 0; i < rates.size() && i < bank.levels.size(); ++i)
        sum += rates.at(i) * double(bank.levels.at(i).size);
    // Capped at the bank's count of distinct words; std::max keeps the upper bound from going
    // below 0.
    return std::clamp(sum, 0.0, std::max(0.0, double(bank.totalUnique)));
}

std::pair<QString, QString> tierFor(double estimate)
{
    for (const Tier &tier : kTiers) {
        // The test is strict, so exactly 800 falls in the second row.
        if (estimate < tier.below)
            return {QString::fromUtf16(tier.name), QString::fromUtf16(tier.description)};
    }
    // Only reached for NaN, which fails every < test, even against infinity.
    const Tier &last = std::end(kTiers)[-1];
    return {QString::fromUtf16(last.name), QString::fromUtf16(last.description)};
}
