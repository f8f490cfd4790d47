/*
 * Paints a question's remaining seconds as a filled ring whose colour steps from the brand colour
 * to orange and then red as time runs out. setSeconds stores the count, names it for accessibility
 * and repaints, and paintEvent asks color(), which passes the count and the brand colour to
 * toneFor.
 */
#include "pages/battle/BattleCountdown.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"

#include <QPainter>

const QColor BattleCountdown::red = AccentColors::red;
const QColor BattleCountdown::orange = AccentColors::orange;

BattleCountdown::BattleCountdown(QWidget *parent)
    : QWidget(parent)
{
    // The widget never resizes: it is pinned to the 56×56 hint, and the ring is inset 2 px so the
    // 3 px pen stays inside.
    setFixedSize(sizeHint());
}

// Thresholds are checked from the lowest, so 3 gives red, 5 gives orange and 6 gives the calm
// colour; zero and negative counts also give red.
QColor BattleCountdown::toneFor(int secondsLeft, const QColor &calm)
{
    if (secondsLeft <= 3)
        return red;
    if (secondsLeft <= 5)
        return orange;
    return calm;
}

void BattleCountdown::setSeconds(int seconds)
{
    // Repeated ticks with the same value skip the accessible-name change and the repaint.
    if (seconds == m_seconds)
        return;
    m_seconds = seconds;
    setAccessibleName(QString::number(seconds));
    update();
}

QColor BattleCountdown::color() const
{
    return toneFor(m_seconds, AppTheme::brand());
}

void BattleCountdown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor tone = color();
    const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setBrush(AppColors::composite(tone, scheme.isDark() ? 0.22 : 0.12, scheme.surface));
    painter.setPen(QPen(tone, 3));
    painter.drawEllipse(ring);
    QFont number = font();
    number.setPixelSize(20);
    number.setBold(true);
    painter.setFont(number);
    painter.setPen(scheme.isDark() ? AppColors::lerp(tone, Qt::white, 0.35) : tone);
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_seconds));
}
