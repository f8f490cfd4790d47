/*
 * Draws an indefinite loading spinner: a faint brand-coloured ring with a 100° brand arc that
 * turns once a second. The looping animation runs only while the widget is shown, and each step
 * stores the angle and repaints.
 */
#include "pages/battle/BattleSpinner.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"

#include <QPainter>
#include <QVariantAnimation>

BattleSpinner::BattleSpinner(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
    m_turn = new QVariantAnimation(this);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(1000);
    // A loop count of -1 repeats forever until hideEvent stops it.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
}

void BattleSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QRectF ring = QRectF(rect()).adjusted(5, 5, -5, -5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(AppColors::composite(AppTheme::brand(), 0.18, scheme.surface), 5));
    painter.drawEllipse(ring);
    QPen arc(AppTheme::brand(), 5);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt angles are in sixteenths of a degree, counter-clockwise.
    painter.drawArc(ring, qRound(-m_angle * 16) + 90 * 16, 100 * 16);
}

void BattleSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void BattleSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_turn->stop();
}
