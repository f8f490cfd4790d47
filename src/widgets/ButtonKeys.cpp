#include "widgets/ButtonKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

ButtonKeys::ButtonKeys()
{
    setObjectName(QStringLiteral("buttonKeys"));
}

void ButtonKeys::install()
{
    // Owned by the application, so it goes with it (tests make one application per process).
    static QPointer<ButtonKeys> watcher;
    if (watcher)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    watcher = new ButtonKeys;
    watcher->setParent(app);
    app->installEventFilter(watcher);
}

bool ButtonKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QObject::eventFilter(watched, event);
    // Only where the key arrives first: the focused control itself, not a
    // parent it was passed up to.
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || button != QApplication::focusWidget() || !button->isEnabled() || !button->isVisible())
        return QObject::eventFilter(watched, event);
    if (!key->isAutoRepeat())
        button->click();
    return true;
}
