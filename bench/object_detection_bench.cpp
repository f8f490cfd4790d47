// One paint of the recognition page's picture area: a 1000 × 800 picture
// fitted into 800 × 640 with 20 boxes, their handles and badges (goal < 4 ms),
// as every step of a pan, a zoom or a box drag repaints it. Also the same
// with one box selected, as during a drag, and a drag itself (that box moved
// before every paint); each also with nothing kept from the paint before
// (box outlines and badge circles drawn afresh). Prints the median and p99
// of one paint, wall clock and processor time.
#include "BenchHelp.h"
#include "BenchSupport.h"
#include "pages/objectdetection/PictureArea.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kRounds = 400;

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

PictureArea::Scene scene(std::optional<int> selected)
{
    PictureArea::Scene s;
    s.pictureSize = QSizeF(1000, 800);
    s.overlay = true;
    s.selected = selected;
    for (int i = 0; i < 20; ++i) {
        RecognizedObject object;
        object.cn = QStringLiteral("物体") + QString::number(i + 1);
        object.en = QStringLiteral("object");
        object.confidence = 0.5 + i / 40.0;
        object.source = QStringLiteral("DeepSeek");
        // Overlapping boxes of many sizes, so badges crowd and move.
        object.box = BBox{double((i * 47) % 700), double((i * 83) % 560), 60.0 + (i * 37) % 240, 40.0 + (i * 29) % 200};
        s.entries.append(DetectionEntry::fromObject(object));
    }
    return s;
}

void timePaint(const char *what, PictureArea &area, double goalMs, const std::function<void(int)> &before = {})
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < kRounds + 20; ++i) {
        if (before)
            before(i);
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        const QImage image = area.render(1.0);
        if (i >= 20) {
            wall.push_back(timer.nsecsElapsed() / 1e6);
            cpu.push_back(threadCpuMs() - cpuStart);
        }
        if (image.isNull())
            std::printf("nothing painted\n");
    }
    const Percentiles w = percentiles(wall);
    const Percentiles c = percentiles(cpu);
    std::printf("%-40s wall median %.3f ms, p99 %.3f ms; cpu median %.3f ms, p99 %.3f ms (goal < %.1f ms)\n", what,
                w.p50, w.p99, c.p50, c.p99, goalMs);
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(argc, argv, "object_detection_bench",
                            "one paint of the recognition page's picture area with 20 boxes: plain, one selected, a "
                            "drag step, and the last two with nothing kept",
                            "< 4 ms"))
        return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QImage picture(1000, 800, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int y = 0; y < 800; y += 40) {
        for (int x = 0; x < 1000; x += 40)
            painter.fillRect(x, y, 40, 40, QColor::fromHsv((x + y) % 360, 120, 200));
    }
    painter.end();

    PictureArea area;
    area.resize(800, 640);
    area.setPicture(QPixmap::fromImage(picture));
    PictureArea::Scene bare = scene(std::nullopt);
    bare.overlay = false;
    area.setScene(bare);
    timePaint("picture area, picture alone", area, 4.0);
    area.setScene(scene(std::nullopt));
    timePaint("picture area, 20 boxes", area, 4.0);
    area.setScene(scene(3));
    timePaint("picture area, 20 boxes, one dragged", area, 4.0);
    PictureArea::Scene dragged = scene(3);
    const auto dragStep = [&](int i) {
        // Back and forth, so the box stays on the picture.
        BBox &box = *dragged.entries[3].object.box;
        box.left += (i / 50) % 2 == 0 ? 1.5 : -1.5;
        box.top += (i / 50) % 2 == 0 ? 1.0 : -1.0;
        area.setScene(dragged);
    };
    timePaint("picture area, 20 boxes, a drag step", area, 4.0, dragStep);

    area.setKeepsPieces(false);
    area.setScene(scene(std::nullopt));
    timePaint("20 boxes, nothing kept", area, 4.0);
    timePaint("20 boxes, a drag step, nothing kept", area, 4.0, dragStep);
    return 0;
}
