#include "widgets/BurgerMascot.h"

#include "widgets/BurgerArt.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

BurgerMascotPainter BurgerMascotPainter::mascot(const BurgerState &burger)
{
    return BurgerMascotPainter{burger};
}

qreal BurgerMascotPainter::mascotWidth(qreal availableWidth)
{
    if (availableWidth < 0)
        return 120;
    return std::clamp(availableWidth - 16, 80.0, 120.0);
}

qreal BurgerMascotPainter::totalHeight() const
{
    const auto n = static_cast<qreal>(burger.fillings.size());
    return topBunHeight - 4 + n * (layerHeight - 2) + (bottomBunHeight - 2);
}

bool BurgerMascotPainter::drawsLabels() const
{
    return showLabels && labelWidth > 0 && !burger.fillings.isEmpty();
}

void BurgerMascotPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const qreal width = size.width() - labelWidth;
    const qreal b = 0.06 * width;
    const qreal height = totalHeight();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (drawsLabels())
        paintLabels(painter, width, size.width());

    const qreal shadowWidth = 1.06 * (width - 2 * b);
    BurgerArt::blurredOval(painter, QRectF(width / 2 - shadowWidth / 2, height - 2.5 - 3.5, shadowWidth, 7), 0x24000000,
                           4);

    const QRectF top(QPointF(b, 0), QPointF(width - b, topBunHeight));
    BurgerArt::topBun(painter, top, burger.bunStyle);
    BurgerArt::face(painter, top, burger.eyeStyle, burger.noseStyle, burger.mouthStyle);

    // Each layer covers the lowest pixels of the piece above it.
    qreal y = topBunHeight - 4;
    for (FillingType type : burger.fillings) {
        BurgerArt::filling(painter, QRectF(QPointF(0.45 * b, y), QPointF(width - 0.45 * b, y + layerHeight)), type);
        y += layerHeight - 2;
    }
    const qreal c = 0.3 * b;
    BurgerArt::bottomBun(painter, QRectF(QPointF(c, y - 2), QPointF(width - c, y - 2 + bottomBunHeight)),
                         burger.bunStyle);
    painter.restore();
}

void BurgerMascotPainter::paintLabels(QPainter &painter, qreal burgerWidth, qreal canvasWidth) const
{
    QFont zhFont = painter.font();
    zhFont.setPixelSize(11);
    zhFont.setWeight(QFont::DemiBold);
    QFont enFont = painter.font();
    enFont.setPixelSize(10);
    enFont.setWeight(QFont::Normal);
    QFont kcalFont = painter.font();
    kcalFont.setPixelSize(10);
    kcalFont.setWeight(QFont::Medium);
    const QFontMetricsF zhMetrics(zhFont);
    const QFontMetricsF enMetrics(enFont);
    const QFontMetricsF kcalMetrics(kcalFont);

    // Draws `text` with its left edge at x, vertically centred on y.
    const auto drawText = [&](const QString &text, const QFont &font, const QFontMetricsF &metrics, QRgb color, qreal x,
                              qreal y) {
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(color));
        painter.drawText(QPointF(x, y - metrics.height() / 2 + metrics.ascent()), text);
    };

    for (qsizetype i = 0; i < burger.fillings.size(); ++i) {
        const FillingMeta &meta = fillingMeta(burger.fillings[i]);
        const qreal y = topBunHeight - 4 + qreal(i) * (layerHeight - 2) + layerHeight / 2;
        QPainterPath leader(QPointF(burgerWidth - 8, y));
        leader.lineTo(burgerWidth + 12, y);
        painter.strokePath(leader, BurgerArt::_line(0x4D3A2A18, 0.7));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(meta.color));
        painter.drawEllipse(QPointF(burgerWidth - 8, y), 2, 2);

        const QString zh = meta.nameZh.toString();
        drawText(zh, zhFont, zhMetrics, 0xFF4A3B2E, burgerWidth + 17, y);
        drawText(meta.nameEn.toString(), enFont, enMetrics, 0xFF9A8B79,
                 burgerWidth + 22 + zhMetrics.horizontalAdvance(zh), y);
        const QString kcal = QString::number(meta.kcal);
        drawText(kcal, kcalFont, kcalMetrics, 0xFFD98A3C, canvasWidth - kcalMetrics.horizontalAdvance(kcal) - 4, y);
    }
}

bool BurgerMascotPainter::shouldRepaint(const BurgerMascotPainter &previous) const
{
    const BurgerState &a = burger;
    const BurgerState &b = previous.burger;
    return a.fillings.size() != b.fillings.size() || showLabels != previous.showLabels
        || layerHeight != previous.layerHeight || topBunHeight != previous.topBunHeight
        || bottomBunHeight != previous.bottomBunHeight || labelWidth != previous.labelWidth || a.bunStyle != b.bunStyle
        || a.eyeStyle != b.eyeStyle || a.noseStyle != b.noseStyle || a.mouthStyle != b.mouthStyle;
}
