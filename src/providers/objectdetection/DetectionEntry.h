#pragma once

#include "services/VisionModels.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// One entry of the recognition list: the object as recognised (or made by
// hand) and the two names the learner sees, edits and saves.
struct DetectionEntry
{
    RecognizedObject object;
    QString nameCn;
    QString nameEn;
    bool manual = false;

    static DetectionEntry fromObject(const RecognizedObject &object, bool manual = false);

    friend bool operator==(const DetectionEntry &, const DetectionEntry &) = default;
};

namespace DetectionText {

inline const QString manualAddSource = QStringLiteral("手动添加");
inline const QString manualPlaceSource = QStringLiteral("手动放置");
inline const QString newEntryName = QStringLiteral("新标注");
inline const QString notFoundMessage = QStringLiteral("未能识别到物体，请换一张更清晰的图片重试");
inline const QString failurePrefix = QStringLiteral("识别失败：");
// The amber of the selected box and the placing chip.
inline constexpr QRgb amber = 0xFFF59E0B;

// Entry `index` takes colour index mod 12, in the list and on the picture.
QColor paletteColor(int index);
// Green from 0.8, amber from 0.5, red below.
QColor confidenceColor(double confidence);
// The whole percent, cut rather than rounded: 0.7999 gives "79%".
QString confidenceText(double confidence);
// What a row's search looks up: the English name, else the Chinese one, untrimmed.
QString rowQuery(const DetectionEntry &entry);
// The search box's query: the text trimmed; nothing when only blanks remain.
std::optional<QString> searchQuery(const QString &text);
// `点击图片放置"…"` with the label, empty quotes when there is none.
QString placingBanner(const std::optional<QString> &label);

} // namespace DetectionText

// How a picture of size `picture` sits fitted and centred in an area.
struct FitGeometry
{
    double scale = 0;
    double offsetX = 0;
    double offsetY = 0;

    // Invalid (scale 0) unless all four lengths are above 0.
    static FitGeometry of(const QSizeF &picture, const QSizeF &area);
    bool isValid() const { return scale > 0; }
    QRectF displayRect(const BBox &box) const;
    // The fitted picture's size in the area.
    QSizeF fittedSize(const QSizeF &picture) const { return picture * scale; }
};

namespace AnnotationGeometry {

// The last entry whose box contains `point` (right and bottom edges outside).
std::optional<int> hitTest(const QList<DetectionEntry> &entries, const FitGeometry &fit, const QPointF &point);

// The entry a press at `point` adds: its box's top-left corner at the point,
// 12 % of the picture's width (at least 40) by 10 % of its height (at least
// 30). Nothing when the smallest box does not fit before the right or bottom
// edge. With names it is a placement ("手动放置"), else "新标注" ("手动添加").
std::optional<DetectionEntry> addedEntry(const QPointF &point, const QSizeF &picture, const QSizeF &area,
                                         const std::optional<std::pair<QString, QString>> &names = std::nullopt);

// The entry with its box moved by (dx, dy) area units, kept inside the picture
// and never resized. Nothing when it has no box or the box is larger than the
// picture. `fitted` is the fitted picture size; empty counts as 1 × 1.
std::optional<DetectionEntry> movedEntry(const DetectionEntry &entry, const QSizeF &picture,
                                         const std::optional<QSizeF> &fitted, double dx, double dy);

// Indices of boxed entries, largest display area first; equal areas keep list order.
QList<int> drawingOrder(const QList<std::optional<QRectF>> &rects);

// The 24 × 24 badge of each boxed entry (nothing for the others), placed
// smallest box first and moved down while it crowds an earlier badge.
QList<std::optional<QRectF>> placeBadges(const QList<std::optional<QRectF>> &rects, const QList<int> &order,
                                         const QSizeF &area);

} // namespace AnnotationGeometry
