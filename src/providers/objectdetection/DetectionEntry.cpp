/*
 * Pure helpers for the recognition page: list entries built from recognised objects, the texts and
 * colours shown for them, and the mapping between picture pixels and a fitted, centred display
 * area. FitGeometry::of yields a scale and offsets and displayRect applies them. hitTest,
 * addedEntry and movedEntry turn presses and drags back into pixels through the same scale.
 * Nothing keeps state between calls.
 */
#include "providers/objectdetection/DetectionEntry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

DetectionEntry DetectionEntry::fromObject(const RecognizedObject &object, bool manual)
{
    // Both shown names start as the recognised ones; edits change only nameCn and nameEn until
    // movedEntry copies them into object.
    return DetectionEntry{object, object.cn, object.en, manual};
}

namespace DetectionText {

QColor paletteColor(int index)
{
    static constexpr std::array<QRgb, 12> palette{0xFFEF4444, 0xFF3B82F6, 0xFF22C55E, 0xFFF59E0B,
                                                  0xFFA855F7, 0xFF06B6D4, 0xFFEC4899, 0xFF84CC16,
                                                  0xFFF97316, 0xFF6366F1, 0xFF14B8A6, 0xFFEAB308};
    const int n = int(palette.size());
    // The double modulo keeps negative indices in range: index -1 gives ((-1 % 12) + 12) % 12 =
    // 11, the last colour.
    return QColor::fromRgba(palette[std::size_t(((index % n) + n) % n)]);
}

QColor confidenceColor(double confidence)
{
    if (confidence >= 0.8)
        return QColor::fromRgba(0xFF22C55E);
    if (confidence >= 0.5)
        return QColor::fromRgba(amber);
    return QColor::fromRgba(0xFFEF4444);
}

QString confidenceText(double confidence)
{
    // NaN and infinity show as 0%; trunc cuts toward zero, so 0.999 gives 99%.
    const double percent = std::isfinite(confidence) ? std::trunc(confidence * 100) : 0.0;
    return QString::number(qint64(percent)) + QLatin1Char('%');
}

QString rowQuery(const DetectionEntry &entry)
{
    return entry.nameEn.isEmpty() ? entry.nameCn : entry.nameEn;
}

std::optional<QString> searchQuery(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QString placingBanner(const std::optional<QString> &label)
{
    return QStringLiteral("点击图片放置\"") + label.value_or(QString()) + QLatin1Char('"');
}

} // namespace DetectionText

FitGeometry FitGeometry::of(const QSizeF &picture, const QSizeF &area)
{
    if (!(picture.width() > 0 && picture.height() > 0 && area.width() > 0 && area.height() > 0))
        return {};
    // Example: a 1000 × 500 picture in a 400 × 400 area takes s = min(0.4, 0.8) = 0.4 and shows as
    // 400 × 200, with offsets 0 and 100.
    const double s = std::min(area.width() / picture.width(), area.height() / picture.height());
    return FitGeometry{s, (area.width() - picture.width() * s) / 2, (area.height() - picture.height() * s) / 2};
}

QRectF FitGeometry::displayRect(const BBox &box) const
{
    return QRectF(box.left * scale + offsetX, box.top * scale + offsetY, box.width * scale, box.height * scale);
}

namespace AnnotationGeometry {

std::optional<int> hitTest(const QList<DetectionEntry> &entries, const FitGeometry &fit, const QPointF &point)
{
    if (!fit.isValid())
        return std::nullopt;
    // Walks backwards, so a later entry wins where boxes overlap.
    for (int i = int(entries.size()) - 1; i >= 0; --i) {
        const auto &box = entries.at(i).object.box;
        if (!box)
            continue;
        const QRectF r = fit.displayRect(*box);
        if (r.left() <= point.x() && point.x() < r.right() && r.top() <= point.y() && point.y() < r.bottom())
            return i;
    }
    return std::nullopt;
}

std::optional<DetectionEntry> addedEntry(const QPointF &point, const QSizeF &picture, const QSizeF &area,
                                         const std::optional<std::pair<QString, QString>> &names)
{
    const FitGeometry fit = FitGeometry::of(picture, area);
    if (!fit.isValid())
        return std::nullopt;
    const double w = picture.width();
    const double h = picture.height();
    // The press is mapped from area units back to picture pixels and clamped onto the picture, so
    // a press in a margin lands on the nearest edge.
    const double x = std::clamp((point.x() - fit.offsetX) / fit.scale, 0.0, w);
    const double y = std::clamp((point.y() - fit.offsetY) / fit.scale, 0.0, h);
    // The smallest box must fit before the right and bottom edges.
    if (w - x < 40 || h - y < 30)
        return std::nullopt;
    RecognizedObject object;
    object.cn = names ? names->first : DetectionText::newEntryName;
    object.en = names ? names->second : QString();
    object.confidence = 1.0;
    object.source = names ? DetectionText::manualPlaceSource : DetectionText::manualAddSource;
    // Example: in a 1000 × 800 picture the box is 120 by 80 pixels, cut to the room left before
    // the right and bottom edges but never below 40 × 30, which the test above guarantees.
    object.box = BBox{x, y, std::clamp(0.12 * w, 40.0, w - x), std::clamp(0.10 * h, 30.0, h - y)};
    return DetectionEntry::fromObject(object, true);
}

std::optional<DetectionEntry> movedEntry(const DetectionEntry &entry, const QSizeF &picture,
                                         const std::optional<QSizeF> &fitted, double dx, double dy)
{
    const auto &box = entry.object.box;
    if (!box || !(picture.width() > 0 && picture.height() > 0))
        return std::nullopt;
    const QSizeF shown = fitted.value_or(QSizeF(1, 1));
    // t is the display scale, so dx / t turns an area offset into pixels: at t = 0.4, a drag of 10
    // moves the box 25 pixels.
    const double t = std::min(shown.width() / picture.width(), shown.height() / picture.height());
    const double maxLeft = picture.width() - box->width;
    const double maxTop = picture.height() - box->height;
    // Clamping between 0 and picture minus box keeps the whole box on the picture; a box larger
    // than the picture leaves no such range.
    if (!(t > 0) || maxLeft < 0 || maxTop < 0)
        return std::nullopt;
    DetectionEntry moved = entry;
    moved.object.cn = entry.nameCn;
    moved.object.en = entry.nameEn;
    moved.object.box = BBox{std::clamp(box->left + dx / t, 0.0, maxLeft), std::clamp(box->top + dy / t, 0.0, maxTop),
                            box->width, box->height};
    return moved;
}

QList<int> drawingOrder(const QList<std::optional<QRectF>> &rects)
{
    QList<int> order;
    for (int i = 0; i < int(rects.size()); ++i) {
        if (rects.at(i))
            order.append(i);
    }
    auto area = [&rects](int i) { return rects.at(i)->width() * rects.at(i)->height(); };
    // stable_sort keeps list order among equal areas; largest first means smaller boxes are
    // painted over larger ones.
    std::stable_sort(order.begin(), order.end(), [&area](int a, int b) { return area(a) > area(b); });
    return order;
}

QList<std::optional<QRectF>> placeBadges(const QList<std::optional<QRectF>> &rects, const QList<int> &order,
                                         const QSizeF &area)
{
    constexpr double side = 24;
    constexpr int maxMoves = 30;
    QList<std::optional<QRectF>> badges(rects.size());
    QList<QRectF> placed;
    placed.reserve(order.size());
    // Going through the order backwards places the smallest box's badge first, so it gets its
    // preferred spot and larger boxes give way.
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        const QRectF &r = *rects.at(*it);
        // A box at least 28 tall holds the badge just inside its top edge; a shorter box gets it
        // 26 above, just outside.
        const double preferredTop = r.height() >= 28 ? r.top() + 2 : r.top() - 26;
        const double x = std::clamp(r.left() + 2, 2.0, std::max(area.width() - 26, 2.0));
        double y = std::clamp(preferredTop, 2.0, std::max(area.height() - 26, 2.0));
        auto crowded = [&placed, x](double top) {
            // Badges must keep a gap of 2, hence the test against a 28 × 28 rect grown around the
            // candidate.
            const QRectF grown(x - 2, top - 2, side + 4, side + 4);
            return std::any_of(placed.cbegin(), placed.cend(),
                               [&grown](const QRectF &b) { return grown.intersects(b); });
        };
        // Each step moves the badge down by one badge plus a gap of 2 and wraps to the top past
        // the bottom; after 30 steps the badge stays where it is, even if it overlaps.
        for (int move = 0; move < maxMoves && crowded(y); ++move) {
            y = y + side + 2;
            if (y + side > area.height() - 2)
                y = 2;
        }
        const QRectF badge(x, y, side, side);
        placed.append(badge);
        badges[*it] = badge;
    }
    return badges;
}

} // namespace AnnotationGeometry
