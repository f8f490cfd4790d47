#include "widgets/HostOverlay.h"

#include <QEvent>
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

bool HostOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void HostOverlay::wheelEvent(QWheelEvent *event)
{
    event->accept();
}
