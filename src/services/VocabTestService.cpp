#include "services/VocabTestService.h"

#include "core/Clock.h"
#include "core/Preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// The stored JSON object under `key`; none when the text is empty or not an object.
template <typename Key> std::optional<QJsonObject> storedObject(const Key &key)
{
    const QString text = Preferences::instance().get(key);
    if (text.isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// A stored result decodes only with all its required fields; its lists may
// be absent but, when present, must hold what a result writes.
void checkResultShape(const QJsonObject &json)
{
    using namespace JsonRecord;
    requiredInteger(json, QStringLiteral("vocabulary"));
    requiredString(json, QStringLiteral("tierName"));
    requiredString(json, QStringLiteral("tierDesc"));
    requiredInteger(json, QStringLiteral("falseAlarms"));
    requiredInteger(json, QStringLiteral("nonwordTotal"));
    if (json.contains(QStringLiteral("levels"))) {
        const QJsonValue levels = json.value(QStringLiteral("levels"));
        if (!levels.isArray())
            throw JsonRecordError("\"levels\" is not a list");
        for (const QJsonValue &level : levels.toArray()) {
            if (!level.isObject())
                throw JsonRecordError("a level is not an object");
            const QJsonObject entry = level.toObject();
            requiredInteger(entry, QStringLiteral("levelIndex"));
            requiredInteger(entry, QStringLiteral("tested"));
            requiredInteger(entry, QStringLiteral("known"));
        }
    }
    if (json.contains(QStringLiteral("unknownWords"))) {
        const QJsonValue words = json.value(QStringLiteral("unknownWords"));
        if (!words.isArray())
            throw JsonRecordError("\"unknownWords\" is not a list");
        for (const QJsonValue &word : words.toArray()) {
            if (!word.isString())
                throw JsonRecordError("an unknown word is not a string");
        }
    }
}

} // namespace

QFuture<std::optional<StudyPlan>> VocabTestService::loadPlan()
{
    std::optional<StudyPlan> plan;
    if (const auto json = storedObject(PrefKeys::vocabTestPlan)) {
        try {
            plan = StudyPlan::fromJson(*json);
        } catch (const JsonRecordError &) {
            // An unreadable plan counts as no plan.
        }
    }
    return QtFuture::makeReadyFuture(plan);
}

std::optional<QDateTime> VocabTestService::lastResultCreatedAt()
{
    const auto json = storedObject(PrefKeys::vocabTestLastResult);
    if (!json)
        return std::nullopt;
    try {
        checkResultShape(*json);
        return QDateTime::fromMSecsSinceEpoch(JsonRecord::requiredInteger(*json, QStringLiteral("createdAt")));
    } catch (const JsonRecordError &) {
        return std::nullopt;
    }
}

QFuture<std::optional<int>> VocabTestService::daysSinceLastTest()
{
    std::optional<int> days;
    if (const auto createdAt = lastResultCreatedAt()) {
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
