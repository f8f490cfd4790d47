/*
 * Paints a review grade as a 50 px rounded square tinted from the grade's colour, its icon centred
 * inside and its label on a line below, with every colour derived from that colour and the current
 * scheme. sizeHint, labelRect and iconRect share one geometry: the square at the top, a kLabelGap
 * of 6, then one line of the font. The label and icon rectangles are also published as dynamic
 * properties on resize, and the label's again on a font change. The quality number is only stored
 * and handed back.
 */
#include "pages/review/RatingButton.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"
#include "widgets/ReadableAccent.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kLabelGap = 6;
constexpr qreal kRatingRadius = 12;
constexpr int kRatingIconSize = 26;
} // namespace

RatingButton::RatingButton(const QString &label, const QString &iconName, const QColor &color, int quality,
                           QWidget *parent)
    : QAbstractButton(parent)
    , m_iconName(iconName)
    , m_color(color)
    , m_quality(quality)
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize RatingButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The width is the larger of the square and the label's advance plus 4; a label 70 px wide
    // gives 74 by 50 + 6 + the font height.
    const int width = std::max(squareSize, metrics.horizontalAdvance(text()) + 4);
    return QSize(width, squareSize + kLabelGap + metrics.height());
}

void RatingButton::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const TagColors tint = AppColors::tag(scheme, m_color);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The square is centred across the button when the label makes it wider than 50.
    const QRectF square((width() - squareSize) / 2.0, 0, squareSize, squareSize);
    QColor fill = tint.background;
    // Pressed mixes more of the grade's colour into the surface than hover: 0.28 against 0.22 on a
    // light scheme, 0.4 against 0.34 on a dark one; otherwise the tag background is used.
    if (isDown())
        fill = AppColors::composite(m_color, scheme.isDark() ? 0.4 : 0.28, scheme.surface);
    else if (underMouse())
        fill = AppColors::composite(m_color, scheme.isDark() ? 0.34 : 0.22, scheme.surface);
    // While the focus mark shows, the border becomes the theme's 2 px ring in place of the 1 px
    // border in the grade's colour.
    painter.setPen(FocusMarks::shows(this) ? QPen(AppTheme::focusRing(scheme), 2)
                                           : QPen(AppColors::blockBorder(m_color), 1));
    painter.setBrush(fill);
    // Inset by half a pixel so the pen's line falls inside the widget and is not clipped at its
    // edge.
    painter.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), kRatingRadius, kRatingRadius);

    // The grade's icon carries its meaning: its colour, as far moved as it needs to show.
    const QColor iconColor = AppColors::iconOn(scheme.isDark() ? tint.text : m_color, fill);
    // Centres the 26 px icon in the square: (50 − 26) / 2 = 12 on each side.
    const qreal inset = (squareSize - kRatingIconSize) / 2.0;
    MaterialIcons::paint(painter, square.adjusted(inset, inset, -inset, -inset), m_iconName, iconColor);

    // The label is small text on the card: the grade's colour, moved as far
    // as it needs to read (amber and green would not on a light card).
    painter.setPen(SchemeColors::readableAccent(m_color, 0.0, AppColors::tagTextRatio)(scheme));
    painter.setFont(font());
    painter.drawText(labelRect(), Qt::AlignCenter, text());
}

QRect RatingButton::labelRect() const
{
    return QRect(0, squareSize + kLabelGap, width(), fontMetrics().height());
}

void RatingButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // Where the label and the icon are painted, for checks that measure each apart.
    setProperty("paintedTextRect", labelRect());
    setProperty("paintedIconRect", iconRect());
}

QRect RatingButton::iconRect() const
{
    // Matches the painted icon: for a 50 px button, left (50 − 26) / 2 = 12 and top 12.
    const int left = (width() - kRatingIconSize) / 2;
    const int top = (squareSize - kRatingIconSize) / 2;
    return QRect(left, top, kRatingIconSize, kRatingIconSize);
}

void RatingButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Only the label's rect depends on the font, so only it is republished; palette and font
    // changes both repaint.
    if (event->type() == QEvent::FontChange)
        setProperty("paintedTextRect", labelRect());
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        update();
}
