/*
 * Paints one clickable feature card by hand instead of laying out child widgets: a rounded card
 * whose fill follows the pointer and press state, an icon tile, and the title and subtitle elided
 * to fit. The constructor copies the Feature, and painting reads only that copy, so setSubtitle is
 * the one way to change the text afterwards. The enter and leave overrides exist only to trigger
 * repaints, because the hover fill is chosen from underMouse() at paint time.
 */
#include "pages/special/FeatureCard.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/IconTile.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kRadius = 16;
} // namespace

FeatureCard::FeatureCard(const Feature &feature, QWidget *parent)
    : QAbstractButton(parent)
    , m_feature(feature)
{
    setObjectName(QStringLiteral("featureCard"));
    // Exposes the feature's id as a dynamic property, so the card can be found by id without going
    // through feature().
    setProperty("featureId", feature.id);
    // The title is also the button text, which gives the card an accessible name even though the
    // text is painted in paintEvent.
    setText(feature.title);
    setAccessibleDescription(feature.subtitle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize FeatureCard::sizeHint() const
{
    return {180, 156};
}

QSize FeatureCard::minimumSizeHint() const
{
    return {120, 104};
}

void FeatureCard::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void FeatureCard::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

void FeatureCard::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Insetting by one pixel keeps the antialiased outline, up to two pixels wide when focused,
    // from being clipped at the widget edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath card;
    card.addRoundedRect(box, kRadius, kRadius);
    QColor fill = scheme.surfaceContainer;
    // Pressed outranks hover. The feature colour is composited over the surface at 0.12 when down
    // and 0.06 under the mouse, otherwise the plain container colour is used.
    if (isDown())
        fill = AppColors::composite(m_feature.color, 0.12, fill);
    else if (underMouse())
        fill = AppColors::composite(m_feature.color, 0.06, fill);
    painter.fillPath(card, fill);
    painter.setPen(QPen(FocusMarks::shows(this) ? AppTheme::focusRing(scheme) : scheme.outlineVariant,
                        FocusMarks::shows(this) ? 2 : 1));
    painter.drawPath(card);

    // Icon square, title and subtitle are centred as one block.
    const qreal tile = qBound<qreal>(40, box.height() * 0.32, 64);
    const qreal iconSize = tile * 0.55;
    QFont titleFont = font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    QFont subtitleFont = font();
    subtitleFont.setPixelSize(12);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    const qreal gapIcon = 12;
    const qreal gapText = 4;
    const qreal blockHeight = tile + gapIcon + titleMetrics.height() + gapText + subtitleMetrics.height();
    // Starts the block at the centre minus half its height (tile + 12 + title line + 4 + subtitle
    // line), so the whole stack is centred vertically.
    qreal top = box.center().y() - blockHeight / 2;

    const QRectF tileRect(box.center().x() - tile / 2, top, tile, tile);
    paintIconTile(painter, tileRect, tile * 0.25,
                  AppColors::withOpacity(m_feature.color, m_feature.color.alphaF() * 0.10), m_feature.icon, iconSize,
                  m_feature.color);
    top += tile + gapIcon;

    // Leaves 8 px of padding on each side. Both texts are elided to this width, so a long title
    // never overruns the card's corners.
    const qreal textWidth = box.width() - 16;
    painter.setFont(titleFont);
    painter.setPen(scheme.onSurface);
    painter.drawText(QRectF(box.left() + 8, top, textWidth, titleMetrics.height()), Qt::AlignCenter,
                     titleMetrics.elidedText(m_feature.title, Qt::ElideRight, textWidth));
    top += titleMetrics.height() + gapText;
    painter.setFont(subtitleFont);
    painter.setPen(scheme.onSurfaceVariant);
    painter.drawText(QRectF(box.left() + 8, top, textWidth, subtitleMetrics.height()), Qt::AlignCenter,
                     subtitleMetrics.elidedText(m_feature.subtitle, Qt::ElideRight, textWidth));
}

void FeatureCard::setSubtitle(const QString &subtitle)
{
    // Updates the accessible description together with the painted subtitle so the two never
    // disagree.
    m_feature.subtitle = subtitle;
    setAccessibleDescription(subtitle);
    update();
}
