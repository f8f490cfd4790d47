/*
 * Draws a pill with short text, or a plain dot when the text is empty. Its colours fall back to
 * the theme's error pair for this widget until they are set. Its size is fixed and comes from the
 * text's font metrics, so a text change asks for new geometry as well as a repaint.
 */
#include "widgets/Badge.h"

#include "theme/AppTheme.h"
#include "widgets/Labels.h"

#include <QPainter>

namespace {
constexpr int kDot = 6;
constexpr int kPadX = 4;
constexpr int kMinHeight = 16;
} // namespace

Badge::Badge(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setObjectName(QStringLiteral("badge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Badge::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void Badge::setColors(const QColor &background, const QColor &foreground)
{
    m_background = background;
    m_foreground = foreground;
    update();
}

void Badge::resetColors()
{
    m_background.reset();
    m_foreground.reset();
    update();
}

QColor Badge::background() const
{
    // The fallback is looked up on each call, so reset colours follow whatever scheme applies to
    // this widget now.
    return m_background.value_or(AppTheme::schemeFor(this).error);
}

QColor Badge::foreground() const
{
    return m_foreground.value_or(AppTheme::schemeFor(this).onError);
}

QFont Badge::badgeFont() const
{
    return sizedFont(font(), 11, QFont::Medium);
}

QSize Badge::sizeHint() const
{
    if (m_text.isEmpty())
        return QSize(kDot, kDot);
    const QFontMetrics fm(badgeFont());
    const int height = qMax(kMinHeight, fm.height() + 2);
    // Example: text 10 px wide with a 14 px font gives height max(16, 16) = 16 and width max(16,
    // 10 + 8) = 18, so a single digit is never narrower than it is tall.
    return QSize(qMax(height, fm.horizontalAdvance(m_text) + 2 * kPadX), height);
}

void Badge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background());
    const QRectF box(rect());
    // Half the shorter side makes the ends fully round: a 6 × 6 dot becomes a circle.
    const qreal radius = qMin(box.width(), box.height()) / 2.0;
    painter.drawRoundedRect(box, radius, radius);
    if (m_text.isEmpty())
        return;
    painter.setFont(badgeFont());
    painter.setPen(foreground());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
