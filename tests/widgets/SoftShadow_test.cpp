#include "widgets/SoftShadow.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The layers as the shadow has always drawn them, straight onto the target.
void paintLayersStraight(QPainter &painter, const QRectF &box, qreal radius, const QColor &color, QPointF offset,
                         qreal blurRadius)
{
    const int steps = std::max(2, int(std::ceil(blurRadius)));
    const qreal reach = 0.65 * blurRadius;
    QColor layer = color;
    layer.setAlphaF(1.0 - std::pow(1.0 - color.alphaF(), 1.0 / steps));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(layer);
    for (int i = 0; i < steps; ++i) {
        const qreal spread = reach - 2 * reach * i / (steps - 1);
        const QRectF rect = box.translated(offset).adjusted(-spread, -spread, spread, spread);
        const qreal r = std::max<qreal>(0, radius + spread);
        painter.drawRoundedRect(rect, r, r);
    }
    painter.restore();
}

QImage canvas(int ratio)
{
    QImage image(QSize(160, 140) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(250, 248, 240));
    return image;
}

// The largest difference of any channel of any pixel.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *left = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *right = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max(
                {largest, std::abs(qRed(left[x]) - qRed(right[x])), std::abs(qGreen(left[x]) - qGreen(right[x])),
                 std::abs(qBlue(left[x]) - qBlue(right[x])), std::abs(qAlpha(left[x]) - qAlpha(right[x]))});
        }
    }
    return largest;
}

struct ShadowCase
{
    const char *name;
    QRectF box;
    QPointF translation;
    int ratio;
    QPointF offset;
    qreal blur;
};

// A kept shadow lands where the layers drawn straight would, at whole and
// fractional positions, under a moved painter and at twice the pixel ratio,
// and again the same when it is drawn a second time from what was kept.
TEST(SoftShadowTest, AKeptShadowLooksAsTheLayersDrawnStraight)
{
    const ShadowCase cases[] = {
        {"whole", QRectF(30, 25, 90, 80), QPointF(), 1, QPointF(4, 6), 12},
        {"fractional", QRectF(30.5, 25.25, 90, 80), QPointF(), 1, QPointF(2, 2), 4},
        {"moved painter", QRectF(10, 10, 60, 60), QPointF(33.5, 21), 1, QPointF(0, 2), 8},
        {"twice the pixels", QRectF(30.5, 25, 90, 80), QPointF(3, 0), 2, QPointF(4, 6), 12},
    };
    for (const ShadowCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QColor color(0, 0, 0, 60);
        QImage straight = canvas(c.ratio);
        {
            QPainter painter(&straight);
            painter.translate(c.translation);
            paintLayersStraight(painter, c.box, 18, color, c.offset, c.blur);
        }
        for (int round = 0; round < 2; ++round) {
            QImage kept = canvas(c.ratio);
            {
                QPainter painter(&kept);
                painter.translate(c.translation);
                paintSoftShadow(painter, c.box, 18, color, c.offset, c.blur);
            }
            // Composed once instead of layer by layer: rounding may differ by a step or two.
            EXPECT_LE(largestDifference(straight, kept), 3) << "round " << round;
        }
    }
}

// A scaled painter gets the layers drawn straight.
TEST(SoftShadowTest, AScaledPainterGetsTheLayersDrawnStraight)
{
    QImage straight = canvas(1);
    QImage shadowed = canvas(1);
    for (QImage *image : {&straight, &shadowed}) {
        QPainter painter(image);
        painter.scale(1.5, 1.25);
        if (image == &straight)
            paintLayersStraight(painter, QRectF(10, 10, 60, 50), 12, QColor(0, 0, 0, 80), QPointF(4, 6), 12);
        else
            paintSoftShadow(painter, QRectF(10, 10, 60, 50), 12, QColor(0, 0, 0, 80), QPointF(4, 6), 12);
    }
    EXPECT_EQ(straight, shadowed);
}

} // namespace
