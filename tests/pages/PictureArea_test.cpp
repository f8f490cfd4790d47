/*
 * Checks that PictureArea's kept pieces paint exactly what a full repaint does. The fixture sizes
 * an area to 800 × 640 and gives it a checkered 1000 × 800 picture and a crowded scene. fresh()
 * renders once with keeping turned off, then turns keeping back on. Each test compares kept-piece
 * paints with fresh ones, pixel for pixel: at three device ratios, while the selected box is
 * dragged, and after a wheel zoom.
 */
#include "pages/objectdetection/PictureArea.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Twenty overlapping boxes of many sizes over a 1000 × 800 picture, at
// positions that fall between device pixels.
PictureArea::Scene crowdedScene(std::optional<int> selected = std::nullopt)
{
    PictureArea::Scene scene;
    scene.pictureSize = QSizeF(1000, 800);
    scene.overlay = true;
    scene.selected = selected;
    for (int i = 0; i < 20; ++i) {
        RecognizedObject object;
        object.cn = QStringLiteral("物体") + QString::number(i + 1);
        object.confidence = 0.9;
        object.source = QStringLiteral("DeepSeek");
        // The modulo terms spread positions and sizes, and the .3 and .7 keep edges off whole
        // pixels; for i = 1 the box is left 47.3, top 83.7, width 97, height 69.
        object.box = BBox{(i * 47) % 700 + 0.3, (i * 83) % 560 + 0.7, 60.0 + (i * 37) % 240, 40.0 + (i * 29) % 200};
        scene.entries.append(DetectionEntry::fromObject(object));
    }
    return scene;
}

QPixmap checkered()
{
    // Hue follows (x + y) % 360 so neighbouring squares differ, and a piece drawn in the wrong
    // place changes pixels.
    QImage picture(1000, 800, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int y = 0; y < 800; y += 40) {
        for (int x = 0; x < 1000; x += 40)
            painter.fillRect(x, y, 40, 40, QColor::fromHsv((x + y) % 360, 120, 200));
    }
    return QPixmap::fromImage(picture);
}

class PictureAreaTest : public ::testing::Test
{
protected:
    PictureAreaTest()
    {
        area.resize(800, 640);
        area.setPicture(checkered());
        area.setScene(crowdedScene());
    }

    // The area painted with nothing kept from earlier paints.
    QImage fresh(qreal ratio)
    {
        // Keeping is switched back on afterwards because every test goes on to compare kept
        // paints.
        area.setKeepsPieces(false);
        QImage image = area.render(ratio);
        area.setKeepsPieces(true);
        return image;
    }

    PictureArea area;
};

} // namespace

TEST_F(PictureAreaTest, KeptPiecesPaintExactlyWhatAFreshPaintDoes)
{
    // For each ratio, the first kept paint builds the pieces and the second reuses them, and both
    // must match the fresh image.
    for (qreal ratio : {1.0, 2.0, 3.0}) {
        const QImage expected = fresh(ratio);
        EXPECT_EQ(area.render(ratio), expected) << "first paint keeping pieces, ratio " << ratio;
        EXPECT_EQ(area.render(ratio), expected) << "paint from kept pieces, ratio " << ratio;
    }
}

TEST_F(PictureAreaTest, ADraggedBoxRepaintsExactlyWhileTheOthersAreReused)
{
    area.render(1.0);
    PictureArea::Scene scene = crowdedScene(3);
    for (int step = 0; step < 5; ++step) {
        // Box 3 is the selected one, so the moved box is the one drawn as selected; its left edge
        // grows by a fractional 7.3 each step.
        BBox &box = *scene.entries[3].object.box;
        box.left += 7.3;
        box.top += 2.0;
        area.setScene(scene);
        const QImage kept = area.render(1.0);
        EXPECT_EQ(kept, fresh(1.0)) << "step " << step;
    }
}

TEST_F(PictureAreaTest, AZoomedAndPannedViewPaintsExactly)
{
    area.setScene(crowdedScene(5));
    const QPointF at(313, 207);
    // An angle delta of 360 is three notches of 120 each, aimed at (313, 207), so the view zooms
    // and pans around that point.
    QWheelEvent wheel(at, area.mapToGlobal(at), QPoint(), QPoint(0, 360), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&area, &wheel);
    ASSERT_GT(area.zoom(), 1.0);
    area.setKeepsPieces(false);
    // grab() paints through the widget's own paint path, with the zoom and pan that the wheel set.
    const QImage expected = area.grab().toImage();
    area.setKeepsPieces(true);
    EXPECT_EQ(area.grab().toImage(), expected);
    EXPECT_EQ(area.grab().toImage(), expected) << "from kept pieces";
}
