/*
 * Keeps a stack of full pages. A QStackedLayout does the showing, m_pages holds the order, and two
 * hashes keyed by page hold its leavable flag and the control to refocus on return. push and
 * setRoot add pages; pop removes the top page and schedules its deletion. back adds the leavable
 * check and the LeaveGuard question to pop, and every user back action goes through back.
 * currentChanged keeps the Alt+Left shortcut enabled only while canGoBack is true.
 */
#include "widgets/Navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QStackedLayout>

Navigator::Navigator(QWidget *root, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navigator"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // A focused button takes Left (with or without Alt) to move the focus, so
    // Alt+Left is a shortcut rather than a key press that bubbles up. It is on
    // only while there is a page to leave, so the root keeps the key.
    auto *backShortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    // The shortcut fires only while the focus is inside the navigator or its children.
    backShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    backShortcut->setEnabled(false);
    connect(backShortcut, &QShortcut::activated, this, [this] { back(); });
    // This runs after every change of the top page, including the first setRoot, so the shortcut
    // always follows canGoBack.
    connect(this, &Navigator::currentChanged, backShortcut,
            [this, backShortcut] { backShortcut->setEnabled(canGoBack()); });
    if (root)
        setRoot(root);
}

void Navigator::setRoot(QWidget *root)
{
    // Debug builds stop here on misuse; release builds return without changing anything.
    Q_ASSERT_X(m_pages.isEmpty(), "Navigator::setRoot", "the root is set once, before any push");
    if (!m_pages.isEmpty() || !root)
        return;
    m_pages.append(root);
    // The root is marked not leavable, although canGoBack also needs more than one page.
    m_leavable.insert(root, false);
    m_stack->addWidget(root);
    m_stack->setCurrentWidget(root);
    emit currentChanged(root);
}

void Navigator::push(QWidget *page, PushOptions options)
{
    if (!page || m_pages.contains(page))
        return;
    if (m_pages.isEmpty()) {
        setRoot(page);
        return;
    }
    QWidget *below = m_pages.last();
    QWidget *focused = QApplication::focusWidget();
    // The focused control is remembered only when it lies inside the page below. If the focus is
    // elsewhere, for example in another window, nullptr is stored and nothing is refocused on
    // return.
    m_returnFocus.insert(page, focused && below && below->isAncestorOf(focused) ? focused : nullptr);
    m_pages.append(page);
    m_leavable.insert(page, options.leavable);
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    // The focus moves onto the new page, away from the control just remembered.
    page->setFocus();
    emit pushed(page);
    emit currentChanged(page);
}

bool Navigator::pop()
{
    if (m_pages.size() <= 1)
        return false;
    // QPointer turns null if the page was deleted elsewhere, and the later steps check for that.
    QPointer<QWidget> page = m_pages.takeLast();
    m_leavable.remove(page.data());
    const QPointer<QWidget> returnFocus = m_returnFocus.take(page.data());
    QWidget *below = m_pages.last();
    // The page below becomes current before the top one is removed, so the layout never has to
    // pick another widget on its own.
    m_stack->setCurrentWidget(below);
    if (page) {
        m_stack->removeWidget(page);
        page->hide();
    }
    // Focus returns only to a control that is still visible and still inside the page now shown.
    if (returnFocus && returnFocus->isVisible() && below->isAncestorOf(returnFocus))
        returnFocus->setFocus(Qt::OtherFocusReason);
    emit popped(page);
    if (page)
        page->deleteLater();
    emit currentChanged(below);
    return true;
}

bool Navigator::back()
{
    if (!canGoBack())
        return false;
    const QPointer<QWidget> page = m_pages.last();
    // dynamic_cast is used because LeaveGuard is a second base beside QWidget, not a QObject.
    if (auto *guard = dynamic_cast<LeaveGuard *>(page.data())) {
        if (m_asking)
            return false;
        // Asking may run a modal dialog, during which more back actions may come.
        m_asking = true;
        const bool agreed = guard->mayLeave();
        m_asking = false;
        // While mayLeave ran, the page may have been popped or deleted, or another page pushed. In
        // any of those cases nothing more is removed.
        if (!agreed || !page || currentPage() != page)
            return false;
    }
    return pop();
}

void Navigator::popToRoot()
{
    // pop returns false once only the root is left, which ends the loop.
    while (pop()) {
    }
}

bool Navigator::canGoBack() const
{
    return m_pages.size() > 1 && isLeavable(m_pages.last());
}

int Navigator::depth() const
{
    return int(m_pages.size());
}

QWidget *Navigator::currentPage() const
{
    return m_pages.isEmpty() ? nullptr : m_pages.last().data();
}

QWidget *Navigator::rootPage() const
{
    return m_pages.isEmpty() ? nullptr : m_pages.first().data();
}

bool Navigator::isLeavable(const QWidget *page) const
{
    return m_leavable.value(page, false);
}

QWidget *Navigator::pageOf(const QWidget *widget) const
{
    // This walks up to the ancestor that is a direct child of this navigator; the widget counts
    // only if that ancestor is one of the stacked pages.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->parentWidget() == this) {
            for (const auto &page : m_pages) {
                if (page == w)
                    return page;
            }
            return nullptr;
        }
    }
    return nullptr;
}

Navigator *Navigator::of(const QWidget *widget)
{
    // The search starts at the parent, so a navigator passed in finds the one above it, not
    // itself.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(w))
            return navigator;
    }
    return nullptr;
}

void Navigator::keyPressEvent(QKeyEvent *event)
{
    // Alt+Left and Escape count only with exactly those modifiers; the Back key counts with any.
    const bool backKey = (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier)
        || (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) || event->key() == Qt::Key_Back;
    if (backKey) {
        // When back() refuses, the base handler gets the key, so it can still reach the parent.
        if (back()) {
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void Navigator::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::BackButton && back()) {
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
