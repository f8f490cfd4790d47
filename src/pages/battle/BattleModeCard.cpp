/*
 * Draws a selectable battle-mode card whose chosen look blends in from a plain one. setSelected
 * drives a 0–1 blend value, either at once or through a 200 ms eased animation that repaints on
 * each step. paintEvent mixes the fill, border colour and width, and the icon and title colours by
 * that blend. Hover comes from the pressable base and only lightens the plain fill. After
 * painting, the card records where its icon and title landed as dynamic properties.
 */
#include "pages/battle/BattleModeCard.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr qreal kRadius = 16;
constexpr int kIconSize = 40;
} // namespace

BattleModeCard::BattleModeCard(const QString &icon, const QString &title, const QString &subtitle,
                               const QString &detail, const QColor &color, QWidget *parent)
    : PressableWidget(parent)
    , m_icon(icon)
    , m_title(title)
    , m_subtitle(subtitle)
    , m_detail(detail)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(animationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    // Each animation step writes the blend and schedules a repaint; while the animation runs,
    // nothing else changes m_blend.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_blend = value.toReal();
        update();
    });
}

void BattleModeCard::setSelected(bool selected, bool animated)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // Stopping first lets a reversal start from the blend on screen, so deselecting at blend 0.4
    // animates 0.4 → 0 rather than jumping.
    m_animation->stop();
    const qreal target = selected ? 1.0 : 0.0;
    if (!animated) {
        m_blend = target;
        update();
        return;
    }
    m_animation->setStartValue(m_blend);
    m_animation->setEndValue(target);
    m_animation->start();
}

QSize BattleModeCard::sizeHint() const
{
    return {220, 176};
}

QSize BattleModeCard::minimumSizeHint() const
{
    return {140, 176};
}

void BattleModeCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor base = scheme.isDark() ? scheme.surfaceContainerHigh : scheme.surfaceContainerLowest;
    const QColor plain = isHovered() ? AppColors::composite(scheme.onSurface, 0.04, base) : base;
    const QColor tinted = AppColors::composite(m_color, scheme.isDark() ? 0.22 : 0.12, base);
    // The border grows from 1 px when plain to 2.5 px when chosen; at blend 0.5 it is 1.75 px.
    const qreal border = 1 + 1.5 * m_blend;

    // Insetting by half the pen width plus 1 keeps the whole stroke inside the widget, under the
    // focus outline drawn 1 px in from the edge.
    const QRectF box = QRectF(rect()).adjusted(border / 2 + 1, border / 2 + 1, -border / 2 - 1, -border / 2 - 1);
    painter.setBrush(AppColors::lerp(plain, tinted, m_blend));
    painter.setPen(QPen(AppColors::lerp(scheme.outlineVariant, m_color, m_blend), border));
    painter.drawRoundedRect(box, kRadius, kRadius);
    if (FocusMarks::shows(this)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(AppTheme::focusRing(scheme), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius + 1, kRadius + 1);
    }

    // The mode's colour, as deep (or light) as the tinted card needs for the icon and the title to read.
    const QColor fill = AppColors::lerp(plain, tinted, m_blend);
    // The icon colour is the mode colour adjusted for contrast against the blended fill at the
    // icon ratio, faded in from the neutral variant text colour by the same blend.
    const QColor accent = AppColors::lerp(scheme.onSurfaceVariant,
                                          AppColors::readable(m_color, fill, AppColors::iconRatio), m_blend);
    qreal y = 22;
    const QRectF icon((width() - kIconSize) / 2.0, y, kIconSize, kIconSize);
    MaterialIcons::paint(painter, icon, m_icon, accent);
    y += kIconSize + 10;

    QFont titleFont = font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(AppColors::lerp(scheme.onSurface, AppColors::readable(m_color, fill), m_blend));
    const int titleHeight = QFontMetrics(titleFont).height();
    const QRectF title(8, y, width() - 16, titleHeight);
    painter.drawText(title, Qt::AlignCenter, m_title);
    // Where the mode's own colour is painted, for the checks that read it.
    setProperty("paintedIconRects", QVariantList{icon.toAlignedRect()});
    setProperty("paintedTextRects",
                QVariantList{QFontMetrics(titleFont).boundingRect(title.toAlignedRect(), Qt::AlignCenter, m_title)});
    y += titleHeight + 4;

    QFont smallFont = font();
    smallFont.setPixelSize(13);
    painter.setFont(smallFont);
    painter.setPen(scheme.onSurfaceVariant);
    const int lineHeight = QFontMetrics(smallFont).height();
    const QFontMetrics metrics(smallFont);
    // Subtitle and detail are elided to the line width of the card less 16 px, so at the 140 px
    // minimum width long text ends in an ellipsis instead of being clipped.
    painter.drawText(QRectF(8, y, width() - 16, lineHeight), Qt::AlignCenter,
                     metrics.elidedText(m_subtitle, Qt::ElideRight, width() - 16));
    y += lineHeight + 6;
    painter.drawText(QRectF(8, y, width() - 16, lineHeight), Qt::AlignCenter,
                     metrics.elidedText(m_detail, Qt::ElideRight, width() - 16));
}
