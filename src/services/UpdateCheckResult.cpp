/*
 * Turns the decoded update-check reply into an UpdateCheckResult, refusing the whole reply when
 * any field that is present has the wrong type. Absent and null fields keep their defaults, and
 * updateOptionalText gives the optional text fields three outcomes: empty, text, or refusal.
 */
#include "services/UpdateCheckResult.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QRegularExpression>

namespace {
// Text of `value`, empty when absent or null; none when it is something else.
std::optional<QString> updateOptionalText(const QJsonValue &value)
{
    // Absent and null both read as empty text, so a reply that leaves out forceMessage or
    // currentVersion still parses.
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}
} // namespace

std::optional<UpdateCheckResult> UpdateCheckResult::fromCheckApi(const QJsonObject &reply)
{
    UpdateCheckResult result;

    const QJsonValue changelog = reply.value(QLatin1String("changelog"));
    // An absent or null changelog just leaves notes empty; only a present value that is not a list
    // refuses the reply.
    if (!changelog.isUndefined() && !changelog.isNull()) {
        if (!changelog.isArray())
            return std::nullopt;
        for (const QJsonValue &entry : changelog.toArray()) {
            if (!entry.isObject())
                continue;
            // Only an object with a "notes" list contributes; anything else
            // in the changelog is passed over.
            const QJsonValue notes = entry.toObject().value(QLatin1String("notes"));
            if (!notes.isArray())
                continue;
            for (const QJsonValue &note : notes.toArray()) {
                // A bad note is stricter than a bad entry: an entry of "x" is skipped, but a notes
                // list of ["a", 3] refuses the whole reply.
                if (!note.isString())
                    return std::nullopt;
                result.notes.append(note.toString());
            }
        }
    }

    // Only JSON true counts; the text "true" does not.
    result.hasUpdate = reply.value(QLatin1String("hasUpdate")) == QJsonValue(true);
    result.forceUpdate = reply.value(QLatin1String("forceUpdate")) == QJsonValue(true);

    const auto forceMessage = updateOptionalText(reply.value(QLatin1String("forceMessage")));
    const auto currentVersion = updateOptionalText(reply.value(QLatin1String("currentVersion")));
    // A number or object in either field refuses the reply, while an absent one stays empty.
    if (!forceMessage || !currentVersion)
        return std::nullopt;
    result.forceMessage = *forceMessage;
    result.currentVersion = *currentVersion;

    const QJsonValue download = reply.value(QLatin1String("download"));
    if (!download.isUndefined() && !download.isNull()) {
        if (!download.isObject())
            return std::nullopt;
        const QJsonValue url = download.toObject().value(QLatin1String("url"));
        // An absent url leaves the optional empty, unlike an empty string, which is kept as a
        // value.
        if (!url.isUndefined() && !url.isNull()) {
            if (!url.isString())
                return std::nullopt;
            result.url = url.toString();
        }
        const QJsonValue sha256 = download.toObject().value(QLatin1String("sha256"));
        if (!sha256.isUndefined() && !sha256.isNull()) {
            // The anchors demand exactly 64 digits; either case is accepted, and the lowering
            // below makes the stored digest comparable with lower-case hex.
            static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
            if (!sha256.isString() || !hex.match(sha256.toString()).hasMatch())
                return std::nullopt;
            result.sha256 = sha256.toString().toLower();
        }
    }
    // Keys the code does not read are ignored.
    return result;
}
