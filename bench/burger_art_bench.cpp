// Painting the burger's art into offscreen pictures: a 120-wide top bun with
// its face and the bottom bun, and the face customizer's preview at 48 and at
// 84 px (goal 0.5 ms each); the selector's 34 plates at 52 px together (goal
// 8 ms) and a stack of all 34 layers 190 px wide (goal 4 ms). Prints the
// median and p99 of one paint, wall clock and processor time. With
// `--sheet FILE.png` it also saves every bun style and every eye, nose and
// mouth style side by side, with `--fillings FILE.png` every filling in side
// view and on its plate.
#include "BenchHelp.h"
#include "BenchSupport.h"
#include "widgets/BurgerArt.h"
#include "widgets/FacePreview.h"
#include "widgets/FillingViews.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kRounds = 400;

// The thread's own processor time: on a machine busy with builds the wall
// clock mostly measures waiting for a core.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void timePaint(const char *what, double goalMs, const QSize &size, const std::function<void(QPainter &)> &draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < kRounds + 20; ++i) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        draw(painter);
        painter.end();
        if (i >= 20) {
            wall.push_back(timer.nsecsElapsed() / 1e6);
            cpu.push_back(threadCpuMs() - cpuStart);
        }
    }
    const Percentiles w = percentiles(wall);
    const Percentiles c = percentiles(cpu);
    std::printf("%-40s wall median %.3f ms, p99 %.3f ms; cpu median %.3f ms, p99 %.3f ms (goal < %.1f ms)\n", what,
                w.p50, w.p99, c.p50, c.p99, goalMs);
}

void drawLabel(QPainter &painter, const QRectF &cell, QStringView text)
{
    painter.setPen(QColor(0xFF5F5A55));
    painter.drawText(QRectF(cell.left(), cell.bottom() - 22, cell.width(), 20), Qt::AlignCenter, text.toString());
}

// One row per kind: the buns (top, face and bottom), then the eye, nose and
// mouth styles on the classic bun.
void writeSheet(const QString &path)
{
    constexpr int kCell = 150;
    constexpr int kColumns = 7;
    constexpr int kRows = 4;
    QImage sheet(QSize(kCell * kColumns, kCell * kRows) * 2, QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(2);
    sheet.fill(QColor(0xFFFFFBF5));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    for (int i = 0; i < kBunStyleCount; ++i) {
        const auto style = static_cast<BunStyle>(i);
        const QRectF cell(i * kCell, 0, kCell, kCell);
        BurgerArt::topBun(painter, QRectF(cell.left() + 15, 22, 120, 44), style);
        BurgerArt::face(painter, QRectF(cell.left() + 15, 22, 120, 44), EyeStyle::round, NoseStyle::dot,
                        MouthStyle::smile);
        BurgerArt::bottomBun(painter, QRectF(cell.left() + 15, 80, 120, 26), style);
        drawLabel(painter, cell, bunStyleMeta(style).nameZh);
    }
    const auto preview = [&](int row, int column, const FacePreviewPainter &styles, QStringView label) {
        const QRectF cell(column * kCell, row * kCell, kCell, kCell);
        painter.save();
        painter.translate(cell.left() + 33, cell.top() + 16);
        styles.paint(painter, QSizeF(84, 84));
        painter.restore();
        drawLabel(painter, cell, label);
    };
    for (int i = 0; i < kEyeStyleCount; ++i)
        preview(1, i, {.eye = static_cast<EyeStyle>(i)}, eyeStyleMeta(static_cast<EyeStyle>(i)).label);
    for (int i = 0; i < kNoseStyleCount; ++i)
        preview(2, i, {.nose = static_cast<NoseStyle>(i)}, noseStyleMeta(static_cast<NoseStyle>(i)).label);
    for (int i = 0; i < kMouthStyleCount; ++i)
        preview(3, i, {.mouth = static_cast<MouthStyle>(i)}, mouthStyleMeta(static_cast<MouthStyle>(i)).label);
    painter.end();
    std::printf("%s: %s\n", qPrintable(path), sheet.save(path) ? "written" : "could not be written");
}

// Every filling: its side view as a layer and its plate, with its name.
void writeFillingSheet(const QString &path)
{
    constexpr int kCellW = 190;
    constexpr int kCellH = 150;
    constexpr int kColumns = 6;
    const int rows = (kFillingTypeCount + kColumns - 1) / kColumns;
    QImage sheet(QSize(kCellW * kColumns, kCellH * rows) * 2, QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(2);
    sheet.fill(QColor(0xFFFFFBF5));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    for (int i = 0; i < kFillingTypeCount; ++i) {
        const auto type = static_cast<FillingType>(i);
        const QRectF cell((i % kColumns) * kCellW, (i / kColumns) * kCellH, kCellW, kCellH);
        BurgerArt::filling(painter, QRectF(cell.left() + 12, cell.top() + 22, 100, 24), type);
        BurgerArt::fillingTopView(painter, QRectF(cell.left() + 124, cell.top() + 8, 56, 56), type);
        painter.save();
        painter.translate(cell.left() + 20, cell.top() + 70);
        FillingPreviewPainter{type}.paint(painter, QSizeF(48, 48));
        painter.translate(60, -4);
        FillingTopViewPainter{type}.paint(painter, QSizeF(52, 52));
        painter.restore();
        drawLabel(painter, cell,
                  QString(fillingMeta(type).nameZh.toString() + u' ' + fillingMeta(type).nameEn.toString()));
    }
    painter.end();
    std::printf("%s: %s\n", qPrintable(path), sheet.save(path) ? "written" : "could not be written");
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(
            argc, argv, "burger_art_bench",
            "one paint of a 120-wide burger and of the face preview at 48 and 84 px; the 34 filling plates at 52 px; a "
            "34-layer stack 190 px wide (--sheet FILE.png, --fillings FILE.png save the art)",
            "< 0.5 ms each; plates < 8 ms; stack < 4 ms"))
        return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype sheetAt = args.indexOf(QStringLiteral("--sheet"));
    if (sheetAt >= 0 && sheetAt + 1 < args.size())
        writeSheet(args.at(sheetAt + 1));
    const qsizetype fillingsAt = args.indexOf(QStringLiteral("--fillings"));
    if (fillingsAt >= 0 && fillingsAt + 1 < args.size())
        writeFillingSheet(args.at(fillingsAt + 1));

    timePaint("top bun 120 x 40 with face, bottom bun", 0.5, QSize(120, 70), [](QPainter &p) {
        const QRectF top(0, 0, 120, 40);
        BurgerArt::topBun(p, top, BunStyle::classic);
        BurgerArt::face(p, top, EyeStyle::round, NoseStyle::dot, MouthStyle::smile);
        BurgerArt::bottomBun(p, QRectF(0, 44, 120, 24), BunStyle::classic);
    });
    for (int size : {48, 84}) {
        const QByteArray what = "face preview " + QByteArray::number(size) + " px";
        timePaint(what.constData(), 0.5, QSize(size, size),
                  [size](QPainter &p) { FacePreviewPainter{}.paint(p, QSizeF(size, size)); });
    }
    timePaint("34 filling plates at 52 px", 8, QSize(52 * 34, 52), [](QPainter &p) {
        for (int i = 0; i < kFillingTypeCount; ++i)
            BurgerArt::fillingTopView(p, QRectF(52 * i, 0, 52, 52), static_cast<FillingType>(i));
    });
    timePaint("34-layer stack 190 px wide", 4, QSize(190, 34 * 16 + 8), [](QPainter &p) {
        for (int i = 0; i < kFillingTypeCount; ++i)
            BurgerArt::filling(p, QRectF(0, 4 + 16 * i, 190, 16), static_cast<FillingType>(i));
    });
    return 0;
}
