/*
 * Draws a spinning arc as a busy marker. A QVariantAnimation owned by the widget runs from 0 to
 * 360 every 900 ms, and each value becomes the start angle and triggers a repaint. paintEvent then
 * draws an arc of the set sweep from that angle, over an optional track circle. Each setter only
 * stores its value and repaints, and the animation runs from show until hide.
 */
#include "widgets/BusyRing.h"

#include <QPainter>
#include <QVariantAnimation>

BusyRing::BusyRing(int size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    setObjectName(QStringLiteral("busyRing"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spin = new QVariantAnimation(this);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(900);
    // -1 loops until stopped, and hideEvent is what stops it.
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
}

void BusyRing::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void BusyRing::setStroke(qreal stroke)
{
    m_stroke = stroke;
    update();
}

void BusyRing::setSweep(int degrees)
{
    m_sweep = degrees;
    update();
}

void BusyRing::setTrackColor(const QColor &color)
{
    m_track = color;
    update();
}

qreal BusyRing::stroke() const
{
    // A 16-pixel ring with no stroke set gets max(1.5, 16/8) = 2; a 8-pixel ring gets the 1.5
    // floor.
    return m_stroke > 0 ? m_stroke : qMax<qreal>(1.5, m_size / 8.0);
}

void BusyRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = stroke();
    // The box is inset by the full line width on each side, so the stroke and its round caps stay
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(width, width, -width, -width);
    painter.setBrush(Qt::NoBrush);
    if (m_track.isValid()) {
        painter.setPen(QPen(m_track, width));
        painter.drawEllipse(box);
    }
    const QColor color = m_color.isValid() ? m_color : palette().color(QPalette::WindowText);
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Qt counts in sixteenths of a degree, counter-clockwise.
    painter.drawArc(box, int(-m_angle * 16), m_sweep * 16);
}

void BusyRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_spin->start();
}

void BusyRing::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_spin->stop();
}
