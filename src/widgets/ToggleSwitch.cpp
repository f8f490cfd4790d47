/*
 * Paints an on/off switch as a rounded track with a round thumb, taking its colours from the
 * theme's scheme for this widget on each paint. A click reaches QAbstractButton as usual, but the
 * override of nextCheckState does nothing, so the checked state, and with it the thumb's side,
 * changes only through setChecked.
 */
#include "widgets/ToggleSwitch.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"

#include <QPainter>
#include <QPainterPath>

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    // Checkable so that isChecked and setChecked hold a state; the empty nextCheckState keeps a
    // click from flipping it.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Fixed both ways, so layouts keep the 52 by 32 from sizeHint instead of stretching the track.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::setOnColor(const QColor &color)
{
    m_onColor = color;
    update();
}

QSize ToggleSwitch::sizeHint() const
{
    return {52, 32};
}

// QAbstractButton calls this on a click of a checkable button to flip it; left empty, clicked() is
// still emitted while isChecked() stays as it was.
void ToggleSwitch::nextCheckState()
{
    // The owner decides; see the class comment.
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by 2 px so the focus ring, drawn 1 px in from the edge, lies outside the track: a 52
    // by 32 widget gets a 48 by 28 track with radius 14.
    const QRectF track = QRectF(rect()).adjusted(2, 2, -2, -2);
    const qreal radius = track.height() / 2;
    QPainterPath path;
    path.addRoundedRect(track, radius, radius);
    const QColor on = m_onColor.isValid() ? m_onColor : scheme.primary;
    if (isChecked()) {
        painter.fillPath(path, on);
    } else {
        painter.fillPath(path, scheme.surfaceContainerHighest);
        painter.setPen(QPen(scheme.outline, 2));
        painter.drawPath(path);
    }
    if (FocusMarks::shows(this)) {
        painter.setPen(QPen(AppTheme::focusRing(scheme), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius + 1, radius + 1);
    }
    // With a 28 px track the thumb is 20 px when on and 14 px when off; its centre sits one radius
    // from the track's end, at x 36 on or x 16 off.
    const qreal thumb = isChecked() ? track.height() - 8 : track.height() - 14;
    const qreal centreX = isChecked() ? track.right() - track.height() / 2 : track.left() + track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? scheme.onPrimary : scheme.outline);
    // Set after the track is drawn, so only the thumb is faded when disabled.
    if (!isEnabled())
        painter.setOpacity(0.38);
    painter.drawEllipse(QPointF(centreX, track.center().y()), thumb / 2, thumb / 2);
}
