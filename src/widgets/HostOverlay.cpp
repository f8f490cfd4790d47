#include "widgets/HostOverlay.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {
QList<HostOverlay *> &liveOverlays()
{
    static QList<HostOverlay *> overlays;
    return overlays;
}
} // namespace

HostOverlay::HostOverlay(QWidget *host)
    : QWidget(host)
    , m_host(host)
{
    setFocusPolicy(Qt::StrongFocus);
    if (host)
        host->installEventFilter(this);
    liveOverlays().append(this);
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
    show();
    raise();
    setFocus();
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
