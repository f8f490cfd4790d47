/*
 * Paints a countdown ring with the seconds inside: a faint full circle, then an arc over it for
 * the part of the time still left. setCountdown only repaints when the values change.
 */
#include "pages/vocabtest/CountdownRing.h"

#include "providers/vocabtest/VocabTestText.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"

#include <QPainter>

CountdownRing::CountdownRing(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("countdownRing"));
    setFixedSize(side, side);
}

void CountdownRing::setCountdown(double value, int seconds)
{
    if (qFuzzyCompare(value, m_value) && seconds == m_seconds)
        return;
    m_value = value;
    m_seconds = seconds;
    update();
}

QColor CountdownRing::arcColor() const
{
    // The colour switches only below a quarter: 0.25 itself is still indigo.
    return m_value < redBelow ? VocabTestText::red : VocabTestText::indigo;
}

void CountdownRing::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr double stroke = 5;
    // Inset by half the 5 px stroke so the round pen stays inside the 64 px square.
    const QRectF ring = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPen pen(AppColors::withOpacity(scheme.outlineVariant, 0.35), stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawEllipse(ring);
    pen.setColor(arcColor());
    painter.setPen(pen);
    // Clockwise from twelve o'clock, as much of the ring as time is left.
    painter.drawArc(ring, 90 * 16, -int(std::lround(m_value * 360 * 16)));

    QFont font = this->font();
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(scheme.onSurface);
    painter.drawText(rect(), Qt::AlignCenter, secondsText());
}
