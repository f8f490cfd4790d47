#include "widgets/HostOverlay.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

HostOverlay::HostOverlay(QWidget *host)
    : QWidget(host)
    , m_host(host)
{
    setFocusPolicy(Qt::StrongFocus);
    if (host)
        host->installEventFilter(this);
}

void HostOverlay::present()
{
    show();
    raise();
    setFocus();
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
    painter.fillRect(rect(), AppColors::withOpacity(AppTheme::schemeFor(this).scrim, opacity));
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
