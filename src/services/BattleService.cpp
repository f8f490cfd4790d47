#include "services/BattleService.h"

#include "data/WordLists.h"
#include "utils/FutureWatch.h"

#include <QHash>
#include <QPromise>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

struct ModeRow
{
    BattleMode mode;
    const char16_t *label;
    int questionCount;
    int timeLimit;
};

constexpr ModeRow kModes[] = {
    {BattleMode::simple, u"简单", 5, 20},
    {BattleMode::hard, u"困难", 10, 10},
};

const ModeRow &rowOf(BattleMode mode)
{
    for (const ModeRow &row : kModes) {
        if (row.mode == mode)
            return row;
    }
    return kModes[0];
}

constexpr int kDistractors = BattleService::optionCount - 1;

// A permutation of 0 … size − 1 revealed one element at a time: Fisher–Yates
// with the swaps kept in a hash, so a few draws from a long list cost only
// what they use.
class LazyShuffle
{
public:
    explicit LazyShuffle(qsizetype size)
        : m_size(size)
    {
    }

    bool atEnd() const { return m_next >= m_size; }
    qsizetype next(QRandomGenerator &random)
    {
        const qsizetype at = m_next + random.bounded(static_cast<int>(m_size - m_next));
        const qsizetype value = m_swaps.value(at, at);
        m_swaps.insert(at, m_swaps.value(m_next, m_next));
        ++m_next;
        return value;
    }

private:
    qsizetype m_size;
    qsizetype m_next = 0;
    QHash<qsizetype, qsizetype> m_swaps;
};

// The draw for one asked word: its own random order of the store, walked
// until three words of another text turn up or the store is used up. Taking
// the first three of a random order that skips the asked text is a uniform
// draw among the words of another text.
struct Pick
{
    qint64 askedId = 0;
    LazyShuffle order;
    // Drawn and not yet compared with the asked word.
    QList<qint64> pending;
    QList<qint64> distractors;

    bool complete() const { return distractors.size() >= kDistractors || (order.atEnd() && pending.isEmpty()); }
};

struct Draw
{
    QList<qint64> ids;
    QList<Pick> picks;
    QHash<qint64, Word> rows;
    int round = 0;
};

using QuestionsPromise = QPromise<QList<BattleQuestion>>;

void shuffleStrings(QStringList &list, QRandomGenerator &random)
{
    for (qsizetype i = list.size() - 1; i > 0; --i)
        list.swapItemsAt(i, random.bounded(static_cast<int>(i + 1)));
}

bool isKept(char32_t c)
{
    static const QString marks = QStringLiteral("；，。！？、：【】《》（）…—'");
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF))
        return true;
    if (c <= 0xFFFF && marks.contains(QChar(static_cast<char16_t>(c))))
        return true;
    return QChar::isSpace(c);
}

} // namespace

BattleService::BattleService(QRandomGenerator &random, QObject *parent)
    : QObject(parent)
    , m_random(&random)
{
}

int BattleService::questionCount(BattleMode mode)
{
    return rowOf(mode).questionCount;
}

int BattleService::timeLimit(BattleMode mode)
{
    return rowOf(mode).timeLimit;
}

QString BattleService::modeLabel(BattleMode mode)
{
    return QString::fromUtf16(rowOf(mode).label);
}

const QStringList &BattleService::opponentNames()
{
    static const QStringList names = {
        QStringLiteral("单词达人"), QStringLiteral("英语高手"), QStringLiteral("学霸君"),   QStringLiteral("词霸"),
        QStringLiteral("记忆大师"), QStringLiteral("外语狂人"), QStringLiteral("单词猎手"), QStringLiteral("英语先锋"),
        QStringLiteral("词汇王者"), QStringLiteral("语言大师"),
    };
    return names;
}

QString BattleService::getRandomOpponentName()
{
    const QStringList &names = opponentNames();
    return names.at(m_random->bounded(static_cast<int>(names.size())));
}

QString BattleService::cleanDefinition(const QString &definition)
{
    // Dictionary texts part their senses with ASCII commas and semicolons, or
    // only with the word-class mark of the next sense ("adj. 好的 n. 好处");
    // those go with the Latin letters, so each leaves a separator in its place
    // or the prompt runs the senses together. A subject label ("[计]") is no
    // sense: it goes whole, not just its brackets.
    static const QRegularExpression subjectLabel(QStringLiteral("\\[[^\\]]*\\]"));
    QString unlabelled = definition;
    unlabelled.replace(subjectLabel, QStringLiteral(" "));
    QString kept;
    kept.reserve(definition.size());
    for (char32_t c : unlabelled.toUcs4()) {
        if (c == U',')
            c = U'，';
        else if (c == U';')
            c = U'；';
        if (isKept(c))
            kept.append(QString::fromUcs4(&c, 1));
    }
    kept = kept.simplified();
    if (kept.isEmpty())
        return definition;

    static const QString separators = QStringLiteral("；，、");
    static const QString marks = QStringLiteral("；，。！？、：【】《》（）…—'");
    QString out;
    out.reserve(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const QChar c = kept.at(i);
        if (c == u' ') {
            // a space left between two senses parts them; next to a mark it is noise
            const QChar before = out.isEmpty() ? QChar() : out.back();
            const QChar after = i + 1 < kept.size() ? kept.at(i + 1) : QChar();
            if (!before.isNull() && !after.isNull() && !marks.contains(before) && !marks.contains(after))
                out.append(u'；');
            continue;
        }
        if (separators.contains(c)) {
            if (out.isEmpty())
                continue; // nothing before it to part from
            if (separators.contains(out.back())) {
                // a run of separators keeps the strongest one
                if (c == u'；')
                    out.back() = c;
                continue;
            }
        }
        out.append(c);
    }
    while (!out.isEmpty() && separators.contains(out.back()))
        out.chop(1);
    return out.isEmpty() ? definition : out;
}

int BattleService::points(bool correct, double seconds, int limitSeconds)
{
    if (!correct || limitSeconds <= 0)
        return 0;
    // Multiplied before dividing, so 8 s left of 20 gives exactly 2.0.
    const double bonus = std::round((limitSeconds - seconds) * 5.0 / limitSeconds);
    return 10 + static_cast<int>(std::clamp(bonus, 0.0, 5.0));
}

BattleResult BattleService::generateResult(BattleMode mode, const QList<std::optional<int>> &answers,
                                           const QList<double> &times, const QList<BattleQuestion> &questions,
                                           const QString &opponentName)
{
    const int limit = timeLimit(mode);
    QList<bool> opponentRight;
    opponentRight.reserve(questions.size());
    for (qsizetype i = 0; i < questions.size(); ++i)
        opponentRight << (m_random->generateDouble() < opponentAccuracy);

    BattleResult result;
    result.opponentName = opponentName;
    result.modeLabel = modeLabel(mode);
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const BattleQuestion &question = questions.at(i);
        // -1 for no answer.
        const int chosen = i < answers.size() ? answers.at(i).value_or(-1) : -1;
        const bool correct = chosen >= 0 && chosen == question.correctIndex;
        const double seconds = i < times.size() ? times.at(i) : double(limit);
        const double opponentSeconds = 3 + 5 * m_random->generateDouble();

        result.playerScore += points(correct, seconds, limit);
        result.opponentScore += points(opponentRight.at(i), opponentSeconds, limit);
        result.playerCorrect += correct ? 1 : 0;
        result.opponentCorrect += opponentRight.at(i) ? 1 : 0;

        QuestionResult detail;
        detail.correctAnswer = question.correctAnswer;
        if (chosen >= 0 && chosen < question.options.size())
            detail.chosenAnswer = question.options.at(chosen);
        detail.isCorrect = correct;
        detail.seconds = seconds;
        result.details << detail;
    }
    result.playerWon = result.opponentScore < result.playerScore;
    result.isDraw = result.opponentScore == result.playerScore;
    return result;
}

namespace {

// Compares the drawn candidates with their asked words, in draw order.
void sortCandidates(Draw &draw)
{
    for (Pick &pick : draw.picks) {
        const QString asked = draw.rows.value(pick.askedId).word;
        for (const qint64 id : std::as_const(pick.pending)) {
            if (pick.distractors.size() >= kDistractors)
                break;
            const auto row = draw.rows.constFind(id);
            // Exact text comparison: "Polish" may stand beside "polish".
            if (row != draw.rows.constEnd() && row->word != asked)
                pick.distractors << id;
        }
        pick.pending.clear();
    }
}

// Draws more candidates for every pick that still lacks distractors; returns
// the ids whose rows are not read yet. Each round asks for twice as many as
// the last, so a store where most words share the asked text ends quickly.
QList<qint64> drawCandidates(Draw &draw, QRandomGenerator &random)
{
    QList<qint64> unread;
    QSet<qint64> listed;
    for (Pick &pick : draw.picks) {
        if (pick.complete())
            continue;
        const int wanted = (kDistractors - static_cast<int>(pick.distractors.size())) * (2 << std::min(draw.round, 16));
        for (int i = 0; i < wanted && !pick.order.atEnd(); ++i) {
            const qint64 id = draw.ids.at(pick.order.next(random));
            if (id == pick.askedId)
                continue;
            pick.pending << id;
            if (!draw.rows.contains(id) && !listed.contains(id)) {
                listed.insert(id);
                unread << id;
            }
        }
    }
    ++draw.round;
    return unread;
}

QList<BattleQuestion> buildQuestions(const Draw &draw, QRandomGenerator &random)
{
    QList<BattleQuestion> questions;
    for (const Pick &pick : draw.picks) {
        const auto asked = draw.rows.constFind(pick.askedId);
        // A row deleted since its id was read.
        if (asked == draw.rows.constEnd())
            continue;
        BattleQuestion question;
        question.word = *asked;
        question.optionsAreWords = random.bounded(2) == 0;
        const auto text = [&question](const Word &word) {
            return question.optionsAreWords ? word.word : BattleService::cleanDefinition(word.definition);
        };
        question.correctAnswer = text(*asked);
        question.options << question.correctAnswer;
        for (const qint64 id : pick.distractors)
            question.options << text(draw.rows.value(id));
        shuffleStrings(question.options, random);
        question.correctIndex = static_cast<int>(question.options.indexOf(question.correctAnswer));
        questions << question;
    }
    return questions;
}

void advanceDraw(QObject *context, QRandomGenerator &random, const std::shared_ptr<Draw> &draw,
                 const std::shared_ptr<QuestionsPromise> &promise)
{
    for (;;) {
        const bool allComplete = std::all_of(draw->picks.cbegin(), draw->picks.cend(),
                                             [](const Pick &pick) { return pick.complete(); });
        if (allComplete && draw->round > 0) {
            promise->addResult(buildQuestions(*draw, random));
            promise->finish();
            return;
        }
        QList<qint64> unread = drawCandidates(*draw, random);
        if (draw->round == 1) {
            for (const Pick &pick : std::as_const(draw->picks))
                unread.prepend(pick.askedId);
        }
        if (unread.isEmpty()) {
            sortCandidates(*draw);
            continue;
        }
        thenStep(WordLists::getWordTexts(unread), context, promise,
                 [context, &random, draw, promise](const QList<Word> &rows) {
                     for (const Word &row : rows)
                         draw->rows.insert(*row.id, row);
                     sortCandidates(*draw);
                     advanceDraw(context, random, draw, promise);
                 });
        return;
    }
}

} // namespace

QFuture<QList<BattleQuestion>> BattleService::generateQuestions(BattleMode mode)
{
    auto promise = std::make_shared<QuestionsPromise>();
    promise->start();
    QFuture<QList<BattleQuestion>> future = promise->future();
    const int count = questionCount(mode);
    thenStep(WordLists::getAllWordIds(), this, promise, [this, promise, count](QList<qint64> ids) {
        if (ids.size() < optionCount) {
            promise->addResult(QList<BattleQuestion>());
            promise->finish();
            return;
        }
        auto draw = std::make_shared<Draw>();
        draw->ids = std::move(ids);
        LazyShuffle asked(draw->ids.size());
        for (int i = 0; i < count && !asked.atEnd(); ++i)
            draw->picks.append(Pick{draw->ids.at(asked.next(*m_random)), LazyShuffle(draw->ids.size()), {}, {}});
        advanceDraw(this, *m_random, draw, promise);
    });
    return future;
}
