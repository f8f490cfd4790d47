#include "widgets/HostOverlay.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusOrder.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {
// In the order they were presented: the last shown one is on top.
QList<HostOverlay *> &liveOverlays()
{
    static QList<HostOverlay *> overlays;
    return overlays;
}

bool within(const QWidget *widget, const QWidget *overlay)
{
    return widget == overlay || overlay->isAncestorOf(widget);
}
} // namespace

// Watches the application's keys and focus moves for the top layer of each
// window: what is under a layer never gets the keyboard, and Escape closes
// the layer wherever it arrives (a page below would take it as "back").
class OverlayKeyboard : public QObject
{
public:
    static void install()
    {
        static QPointer<OverlayKeyboard> watcher;
        if (!watcher && QCoreApplication::instance()) {
            watcher = new OverlayKeyboard;
            watcher->setParent(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watcher);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::FocusIn && type != QEvent::ShortcutOverride)
            || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        auto *widget = static_cast<QWidget *>(watched);
        HostOverlay *top = HostOverlay::topIn(widget->window());
        if (!top)
            return QObject::eventFilter(watched, event);
        if (type == QEvent::FocusIn) {
            if (within(widget, top)) {
                top->m_lastFocus = widget;
            } else {
                // The focus moved under the layer (a page below giving its
                // control the focus back, a control there hidden): once this
                // turn is over it goes back on top, unless the layer went
                // meanwhile (a page pushed from it).
                QTimer::singleShot(0, top, [top] { top->takeKeyboardBack(); });
            }
            return QObject::eventFilter(watched, event);
        }
        auto *key = static_cast<QKeyEvent *>(event);
        const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
        if (type == QEvent::ShortcutOverride) {
            // A shortcut of the page below never fires through the layer; Escape is the layer's.
            if (escape || !within(widget, top)) {
                event->accept();
                return false;
            }
            return QObject::eventFilter(watched, event);
        }
        if (escape || (!within(widget, top) && top->dismissesOn(key->key()))) {
            key->accept();
            top->dismissRequested();
            return true;
        }
        if (!within(widget, top)) {
            // Modal: a key aimed at the page below goes nowhere.
            key->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

HostOverlay::HostOverlay(QWidget *host)
    : QWidget(host)
    , m_host(host)
{
    setFocusPolicy(Qt::StrongFocus);
    if (host)
        host->installEventFilter(this);
    liveOverlays().append(this);
    OverlayKeyboard::install();
}

HostOverlay::~HostOverlay()
{
    liveOverlays().removeAll(this);
    if (isVisible())
        giveFocusBack();
}

void HostOverlay::present()
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && focused != this && !isAncestorOf(focused))
        m_returnFocus = focused;
    // Presented last, on top of the layers shown before it.
    liveOverlays().removeAll(this);
    liveOverlays().append(this);
    show();
    raise();
    setFocus();
}

void HostOverlay::takeKeyboardBack()
{
    QWidget *focused = QApplication::focusWidget();
    if (!isVisible() || topIn(window()) != this
        || (focused && (focused->window() != window() || within(focused, this))))
        return;
    QWidget *back = m_lastFocus && m_lastFocus->isVisible() && isAncestorOf(m_lastFocus) ? m_lastFocus.data() : this;
    back->setFocus(Qt::OtherFocusReason);
}

HostOverlay *HostOverlay::topIn(const QWidget *window)
{
    const QList<HostOverlay *> &overlays = liveOverlays();
    for (auto it = overlays.crbegin(); it != overlays.crend(); ++it) {
        HostOverlay *overlay = *it;
        if (overlay->isVisible() && overlay->window() == window)
            return overlay;
    }
    return nullptr;
}

QList<QWidget *> HostOverlay::tabStops() const
{
    QList<QWidget *> stops = FocusOrder::stopsIn(this);
    // The layer itself holds the keyboard only while it has nothing else to hold it.
    if (stops.size() > 1)
        stops.removeAll(const_cast<HostOverlay *>(this));
    return stops;
}

bool HostOverlay::focusNextPrevChild(bool next)
{
    // Hidden, the layer lets the focus go on as usual.
    if (!isVisible())
        return QWidget::focusNextPrevChild(next);
    const QList<QWidget *> stops = tabStops();
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (stops.isEmpty()) {
        setFocus(reason);
        return true;
    }
    const qsizetype count = stops.size();
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops.at(to)->setFocus(reason);
    return true;
}

bool HostOverlay::isCovering(const QWidget *widget)
{
    for (const HostOverlay *overlay : liveOverlays()) {
        const QWidget *host = overlay->host();
        if (overlay->isVisible() && host && (host == widget || host->isAncestorOf(widget)))
            return true;
    }
    return false;
}

void HostOverlay::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        giveFocusBack();
}

void HostOverlay::giveFocusBack()
{
    // Back to where the keyboard was before the layer came, unless the focus
    // has moved on meanwhile (a page pushed from the layer, another layer).
    const QPointer<QWidget> target = std::exchange(m_returnFocus, nullptr);
    QWidget *focused = QApplication::focusWidget();
    const bool focusIsOurs = !focused || focused == this || isAncestorOf(focused);
    if (target && target->isVisible() && focusIsOurs)
        target->setFocus(Qt::OtherFocusReason);
}

void HostOverlay::place()
{
    if (m_host)
        setGeometry(m_host->rect());
}

bool HostOverlay::keepsPress(const QPointF &) const
{
    return false;
}

bool HostOverlay::dismissesOn(int key) const
{
    return key == Qt::Key_Escape;
}

void HostOverlay::paintScrim(QPainter &painter, qreal opacity)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const qreal shown = scheme.isDark() ? std::min(1.0, opacity * darkScrimFactor) : opacity;
    painter.fillRect(rect(), AppColors::withOpacity(scheme.scrim, shown));
}

bool HostOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void HostOverlay::mousePressEvent(QMouseEvent *event)
{
    // Presses on the overlay's child widgets are theirs; what arrives here hit the overlay itself.
    event->accept();
    if (!keepsPress(event->position()))
        dismissRequested();
}

void HostOverlay::keyPressEvent(QKeyEvent *event)
{
    // Modal: keys the overlay's content leaves alone stop here, not on the page below.
    event->accept();
    if (dismissesOn(event->key()))
        dismissRequested();
}

void HostOverlay::wheelEvent(QWheelEvent *event)
{
    event->accept();
}
