/*
 * Implements a process-wide lemma lookup whose map is read from a JSON asset at most once per run,
 * unless resetForTests clears it. load() schedules one background read on the WorkPool, and
 * ensureLoaded() does the read on the calling thread; both finish by swapping a new map into m_map
 * under m_stateMutex. m_readMutex makes concurrent readers wait, so only the first one reads the
 * file. bases() works on a shared_ptr snapshot taken under the state mutex, so a lookup keeps the
 * map it started with even if resetForTests replaces it. Until a read finishes, m_map is an empty
 * map and every word gets no bases.
 */
#include "data/LemmaService.h"

#include "core/AppPaths.h"
#include "core/WorkPool.h"
#include "utils/JsonValues.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QMutexLocker>
#include <QtConcurrent>

namespace {

const QString lemmaMapAsset = QStringLiteral("assets/dict/lemma_map.json");

} // namespace

LemmaService &LemmaService::instance()
{
    // A function-local static, so the first call constructs it once even when several threads call
    // at the same time.
    static LemmaService service;
    return service;
}

QFuture<void> LemmaService::load()
{
    QMutexLocker lock(&m_stateMutex);
    // The flag is checked and set under the mutex, so only the first call schedules a read; later
    // calls, even after it has finished, get the same future.
    if (!m_loadStarted) {
        m_loadStarted = true;
        m_loading = QtConcurrent::run(&WorkPool::instance(), [this] { ensureLoaded(); });
    }
    return m_loading;
}

void LemmaService::ensureLoaded()
{
    // This is a lock-free fast path. The check is repeated after taking m_readMutex, because
    // another thread may have finished reading while this one waited.
    if (isLoaded())
        return;
    QMutexLocker reading(&m_readMutex);
    if (isLoaded())
        return;
    // The file is parsed without holding m_stateMutex, so bases() callers on other threads are not
    // blocked during the read; only the swap below takes it.
    std::shared_ptr<const LemmaMap> map = readMap(AppPaths::asset(lemmaMapAsset));
    {
        QMutexLocker lock(&m_stateMutex);
        m_map = std::move(map);
    }
    // Set even after a failed read: a broken file is not read again.
    m_loaded.store(true, std::memory_order_release);
}

void LemmaService::resetForTests()
{
    LemmaService &service = instance();
    QFuture<void> loading;
    {
        QMutexLocker lock(&service.m_stateMutex);
        loading = service.m_loading;
    }
    // Waits outside the state mutex, because ensureLoaded takes that mutex to store its map. The
    // locks are then taken read-then-state, the same order ensureLoaded uses.
    loading.waitForFinished();
    QMutexLocker reading(&service.m_readMutex);
    QMutexLocker lock(&service.m_stateMutex);
    service.m_map = std::make_shared<const LemmaMap>();
    service.m_loading = QFuture<void>();
    service.m_loadStarted = false;
    service.m_loaded.store(false, std::memory_order_release);
}

std::shared_ptr<const LemmaService::LemmaMap> LemmaService::readMap(const QString &path)
{
    // Every failure returns this empty map rather than null, so m_map is never null and bases()
    // dereferences it unchecked.
    auto empty = std::make_shared<const LemmaMap>();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Lemma map not read, inflected forms will not find their base words:" << path
                             << file.errorString();
        return empty;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning().noquote() << "Lemma map is not valid JSON, inflected forms will not find their base words:" << path
                             << error.errorString();
        return empty;
    }
    if (!document.isObject()) {
        qWarning().noquote() << "Lemma map is not a JSON object, inflected forms will not find their base words:"
                             << path;
        return empty;
    }

    const QJsonObject root = document.object();
    auto map = std::make_shared<LemmaMap>();
    const QJsonValue irregular = root.value(QLatin1String("irregular"));
    if (irregular.isObject()) {
        const QJsonObject forms = irregular.toObject();
        for (auto it = forms.constBegin(); it != forms.constEnd(); ++it) {
            // Keys and values are trimmed and lower-cased, the same folding bases() applies to its
            // word. Two keys that fold alike leave the later one's value.
            if (it.value().isNull() || it.value().isUndefined())
                continue;
            map->irregular.insert(it.key().trimmed().toLower(), JsonValues::text(it.value()).trimmed().toLower());
        }
    }
    const QJsonValue rules = root.value(QLatin1String("rules"));
    if (rules.isArray()) {
        for (const QJsonValue &element : rules.toArray()) {
            if (!element.isObject())
                continue;
            const QJsonObject rule = element.toObject();
            const QString suffix = JsonValues::text(rule.value(QLatin1String("suffix")));
            // A rule with an empty suffix is dropped, since endsWith would match every word. An
            // empty replacement is kept.
            if (suffix.isEmpty())
                continue;
            map->rules.append({suffix, JsonValues::text(rule.value(QLatin1String("replace")))});
        }
    }
    return map;
}

QString LemmaService::dedouble(const QString &s)
{
    // Strings of two characters or fewer are left as they are. For example, "runn" ends in a
    // doubled consonant and gives "run", while "too" ends in a doubled vowel and stays.
    if (s.size() <= 2)
        return s;
    const QChar last = s.back();
    if (s.at(s.size() - 2) == last && !QStringLiteral("aeiou").contains(last))
        return s.chopped(1);
    return s;
}

std::shared_ptr<const LemmaService::LemmaMap> LemmaService::currentMap() const
{
    QMutexLocker lock(&m_stateMutex);
    // The shared_ptr is copied under the lock, so the map it points to stays alive for the caller.
    return m_map;
}

LemmaService::Bases LemmaService::bases(const QString &word) const
{
    const QString w = word.trimmed().toLower();
    if (w.isEmpty())
        return {};

    Bases result;
    // Each candidate is skipped if it is empty, equals the word, or is already in either list. The
    // table base is added first, so a rule giving the same form is dropped.
    const auto add = [&](QStringList &to, const QString &text) {
        const QString form = text.trimmed().toLower();
        if (form.isEmpty() || form == w || result.fromTable.contains(form) || result.fromRules.contains(form))
            return;
        to << form;
    };

    const std::shared_ptr<const LemmaMap> map = currentMap();
    const auto irregular = map->irregular.constFind(w);
    if (irregular != map->irregular.constEnd())
        add(result.fromTable, *irregular);

    const auto addRuleBase = [&](const QString &text) { add(result.fromRules, text); };
    for (const LemmaRule &rule : map->rules) {
        if (!w.endsWith(rule.suffix))
            continue;
        // The extra forms depend only on the suffix text, whatever the replacement is. With the
        // rule {"ing", ""}, "running" gives "runn", then "run", then "runne". With a "ness" rule
        // and an empty replacement, "happiness" gives "happi" and then "happy".
        const QString base = w.chopped(rule.suffix.size()) + rule.replace;
        addRuleBase(base);
        if (rule.suffix == QLatin1String("ing") || rule.suffix == QLatin1String("ed")) {
            addRuleBase(dedouble(base));
            addRuleBase(base + u'e');
        } else if (rule.suffix == QLatin1String("ness")) {
            if (base.endsWith(u'i'))
                addRuleBase(base.chopped(1) + u'y');
        } else if (rule.suffix == QLatin1String("ly")) {
            // For example, "truly" gives "tru" and then "true".
            addRuleBase(base + u'e');
        }
    }
    return result;
}

QStringList LemmaService::candidates(const QString &word) const
{
    const Bases found = bases(word);
    return found.fromTable + found.fromRules;
}
