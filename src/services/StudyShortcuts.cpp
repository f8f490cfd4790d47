/*
 * Keeps the study page's key map. Each action has a built-in key, and the learner's overrides are
 * held as key ids. load() fills the overrides from JSON in the preference store, and every change
 * writes the whole set back. All lookups go through keyFor, so actionFor and conflictFor see the
 * same effective bindings. Each mutator ends in finishChange, which saves and then emits
 * changed(). Every returned future is already finished.
 */
#include "services/StudyShortcuts.h"

#include "core/Preferences.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace StudyActions {

QList<StudyAction> all()
{
    // This order is the search order of actionFor and conflictFor, so when two actions share a key
    // the earlier one wins.
    return {StudyAction::prev,      StudyAction::next,           StudyAction::showDetail,   StudyAction::addWordBook,
            StudyAction::addReview, StudyAction::markRemembered, StudyAction::markMastered, StudyAction::speak};
}

QString label(StudyAction action)
{
    switch (action) {
    case StudyAction::prev:
        return QStringLiteral("上一个");
    case StudyAction::next:
        return QStringLiteral("下一个");
    case StudyAction::showDetail:
        return QStringLiteral("查看完整释义");
    case StudyAction::addWordBook:
        return QStringLiteral("加入生词本");
    case StudyAction::addReview:
        return QStringLiteral("加入复习");
    case StudyAction::markRemembered:
        return QStringLiteral("标记已记住");
    case StudyAction::markMastered:
        return QStringLiteral("标记已熟练");
    case StudyAction::speak:
        return QStringLiteral("朗读发音");
    }
    return {};
}

// These strings are the keys of the stored JSON object; renaming one makes load() ignore that
// action's saved override.
QString name(StudyAction action)
{
    switch (action) {
    case StudyAction::prev:
        return QStringLiteral("prev");
    case StudyAction::next:
        return QStringLiteral("next");
    case StudyAction::showDetail:
        return QStringLiteral("showDetail");
    case StudyAction::addWordBook:
        return QStringLiteral("addWordBook");
    case StudyAction::addReview:
        return QStringLiteral("addReview");
    case StudyAction::markRemembered:
        return QStringLiteral("markRemembered");
    case StudyAction::markMastered:
        return QStringLiteral("markMastered");
    case StudyAction::speak:
        return QStringLiteral("speak");
    }
    return {};
}

LogicalKey defaultKey(StudyAction action)
{
    switch (action) {
    case StudyAction::prev:
        // byId is dereferenced unchecked, so LogicalKeys must know the arrow ids.
        return *LogicalKeys::byId(LogicalKeys::arrowLeft);
    case StudyAction::next:
        return *LogicalKeys::byId(LogicalKeys::arrowRight);
    case StudyAction::showDetail:
        return LogicalKeys::character(U' ');
    case StudyAction::addWordBook:
        return LogicalKeys::character(U'b');
    case StudyAction::addReview:
        return LogicalKeys::character(U'r');
    case StudyAction::markRemembered:
        return LogicalKeys::character(U'c');
    case StudyAction::markMastered:
        return LogicalKeys::character(U'm');
    case StudyAction::speak:
        return LogicalKeys::character(U'v');
    }
    return {};
}

} // namespace StudyActions

namespace {

// A JSON number that is a whole number a key id can hold.
std::optional<quint64> integerId(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Above 2^53 a double no longer holds every whole number exactly, so larger ids are refused.
    // Negatives and fractions such as 3.5 fail too.
    if (number < 0 || number != std::floor(number) || number > 9007199254740992.0)
        return std::nullopt;
    return quint64(number);
}

} // namespace

StudyShortcuts::StudyShortcuts(QObject *parent)
    : QObject(parent)
{
}

StudyShortcuts &StudyShortcuts::instance()
{
    static StudyShortcuts shortcuts;
    return shortcuts;
}

QFuture<void> StudyShortcuts::load()
{
    // Later calls return at once, so overrides changed since then are not replaced by the stored
    // text.
    if (m_loaded)
        return QtFuture::makeReadyFuture();
    m_overrides.clear();
    // Without an open store the text is empty: every action keeps its default, yet the map still
    // counts as loaded.
    const QString stored = Preferences::isOpen() ? Preferences::instance().get(PrefKeys::studyShortcutBindings)
                                                 : QString();
    if (!stored.isEmpty()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8(), &error);
        // Text that is not a JSON object leaves every action on its default.
        if (error.error == QJsonParseError::NoError && document.isObject()) {
            const QJsonObject object = document.object();
            for (StudyAction action : StudyActions::all()) {
                const auto id = integerId(object.value(StudyActions::name(action)));
                // A missing or non-number value, or an id LogicalKeys does not know, leaves that
                // action on its default.
                if (id && LogicalKeys::byId(*id))
                    m_overrides.insert(action, *id);
            }
        }
    }
    m_loaded = true;
    emit changed();
    return QtFuture::makeReadyFuture();
}

LogicalKey StudyShortcuts::keyFor(StudyAction action) const
{
    // An override whose id is unknown to LogicalKeys falls through to the default key.
    const auto override = m_overrides.constFind(action);
    if (override != m_overrides.cend()) {
        if (const auto key = LogicalKeys::byId(*override))
            return *key;
    }
    return StudyActions::defaultKey(action);
}

std::optional<StudyAction> StudyShortcuts::actionFor(const LogicalKey &key) const
{
    // Only ids are compared, so the key's label plays no part.
    for (StudyAction action : StudyActions::all())
        if (keyFor(action).id == key.id)
            return action;
    return std::nullopt;
}

std::optional<StudyAction> StudyShortcuts::conflictFor(StudyAction action, const LogicalKey &key) const
{
    // Defaults count as well, so a key another action holds by default reports that action.
    for (StudyAction other : StudyActions::all())
        if (other != action && keyFor(other).id == key.id)
            return other;
    return std::nullopt;
}

QFuture<void> StudyShortcuts::setBinding(StudyAction action, const LogicalKey &key)
{
    // No conflict or modifier check is made here. A key another action holds leaves both bound to
    // it, and actionFor picks the earlier one.
    m_overrides.insert(action, key.id);
    return finishChange();
}

QFuture<void> StudyShortcuts::resetOne(StudyAction action)
{
    // Resetting an action that was never overridden still saves and emits changed().
    m_overrides.remove(action);
    return finishChange();
}

QFuture<void> StudyShortcuts::resetAll()
{
    m_overrides.clear();
    return finishChange();
}

QFuture<void> StudyShortcuts::finishChange()
{
    // changed() is emitted even when nothing could be saved, so the in-memory map still holds for
    // this run.
    persist();
    emit changed();
    return QtFuture::makeReadyFuture();
}

void StudyShortcuts::persist()
{
    if (!Preferences::isOpen()) {
        // The change holds for this run only.
        qWarning().noquote() << "shortcuts: no preference store; the change is not saved";
        return;
    }
    QJsonObject object;
    for (auto it = m_overrides.cbegin(); it != m_overrides.cend(); ++it)
        object.insert(StudyActions::name(it.key()), qint64(it.value()));
    Preferences::instance().set(PrefKeys::studyShortcutBindings,
                                QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

QString StudyShortcuts::keyBadge(const LogicalKey &key)
{
    switch (key.id) {
    case LogicalKeys::arrowLeft:
        return QStringLiteral("←");
    case LogicalKeys::arrowRight:
        return QStringLiteral("→");
    case LogicalKeys::arrowUp:
        return QStringLiteral("↑");
    case LogicalKeys::arrowDown:
        return QStringLiteral("↓");
    case LogicalKeys::space:
        return QStringLiteral("空格");
    case LogicalKeys::enter:
        return QStringLiteral("回车");
    case LogicalKeys::escape:
        return QStringLiteral("Esc");
    case LogicalKeys::tab:
        return QStringLiteral("Tab");
    case LogicalKeys::backspace:
        return QStringLiteral("退格");
    default:
        break;
    }
    // Keys without a fixed badge show their own label, or a placeholder when it is empty.
    return key.label.isEmpty() ? QStringLiteral("未知键") : key.label;
}

bool StudyShortcuts::isModifierOnly(const LogicalKey &key)
{
    // The generic, left and right forms of each of the four modifiers all count.
    switch (key.id) {
    case LogicalKeys::control:
    case LogicalKeys::controlLeft:
    case LogicalKeys::controlRight:
    case LogicalKeys::shift:
    case LogicalKeys::shiftLeft:
    case LogicalKeys::shiftRight:
    case LogicalKeys::alt:
    case LogicalKeys::altLeft:
    case LogicalKeys::altRight:
    case LogicalKeys::meta:
    case LogicalKeys::metaLeft:
    case LogicalKeys::metaRight:
        return true;
    default:
        return false;
    }
}

void StudyShortcuts::resetForTesting()
{
    // The next load() reads the store again; nothing is saved and no changed() is emitted.
    m_overrides.clear();
    m_loaded = false;
}
