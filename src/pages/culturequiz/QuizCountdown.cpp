/*
 * Draws a fixed 54-pixel round countdown. setSeconds stores the seconds left and the total, then
 * asks for a repaint. paintEvent draws a faint full ring, then an arc for the share of time left,
 * with the seconds in the middle. Above CultureQuizGame::warningSeconds the ring is violet and the
 * digits use onSurface; at or below it, both turn red.
 */
#include "pages/culturequiz/QuizCountdown.h"

#include "providers/culturequiz/CultureQuizGame.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"

#include <QPainter>

QuizCountdown::QuizCountdown(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("quizCountdown"));
    setFixedSize(54, 54);
}

void QuizCountdown::setSeconds(int secondsLeft, int total)
{
    m_left = qMax(0, secondsLeft);
    // Forcing the total to at least 1 stops the division in paintEvent from dividing by zero. A
    // negative count is shown as 0 with an empty arc.
    m_total = qMax(1, total);
    update();
}

QString QuizCountdown::text() const
{
    return QString::number(m_left) + u's';
}

QColor QuizCountdown::color() const
{
    return m_left > CultureQuizGame::warningSeconds ? AccentColors::violet : AccentColors::red;
}

void QuizCountdown::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(4, 4, -4, -4);
    painter.setPen(QPen(AppColors::withOpacity(color(), 0.18), 4));
    painter.drawEllipse(ring);
    painter.setPen(QPen(color(), 4, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in sixteenths of a degree, and 90 * 16 starts the arc at twelve o'clock. For
    // example, 6 of 12 seconds gives 2880, which is half a ring drawn anticlockwise.
    painter.drawArc(ring, 90 * 16, int(360.0 * 16 * m_left / m_total));
    QFont digits = font();
    digits.setPixelSize(15);
    digits.setWeight(QFont::Bold);
    painter.setFont(digits);
    painter.setPen(m_left > CultureQuizGame::warningSeconds ? scheme.onSurface : color());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
