#pragma once

#include "core/LogicalKeys.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

// The eight study actions, in the order the settings page lists them and
// lookups search them.
enum class StudyAction {
    prev,
    next,
    showDetail,
    addWordBook,
    addReview,
    markRemembered,
    markMastered,
    speak,
};

namespace StudyActions {
// Every action in declaration order.
QList<StudyAction> all();
// The Chinese label ("上一个" …).
QString label(StudyAction action);
// The name in the stored form ("prev", "showDetail" …).
QString name(StudyAction action);
// The built-in key, never stored.
LogicalKey defaultKey(StudyAction action);
} // namespace StudyActions

// The study page's key map: the built-in defaults plus the learner's
// overrides, kept in the preference store. One per process; emits changed()
// after loading and after every change, once per call.
class StudyShortcuts : public QObject
{
    Q_OBJECT
public:
    static StudyShortcuts &instance();

    // Reads the stored overrides once per process; later calls do nothing.
    // Until then every action answers to its default key.
    QFuture<void> load();
    bool isLoaded() const { return m_loaded; }

    LogicalKey keyFor(StudyAction action) const;
    std::optional<StudyAction> actionFor(const LogicalKey &key) const;
    // Another action that already answers to `key`.
    std::optional<StudyAction> conflictFor(StudyAction action, const LogicalKey &key) const;
    bool isCustomized(StudyAction action) const { return m_overrides.contains(action); }

    QFuture<void> setBinding(StudyAction action, const LogicalKey &key);
    QFuture<void> resetOne(StudyAction action);
    QFuture<void> resetAll();

    // The short display text of a key ("←", "空格", "B", "未知键" …).
    static QString keyBadge(const LogicalKey &key);
    // Whether the key is a modifier that may not be bound alone.
    static bool isModifierOnly(const LogicalKey &key);

    // Drops the overrides and the loaded mark, for tests that load again.
    void resetForTesting();

signals:
    void changed();

private:
    explicit StudyShortcuts(QObject *parent = nullptr);
    void persist();
    QFuture<void> finishChange();

    QMap<StudyAction, quint64> m_overrides;
    bool m_loaded = false;
};
