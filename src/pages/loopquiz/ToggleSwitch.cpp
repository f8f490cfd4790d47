/*
 * Draws a checkable button as a pill-shaped switch whose whole look is read from isChecked() and
 * focus at paint time; QAbstractButton's own click handling flips the checked state.
 */
#include "pages/loopquiz/ToggleSwitch.h"

#include "theme/AppTheme.h"

#include <QPainter>
#include <QPainterPath>

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    return {46, 26};
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Half the height as radius makes the ends fully round; with the 46 × 26 hint the track is 24
    // high, so the radius is 12.
    const qreal radius = track.height() / 2;
    QPainterPath path;
    path.addRoundedRect(track, radius, radius);
    const bool on = isChecked();
    painter.fillPath(path, on ? scheme.primary : scheme.surfaceContainerHighest);
    if (!on) {
        painter.setPen(QPen(scheme.outline, 1.5));
        painter.drawPath(path);
    }
    if (hasFocus()) {
        painter.setPen(QPen(AppTheme::focusRing(scheme), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }
    // The thumb is larger when on: for a 24 px track it is 18 px across instead of 14.
    const qreal thumb = on ? track.height() - 6 : track.height() - 10;
    // Centring the thumb one radius in from the end makes it concentric with the track's round
    // end.
    const qreal centreX = on ? track.right() - radius : track.left() + radius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? scheme.onPrimary : scheme.outline);
    painter.drawEllipse(QPointF(centreX, track.center().y()), thumb / 2, thumb / 2);
}
