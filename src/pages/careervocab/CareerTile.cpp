/*
 * Paints a career as a button tile: its icon, its name on one line and its word count. When
 * selected, the tile is drawn in the brand accent; when unselected and under the mouse, it gets a
 * higher fill. Clicking comes from QAbstractButton; setSelected only stores the flag and repaints.
 * Each paint also records where the icon and the name landed in the dynamic properties
 * paintedIconRects and paintedTextRects.
 */
#include "pages/careervocab/CareerTile.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"

#include <QPainter>
#include <QPainterPath>

CareerTile::CareerTile(const QString &iconName, const QString &name, int totalWords, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(iconName)
    , m_total(totalWords)
{
    setText(name);
    setCursor(Qt::PointingHandCursor);
    // Focus comes from Tab only, not from a click.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(name);
}

void CareerTile::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QString CareerTile::countText() const
{
    // The count followed by the character 词; 120 words gives "120词".
    return QString::number(m_total) + QStringLiteral("词");
}

QSize CareerTile::sizeHint() const
{
    return {96, 98};
}

void CareerTile::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor accent = AppTheme::brand();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal border = m_selected ? 2.0 : 1.0;
    // The box is inset by half the border plus 1, so the stroke stays inside the widget at either
    // border width.
    const QRectF box = QRectF(rect()).adjusted(border / 2 + 1, border / 2 + 1, -border / 2 - 1, -border / 2 - 1);
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    // Selected uses the accent tag background; unselected uses a higher container while under the
    // mouse.
    const QColor fill = m_selected ? AppColors::tag(scheme, accent).background
                                   : (underMouse() ? scheme.surfaceContainerHigh : scheme.surfaceContainerLow);
    painter.fillPath(path, fill);
    painter.setPen(QPen(m_selected ? accent : AppColors::withOpacity(scheme.outlineVariant, 0.8), border));
    painter.drawPath(path);
    if (FocusMarks::shows(this)) {
        // Inside the border, so the selected accent and the keyboard mark show together.
        painter.setPen(QPen(AppTheme::focusRing(scheme), 1.5, Qt::DashLine));
        painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), 11, 11);
    }

    // The brand colour on its own tint, as deep (or light) as the icon and the name need to read.
    const QColor ink = m_selected ? AppColors::readable(accent, fill, AppColors::iconRatio) : scheme.onSurfaceVariant;
    // The icon is 28×28, centred, 12 from the top. The name row runs from 46 to 68 and the count
    // row from 68 to 86, all within the 98 high hint.
    const QRectF icon(width() / 2.0 - 14, 12, 28, 28);
    MaterialIcons::paint(painter, icon, m_icon, ink);

    QFont nameFont = font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(m_selected ? QFont::Bold : QFont::Medium);
    painter.setFont(nameFont);
    painter.setPen(m_selected ? AppColors::readable(accent, fill) : scheme.onSurface);
    const QRect nameRect(6, 46, width() - 12, 22);
    // The name is cut with an ellipsis to the row width, 12 less than the tile.
    const QString name = QFontMetrics(nameFont).elidedText(text(), Qt::ElideRight, nameRect.width());
    painter.drawText(nameRect, Qt::AlignCenter, name);
    // Where the icon and the name are painted, for the checks that read them.
    setProperty("paintedIconRects", QVariantList{icon.toAlignedRect()});
    // Stores the elided name's bounding box clipped to its row, so it never reaches past nameRect.
    setProperty("paintedTextRects",
                QVariantList{QFontMetrics(nameFont).boundingRect(nameRect, Qt::AlignCenter, name) & nameRect});

    QFont countFont = font();
    countFont.setPixelSize(12);
    painter.setFont(countFont);
    painter.setPen(m_selected ? AppColors::tag(scheme, accent).text : scheme.onSurfaceVariant);
    painter.drawText(QRect(6, 68, width() - 12, 18), Qt::AlignCenter, countText());
}
