/*
 * Stores and reads the vocabulary test's records in the preference store, loads the shipped word
 * bank, and turns a result into a recommended book and a study plan. Stored values are JSON text.
 * storedObject parses one key, and decodeStored turns a record's decode error into none with a
 * warning, so the loaders answer with none or skip an entry instead of throwing. readBank reads
 * the bank on the work pool and caches it in a mutex-guarded, process-wide slot keyed by path;
 * loadBank answers from that slot when the path matches. The preference operations run
 * synchronously and return futures that are already finished.
 */
#include "services/VocabTestService.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "core/WorkPool.h"
#include "services/VocabTestSession.h"
#include "utils/PromiseFinisher.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <memory>

const QString VocabTestService::bankAsset = QStringLiteral("vocab_test/vocab_test_bank.json");

namespace {

// The stored JSON object under `key`; none when the text is empty or not an object.
template <typename Key> std::optional<QJsonObject> storedObject(const Key &key)
{
    const QString text = Preferences::instance().get(key);
    // Empty text gives none without a warning; only non-empty text that is not a JSON object is
    // reported.
    if (text.isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning().noquote() << "vocabulary test:" << key.name << "is not a JSON object; ignored";
        return std::nullopt;
    }
    return doc.object();
}

// Decodes a stored record; an unreadable one counts as none.
template <typename Record> std::optional<Record> decodeStored(const QJsonObject &json, const QString &what)
{
    // Only JsonRecordError is caught, and it becomes none with a warning, so callers see an
    // unreadable record just like an absent one. Any other exception passes through.
    try {
        return Record::fromJson(json);
    } catch (const JsonRecordError &error) {
        qWarning().noquote() << "vocabulary test:" << what << "does not decode; ignored:" << error.what();
        return std::nullopt;
    }
}

std::optional<VocabTestResult> storedLastResult()
{
    const auto json = storedObject(PrefKeys::vocabTestLastResult);
    if (!json)
        return std::nullopt;
    return decodeStored<VocabTestResult>(*json, PrefKeys::vocabTestLastResult.name);
}

QList<VocabTestResult> storedHistory()
{
    QList<VocabTestResult> out;
    const QStringList texts = Preferences::instance().get(PrefKeys::vocabTestHistory);
    // Each history entry is its own JSON text, so one damaged entry is skipped without losing the
    // rest, and the stored order is kept.
    for (const QString &text : texts) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            qWarning().noquote() << "vocabulary test: a history entry is not a JSON object; skipped";
            continue;
        }
        if (auto result = decodeStored<VocabTestResult>(doc.object(), QStringLiteral("a history entry")))
            out.append(std::move(*result));
    }
    return out;
}

// The bank of this process, with the file it came from: a test that points
// the assets elsewhere reads its own bank.
struct BankCache
{
    QMutex mutex;
    // The resolved file the cached bank came from; loadBank reuses the bank only when its own
    // resolved path is the same.
    QString path;
    // The bank is const behind a shared pointer, so it is only ever replaced whole. loadBank hands
    // out a copy of it.
    std::shared_ptr<const VocabBank> bank;
};

BankCache &bankCache()
{
    // A function-local static, so the cache is built on first use and initialised once even when
    // several threads reach it first.
    static BankCache cache;
    return cache;
}

VocabBank readBank(const QString &path)
{
    const QString damaged = QStringLiteral("题库文件已损坏，请重新安装应用");
    QFile file(path);
    // When the file cannot be opened, the learner text depends on whether the file exists: present
    // but unreadable, or missing and needing a reinstall. The console message keeps the path and
    // Qt's error text.
    if (!file.open(QIODevice::ReadOnly))
        throw VocabBankError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()),
                             file.exists() ? QStringLiteral("无法读取题库文件")
                                           : QStringLiteral("题库文件缺失，请重新安装应用"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // Bad JSON, a top level that is not an object and a record that fails to decode all share the
    // learner text about a damaged file; the details appear only in the console message.
    if (error.error != QJsonParseError::NoError)
        throw VocabBankError(
            QStringLiteral("%1 is not valid JSON (offset %2: %3)").arg(path).arg(error.offset).arg(error.errorString()),
            damaged);
    if (!doc.isObject())
        throw VocabBankError(QStringLiteral("%1 does not hold a JSON object").arg(path), damaged);
    VocabBank bank;
    try {
        // JsonRecordError is rethrown as VocabBankError so that the failed future carries the type
        // bankFailureText reads.
        bank = VocabBank::fromJson(doc.object());
    } catch (const JsonRecordError &e) {
        throw VocabBankError(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what())), damaged);
    }
    // Only a bank that decoded completely is kept; of two overlapping first
    // reads, the one finishing last stays.
    BankCache &cache = bankCache();
    const QMutexLocker lock(&cache.mutex);
    cache.path = path;
    cache.bank = std::make_shared<const VocabBank>(bank);
    return bank;
}

QString percent(double rate)
{
    // Rounds to the nearest whole percent, so 0.876 gives "88".
    return QString::number(std::llround(rate * 100));
}

QString quotedName(const QString &name)
{
    return QStringLiteral("「") + name + QStringLiteral("」");
}

} // namespace

QFuture<VocabBank> VocabTestService::loadBank()
{
    // The asset path is resolved on each call, so a changed asset location misses the cache and
    // the file is read again.
    const QString path = AppPaths::asset(bankAsset);
    {
        BankCache &cache = bankCache();
        const QMutexLocker lock(&cache.mutex);
        // A hit returns a finished future holding a copy of the cached bank without touching the
        // work pool. The lock is released before any read starts, so two first calls may both read
        // the file.
        if (cache.bank && cache.path == path)
            return QtFuture::makeReadyFuture(*cache.bank);
    }
    // readBank runs on the work pool. A VocabBankError it throws is a QException, so it fails the
    // returned future.
    return runFinishedHere(WorkPool::instance(), [path] { return readBank(path); });
}

QString VocabTestService::bankFailureText(const std::exception_ptr &failure)
{
    QString cause;
    // Rethrowing is how the stored exception is inspected. A VocabBankError gives its learner
    // text, while any other exception or a null pointer leaves the cause empty. An empty cause,
    // including one from a VocabBankError built without learner text, falls back to the generic
    // unreadable-file text.
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const VocabBankError &error) {
        cause = error.learnerText();
    } catch (...) {
    }
    if (cause.isEmpty())
        cause = QStringLiteral("无法读取题库文件");
    return QStringLiteral("题库加载失败：") + cause;
}

QFuture<std::optional<VocabTestResult>> VocabTestService::loadLastResult()
{
    return QtFuture::makeReadyFuture(storedLastResult());
}

QFuture<void> VocabTestService::saveResult(const VocabTestResult &result)
{
    Preferences &prefs = Preferences::instance();
    const QString text = result.toJsonString();
    prefs.set(PrefKeys::vocabTestLastResult, text);
    // Entries that no longer decode drop out here.
    const QList<VocabTestResult> older = storedHistory();
    // The new result heads the history and older entries follow until historyLimit is reached, so
    // with 20 stored the oldest drops out. Older entries are re-encoded from their decoded
    // records.
    QStringList texts{text};
    for (qsizetype i = 0; i < older.size() && texts.size() < historyLimit; ++i)
        texts.append(older.at(i).toJsonString());
    prefs.set(PrefKeys::vocabTestHistory, texts);
    return QtFuture::makeReadyFuture();
}

QFuture<QList<VocabTestResult>> VocabTestService::loadHistory()
{
    return QtFuture::makeReadyFuture(storedHistory());
}

QFuture<void> VocabTestService::savePlan(const StudyPlan &plan)
{
    Preferences::instance().set(PrefKeys::vocabTestPlan, plan.toJsonText());
    return QtFuture::makeReadyFuture();
}

QFuture<std::optional<StudyPlan>> VocabTestService::loadPlan()
{
    std::optional<StudyPlan> plan;
    // A plan that is missing, not an object, or fails to decode gives none.
    if (const auto json = storedObject(PrefKeys::vocabTestPlan))
        plan = decodeStored<StudyPlan>(*json, PrefKeys::vocabTestPlan.name);
    return QtFuture::makeReadyFuture(plan);
}

std::optional<QDateTime> VocabTestService::lastResultCreatedAt()
{
    if (const auto result = storedLastResult())
        return result->createdAt;
    return std::nullopt;
}

QFuture<std::optional<int>> VocabTestService::daysSinceLastTest()
{
    std::optional<int> days;
    // Calendar days, not 24-hour spans: a test late yesterday is one day old.
    if (const auto createdAt = lastResultCreatedAt()) {
        // The stored time is converted to local time before its date is taken, so days break at
        // local midnight. A creation time later than today gives a negative count.
        const QDate tested = createdAt->toLocalTime().date();
        days = static_cast<int>(tested.daysTo(Clock::current().today()));
    }
    return QtFuture::makeReadyFuture(days);
}

QFuture<bool> VocabTestService::isNudgeHidden()
{
    return QtFuture::makeReadyFuture(Preferences::instance().get(PrefKeys::vocabTestNudgeHidden));
}

QFuture<void> VocabTestService::setNudgeHidden()
{
    Preferences::instance().set(PrefKeys::vocabTestNudgeHidden, true);
    return QtFuture::makeReadyFuture();
}

QFuture<bool> VocabTestService::isPlanBannerHidden()
{
    return QtFuture::makeReadyFuture(Preferences::instance().get(PrefKeys::vocabTestPlanBannerHidden));
}

QFuture<void> VocabTestService::setPlanBannerHidden(bool hidden)
{
    Preferences::instance().set(PrefKeys::vocabTestPlanBannerHidden, hidden);
    return QtFuture::makeReadyFuture();
}

QList<StudyGoal> VocabTestService::goalsFor(const VocabBank &bank)
{
    QList<StudyGoal> goals;
    goals.reserve(bank.levels.size());
    for (qsizetype i = 0; i < bank.levels.size(); ++i)
        goals.append(StudyGoal{bank.levels.at(i).book, bank.levels.at(i).name, i});
    return goals;
}

VocabRecommendation recommendBook(const VocabBank &bank, const VocabTestResult &result)
{
    if (bank.levels.isEmpty())
        return {};
    // The rates the result screen's level bars show: each measured level's
    // known rate after the false-alarm correction, so the reason never quotes
    // a figure the bars beside it contradict (and a learner who claimed
    // made-up words is not sent a level too high). Without over-claiming
    // these are the raw rates. A later entry for a level wins.
    const double falseAlarmRate = result.nonwordTotal > 0 ? double(result.falseAlarms) / result.nonwordTotal : 0.0;
    const QList<double> shown = projectRates(bank, result.levels, falseAlarmRate);
    QMap<qint64, double> rates;
    for (const LevelResult &level : result.levels) {
        // Only measured levels get a rate. Indices outside the projected list are ignored, and
        // QMap::insert replaces an earlier value for the same level.
        if (level.levelIndex >= 0 && level.levelIndex < shown.size())
            rates.insert(level.levelIndex, std::clamp(shown.at(level.levelIndex), 0.0, 1.0));
    }

    const qint64 last = bank.levels.size() - 1;
    std::optional<qint64> weak;
    std::optional<qint64> candidate;
    // Levels are walked from index 0 upward and unmeasured ones are skipped. The first measured
    // level under 0.6 becomes weak and ends the walk, while each level at 0.6 or above moves the
    // candidate to the level after it, capped at the last. Rates {0: 0.9, 1: 0.8, 3: 0.4} give
    // weak 3; rates {0: 0.9, 1: 0.7} give candidate 2.
    for (qint64 i = 0; i <= last; ++i) {
        const auto it = rates.constFind(i);
        if (it == rates.cend())
            continue;
        if (it.value() < 0.6) {
            weak = i;
            break;
        }
        candidate = std::min(i + 1, last);
    }
    // With no measured level at all, the target is the last level, and its missing rate leads to
    // the not-yet-measured reason.
    const qint64 target = weak ? *weak : candidate.value_or(last);
    const QString &name = bank.levels.at(target).name;

    QString reason;
    const auto targetRate = rates.constFind(target);
    // The level after the highest well-known one is usually unmeasured, so this branch also covers
    // the ordinary advance case.
    if (targetRate == rates.cend()) {
        reason = QStringLiteral("这一层还没测到，从") + quotedName(name) + QStringLiteral("开始最稳。");
    } else if (weak) {
        const auto below = rates.constFind(target - 1);
        // The comparison with the level below appears only when that level was measured; otherwise
        // the reason quotes the weak level alone.
        if (target > 0 && below != rates.cend())
            reason = QStringLiteral("你在") + quotedName(bank.levels.at(target - 1).name) + QStringLiteral("已掌握 ")
                + percent(below.value()) + QStringLiteral("%，但") + quotedName(name) + QStringLiteral("只认得 ")
                + percent(targetRate.value()) + QStringLiteral("%，从这里开始性价比最高。");
        else
            reason = quotedName(name) + QStringLiteral("只认得 ") + percent(targetRate.value())
                + QStringLiteral("%，先把这一层补起来。");
    } else {
        // Reached only when the target was measured and is not weak, which means the last level
        // itself is known at 0.6 or above.
        reason = quotedName(name) + QStringLiteral("你已经掌握 ") + percent(targetRate.value())
            + QStringLiteral("%，可以往下一个难度进发了。");
    }
    return VocabRecommendation{bank.levels.at(target).book, reason};
}

const QList<SelfAssessLevel> &SelfAssessLevel::all()
{
    // The last row starts at the TOEFL level: a learner who reads original
    // material rarely needs the levels between.
    static const QList<SelfAssessLevel> rows{
        {QStringLiteral("primary"), QStringLiteral("小学"), QStringLiteral("入门"),
         QStringLiteral("大概认识几百个词，只会最简单的句子"), 0},
        {QStringLiteral("junior"), QStringLiteral("初中"), QStringLiteral("一般"),
         QStringLiteral("课内词汇能认个大概，简单短文要看半天"), 1},
        {QStringLiteral("senior"), QStringLiteral("高中"), QStringLiteral("普通"),
         QStringLiteral("能读懂简单文章，长句开始吃力"), 2},
        {QStringLiteral("cet4"), QStringLiteral("大学四级"), QStringLiteral("中等"),
         QStringLiteral("考过或在备考四级，常见词基本认识"), 3},
        {QStringLiteral("cet6"), QStringLiteral("六级考研"), QStringLiteral("良好"),
         QStringLiteral("能啃长难句，开始接触学术词汇"), 4},
        {QStringLiteral("abroad"), QStringLiteral("出国 / GRE"), QStringLiteral("特好"),
         QStringLiteral("能读原版材料，词汇量自己也没底"), 7},
    };
    return rows;
}

const QList<StudyIntensity> &StudyIntensity::all()
{
    static const QList<StudyIntensity> rows{
        {QStringLiteral("easy"), QStringLiteral("轻松"), 20, QStringLiteral("每天 20 个新词，压力小")},
        {QStringLiteral("normal"), QStringLiteral("标准"), 40, QStringLiteral("每天 40 个新词，推荐")},
        {QStringLiteral("hard"), QStringLiteral("冲刺"), 80, QStringLiteral("每天 80 个新词，备考用")},
        {QStringLiteral("insane"), QStringLiteral("狂暴"), 120, QStringLiteral("每天 120 个新词，短期突破")},
    };
    return rows;
}

const StudyIntensity &StudyIntensity::standard()
{
    // Index 1 is the row with 40 new words a day, so reordering the table changes which row is
    // standard.
    return all().at(1);
}

namespace VocabPlan {

qint64 target(const VocabBank &bank, const StudyGoal &goal)
{
    qint64 sum = 0;
    // Level sizes are summed up to and including goal.levelIndex, stopping at the bank's end, and
    // a negative index gives 0. Sizes 500, 1000 and 1500 with index 1 give 1500.
    for (qsizetype i = 0; i < bank.levels.size() && i <= goal.levelIndex; ++i)
        sum += bank.levels.at(i).size;
    return sum;
}

std::optional<StudyGoal> defaultGoal(const VocabBank &bank, const QList<StudyGoal> &goals, qint64 vocabulary)
{
    if (goals.isEmpty())
        return std::nullopt;
    for (const StudyGoal &goal : goals) {
        // Goals are tried in list order. A goal is chosen only when its target is more than 5 %
        // above the vocabulary: with 3000 words the bound is 3150, so a 3100-word goal is passed
        // over and a 3200-word one is chosen.
        if (double(target(bank, goal)) > double(vocabulary) * 1.05)
            return goal;
    }
    return goals.constLast();
}

qint64 gap(qint64 target, qint64 vocabulary)
{
    return std::max<qint64>(target - vocabulary, 0);
}

qint64 days(qint64 gap, qint64 dailyNew)
{
    if (gap <= 0 || dailyNew <= 0)
        return 0;
    // Ceiling division: a gap of 1001 at 40 a day gives (1001 + 39) / 40 = 26 days.
    return (gap + dailyNew - 1) / dailyNew;
}

qint64 reviewsPerDay(qint64 dailyNew)
{
    // 1.5 reviews per new word, rounded to the nearest with halves away from zero: 40 gives 60,
    // and 25 gives 37.5, which rounds to 38.
    return std::llround(double(dailyNew) * 1.5);
}

StudyPlan build(const VocabBank &bank, const StudyGoal &goal, const StudyIntensity &intensity,
                const VocabTestResult &result, const VocabRecommendation &recommendation,
                const QString &recommendBookName)
{
    StudyPlan plan;
    plan.goalId = goal.id;
    plan.goalName = goal.name;
    plan.dailyNew = intensity.dailyNew;
    plan.targetVocab = target(bank, goal);
    plan.currentVocab = result.vocabulary;
    // gap and days are derived from the fields set just above, so these assignments must stay in
    // this order.
    plan.gap = gap(plan.targetVocab, plan.currentVocab);
    plan.days = days(plan.gap, plan.dailyNew);
    plan.recommendBookId = recommendation.bookId;
    plan.recommendBookName = recommendBookName;
    // The creation time comes from Clock and is stored as local time.
    plan.createdAt = Clock::current().now().toLocalTime();
    return plan;
}

} // namespace VocabPlan
