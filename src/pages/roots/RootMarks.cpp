/*
 * Draws and names a root's three mastery marks: paint draws one mark into a rectangle, icon
 * renders that mark onto a transparent 32-pixel pixmap, and label returns the level's Chinese
 * caption.
 */
#include "pages/roots/RootMarks.h"

#include "theme/AppColors.h"
#include "theme/ColorScheme.h"
#include "widgets/MaterialIcons.h"

#include <QPainter>
#include <QPixmap>

void RootMarks::paint(QPainter &painter, const QRectF &rect, MasteryLevel level, const ColorScheme &scheme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by the 1.5-wide pen so the outline stays inside `rect`; a 28×28 rect gives a 25×25
    // circle.
    const QRectF circle = rect.adjusted(1.5, 1.5, -1.5, -1.5);
    switch (level) {
    case MasteryLevel::newRoot:
        painter.setPen(QPen(scheme.outline, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
        break;
    case MasteryLevel::learning:
        painter.setPen(Qt::NoPen);
        painter.setBrush(AccentColors::materialOrange);
        painter.drawEllipse(circle);
        break;
    case MasteryLevel::mastered:
        // The check icon fills the whole rect without the inset, and its colour does not depend on
        // the scheme.
        MaterialIcons::paint(painter, rect, QStringLiteral("check_circle"), AccentColors::materialGreen);
        break;
    }
    painter.restore();
}

QIcon RootMarks::icon(MasteryLevel level, const ColorScheme &scheme)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The 2-pixel margin leaves a transparent border, and paint insets 1.5 more, so the circle
    // runs from 3.5 to 28.5.
    paint(painter, QRectF(2, 2, 28, 28), level, scheme);
    // Painting finishes before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

QString RootMarks::label(MasteryLevel level)
{
    switch (level) {
    case MasteryLevel::newRoot:
        return QStringLiteral("未学习");
    case MasteryLevel::learning:
        return QStringLiteral("学习中");
    case MasteryLevel::mastered:
        return QStringLiteral("已掌握");
    }
    // Reached only for a level outside the three cases, giving an empty caption.
    return {};
}
