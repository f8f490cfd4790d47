/*
 * Implements the burger stack's layout and painting, and the widget that shows it. The painter
 * places the top bun with its face, then each filling shifted down by layerHeight - 2 so it
 * overlaps the piece above, then the bottom bun, with an optional label column on the right. The
 * widget renders the stack into a cached pixmap whenever m_pictureStale is set or the device pixel
 * ratio changes. Each paint only scales that pixmap about the widget centre, using the bounce and
 * squash factors that two QVariantAnimations update. A left press released inside the widget
 * without moving a drag distance, or an activation key, calls tap(), which restarts the squash and
 * then runs onTap.
 */
#include "widgets/BurgerMascot.h"

#include "widgets/BurgerArt.h"
#include "widgets/Easing.h"
#include "widgets/FocusMarks.h"
#include "widgets/PressableWidget.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QtMath>

#include <algorithm>

namespace {

// How far the focus ring keeps from the burger.
constexpr qreal kRingGap = 6;

// Room around the stack in the picture for the blurred shadow under it (and
// at least as much as the face reaches above the bun).
constexpr qreal kPictureMargin = 16;

} // namespace

BurgerMascotPainter BurgerMascotPainter::mascot(const BurgerState &burger)
{
    return BurgerMascotPainter{burger};
}

qreal BurgerMascotPainter::mascotWidth(qreal availableWidth)
{
    // A negative width means unbounded, so the burger takes its largest width.
    if (availableWidth < 0)
        return 120;
    // Keeps 16 pixels of slack, then holds the result between 80 and 120; e.g. 110 available gives
    // 94, 60 gives 80 and 200 gives 120.
    return std::clamp(availableWidth - 16, 80.0, 120.0);
}

qreal BurgerMascotPainter::reachAbove(qreal width) const
{
    // The same 6% side inset that paint() gives the top bun, so the face reach is measured on the
    // bun's own width; e.g. 120 wide gives b = 7.2 and a bun 105.6 wide.
    const qreal b = 0.06 * width;
    return BurgerArt::faceReachAbove(width - 2 * b, topBunHeight);
}

qreal BurgerMascotPainter::totalHeight() const
{
    const auto n = static_cast<qreal>(burger.fillings.size());
    // The top bun minus the 4 pixels the first layer covers, plus each layer minus its 2-pixel
    // overlap, plus the bottom bun minus the 2 it tucks under; e.g. 28/28/12 with 3 fillings gives
    // 24 + 30 + 26 = 80, and with none gives 50.
    return topBunHeight - 4 + n * (layerHeight - 2) + (bottomBunHeight - 2);
}

bool BurgerMascotPainter::drawsLabels() const
{
    // Labels need the switch on, a reserved column and at least one layer to label.
    return showLabels && labelWidth > 0 && !burger.fillings.isEmpty();
}

void BurgerMascotPainter::paint(QPainter &painter, const QSizeF &size) const
{
    // The burger gets the canvas width minus the label column; b is the same inset that
    // reachAbove() uses.
    const qreal width = size.width() - labelWidth;
    const qreal b = 0.06 * width;
    const qreal height = totalHeight();
    // The save/restore pair keeps the antialiasing hint and the fonts and pens set for the labels
    // from reaching the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (drawsLabels())
        paintLabels(painter, width, size.width());

    // The shadow is 6% wider than the top bun and 7 tall, centred, with its middle 2.5 above the
    // stack's bottom edge, in translucent black blurred by 4.
    const qreal shadowWidth = 1.06 * (width - 2 * b);
    BurgerArt::blurredOval(painter, QRectF(width / 2 - shadowWidth / 2, height - 2.5 - 3.5, shadowWidth, 7), 0x24000000,
                           4);

    const QRectF top(QPointF(b, 0), QPointF(width - b, topBunHeight));
    // The face is drawn after the bun in the same rectangle, so it lies on top of it.
    BurgerArt::topBun(painter, top, burger.bunStyle);
    BurgerArt::face(painter, top, burger.eyeStyle, burger.noseStyle, burger.mouthStyle);

    // Each layer covers the lowest pixels of the piece above it.
    qreal y = topBunHeight - 4;
    for (FillingType type : burger.fillings) {
        // Fillings are inset only 0.45 b, wider than the top bun (inset b) and narrower than the
        // bottom bun (inset 0.3 b); y advances by the same amounts totalHeight() sums.
        BurgerArt::filling(painter, QRectF(QPointF(0.45 * b, y), QPointF(width - 0.45 * b, y + layerHeight)), type);
        y += layerHeight - 2;
    }
    const qreal c = 0.3 * b;
    // The bottom bun starts 2 above where another layer would, covering the last filling's lower
    // edge, and its bottom lands exactly at totalHeight(); with no fillings it overlaps the top
    // bun by 6.
    BurgerArt::bottomBun(painter, QRectF(QPointF(c, y - 2), QPointF(width - c, y - 2 + bottomBunHeight)),
                         burger.bunStyle);
    painter.restore();
}

void BurgerMascotPainter::paintLabels(QPainter &painter, qreal burgerWidth, qreal canvasWidth) const
{
    // The three fonts come from the painter's current font and differ only in pixel size and
    // weight; their metrics are built once, outside the loop.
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
        // y - height / 2 is the top of the font's line box, and adding the ascent gives the
        // baseline, so the line box is centred on y.
        painter.drawText(QPointF(x, y - metrics.height() / 2 + metrics.ascent()), text);
    };

    for (qsizetype i = 0; i < burger.fillings.size(); ++i) {
        const FillingMeta &meta = fillingMeta(burger.fillings[i]);
        // The middle of layer i, using the offsets paint() uses; e.g. with 34 buns and 22 layers,
        // layer 1 centres at 30 + 20 + 11 = 61.
        const qreal y = topBunHeight - 4 + qreal(i) * (layerHeight - 2) + layerHeight / 2;
        // A 20-pixel leader runs from 8 inside the burger's right edge to 12 past it, with a
        // 2-pixel dot in the filling's colour at its inner end.
        QPainterPath leader(QPointF(burgerWidth - 8, y));
        leader.lineTo(burgerWidth + 12, y);
        painter.strokePath(leader, BurgerArt::linePen(0x4D3A2A18, 0.7));
        // Clearing the pen makes the dot a plain filled circle; drawText sets its own pen
        // afterwards.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(meta.color));
        painter.drawEllipse(QPointF(burgerWidth - 8, y), 2, 2);

        const QString zh = meta.nameZh.toString();
        drawText(zh, zhFont, zhMetrics, labelNameColor, burgerWidth + 17, y);
        // The English name follows the Chinese one after a 5-pixel gap, measured with the Chinese
        // font's advance.
        drawText(meta.nameEn.toString(), enFont, enMetrics, labelNoteColor,
                 burgerWidth + 22 + zhMetrics.horizontalAdvance(zh), y);
        const QString kcal = QString::number(meta.kcal);
        // Calories are right-aligned 4 pixels from the canvas edge, whatever the length of the
        // names.
        drawText(kcal, kcalFont, kcalMetrics, labelKcalColor, canvasWidth - kcalMetrics.horizontalAdvance(kcal) - 4, y);
    }
}

bool BurgerMascotPainter::shouldRepaint(const BurgerMascotPainter &previous) const
{
    const BurgerState &a = burger;
    const BurgerState &b = previous.burger;
    // Only the filling count is compared, not the fillings themselves, and the label colours are
    // not part of the test.
    return a.fillings.size() != b.fillings.size() || showLabels != previous.showLabels
        || layerHeight != previous.layerHeight || topBunHeight != previous.topBunHeight
        || bottomBunHeight != previous.bottomBunHeight || labelWidth != previous.labelWidth || a.bunStyle != b.bunStyle
        || a.eyeStyle != b.eyeStyle || a.noseStyle != b.noseStyle || a.mouthStyle != b.mouthStyle;
}

BurgerMascot::BurgerMascot(const BurgerState &burger, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_painter(BurgerMascotPainter::mascot(burger))
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("burgerMascot"));
    // The widget paints no background of its own, so whatever lies behind it shows around the
    // burger.
    setAttribute(Qt::WA_NoSystemBackground);
    // Only a widget with a callback gets the hand cursor and keyboard focus; a click still
    // squashes without one, but keys do not.
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

    m_bounceAnimation = new QVariantAnimation(this);
    m_bounceAnimation->setDuration(bounceMs);
    m_bounceAnimation->setStartValue(0.0);
    m_bounceAnimation->setEndValue(1.0);
    m_bounceAnimation->setEasingCurve(Easing::elasticOut());
    // Each value becomes the overall scale m_bounce and triggers a repaint.
    connect(m_bounceAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_bounce = value.toReal();
        update();
    });

    // Linear progress; squashAt() applies the curve and the three segments.
    m_squashAnimation = new QVariantAnimation(this);
    m_squashAnimation->setDuration(squashMs);
    m_squashAnimation->setStartValue(0.0);
    m_squashAnimation->setEndValue(1.0);
    connect(m_squashAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_squash = squashAt(value.toReal());
        update();
    });
    connect(m_squashAnimation, &QVariantAnimation::finished, this, [this] {
        // Pins the rest state to exactly 1 rather than leaving the last interpolated frame's
        // value.
        m_squash = 1;
        update();
    });

    // Starts from scale 0, so the burger springs up as soon as it is created.
    replayBounce();
}

qreal BurgerMascot::squashAt(qreal t)
{
    static const QEasingCurve curve = Easing::easeInOut();
    // The eased progress is mapped piecewise: 1 down to 0.85, up to 1.05, then back to 1; e.g.
    // eased 0.15 gives 0.925, 0.55 gives 0.95 and 0.9 gives 1.025.
    const qreal x = curve.valueForProgress(std::clamp(t, 0.0, 1.0));
    // Weights 30, 50 and 20 of the run.
    if (x < 0.3)
        return 1.0 + (0.85 - 1.0) * (x / 0.3);
    if (x < 0.8)
        return 0.85 + (1.05 - 0.85) * ((x - 0.3) / 0.5);
    return 1.05 + (1.0 - 1.05) * ((x - 0.8) / 0.2);
}

void BurgerMascot::setBurger(const BurgerState &burger)
{
    // A copy receives the new state so shouldRepaint() can compare it with the current painter
    // before that painter is replaced.
    BurgerMascotPainter next = m_painter;
    next.burger = burger;
    const bool countChanged = burger.fillings.size() != m_painter.burger.fillings.size();
    const bool repaint = next.shouldRepaint(m_painter);
    m_painter = next;
    if (repaint) {
        m_pictureStale = true;
        // The height follows the layer count through totalHeight(), so the size hint may change.
        updateGeometry();
        update();
    }
    // Only a change in the number of layers replays the bounce; a style change just repaints.
    if (countChanged)
        replayBounce();
}

void BurgerMascot::setAvailableWidth(qreal width)
{
    // Both sides are shifted by 2 because qFuzzyCompare cannot take a 0 operand; the shift moves 0
    // and the default -1 away from zero.
    if (qFuzzyCompare(width + 2, m_availableWidth + 2))
        return;
    m_availableWidth = width;
    m_pictureStale = true;
    updateGeometry();
    update();
}

qreal BurgerMascot::burgerWidth() const
{
    return BurgerMascotPainter::mascotWidth(m_availableWidth);
}

void BurgerMascot::setArtRoom(int room)
{
    if (room == m_artRoom)
        return;
    // Negative room is stored as 0, which means no room.
    m_artRoom = std::max(0, room);
    updateGeometry();
    update();
}

qreal BurgerMascot::pictureMargin() const
{
    // The larger of the shadow margin and the face's reach plus 2, so neither the shadow nor the
    // face is cut off at the pixmap's edge.
    return std::max(kPictureMargin, std::ceil(m_painter.reachAbove(burgerWidth())) + 2);
}

int BurgerMascot::faceRoom() const
{
    // With a row or two of air: the burger is centred, on half pixels too.
    return qCeil(m_painter.reachAbove(burgerWidth())) + 2;
}

QSize BurgerMascot::sizeHint() const
{
    const int room = artRoom();
    // artRoom() pads both sides of both axes; it is 0 unless set, and otherwise at least
    // faceRoom().
    return QSize(qCeil(burgerWidth()) + 2 * room, qCeil(burgerHeight()) + 2 * room);
}

bool BurgerMascot::isSquashing() const
{
    return m_squashAnimation->state() == QAbstractAnimation::Running;
}

qreal BurgerMascot::horizontalScale() const
{
    // The squash widens the burger while it flattens it, and the reverse.
    return isSquashing() ? m_bounce * (2 - m_squash) : m_bounce;
}

void BurgerMascot::replayBounce()
{
    // Stopping and zeroing first makes even a mid-run restart begin from nothing, and paints the
    // empty frame before the first value arrives.
    m_bounceAnimation->stop();
    m_bounce = 0;
    m_bounceAnimation->start();
    update();
}

void BurgerMascot::tap()
{
    // Resets any squash in progress so each tap starts a full run.
    m_squashAnimation->stop();
    m_squash = 1;
    m_squashAnimation->start();
    if (m_onTap)
        m_onTap();
}

const QPixmap &BurgerMascot::picture()
{
    const qreal dpr = devicePixelRatioF();
    // Also rebuilt when the pixel ratio changes, so the cached pixmap matches the screen it is
    // drawn on.
    if (m_pictureStale || !qFuzzyCompare(m_picture.devicePixelRatio(), dpr)) {
        const QSizeF box(burgerWidth(), burgerHeight());
        const qreal margin = pictureMargin();
        const QSizeF area = box + QSizeF(2 * margin, 2 * margin);
        // Sized in device pixels, then tagged with the ratio; e.g. a 120×80 box with margin 16 at
        // ratio 2 gives 304×224 device pixels.
        m_picture = QPixmap((area * dpr).toSize());
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        QPainter painter(&m_picture);
        // Shifts the origin by the margin so the shadow and the face have room inside the pixmap.
        painter.translate(margin, margin);
        m_painter.paint(painter, box);
        m_pictureStale = false;
    }
    return m_picture;
}

void BurgerMascot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QSizeF box(burgerWidth(), burgerHeight());
    // Scaled down (never up) to fit a smaller widget, centred.
    const int room = artRoom();
    // fit stays 1 unless the widget, less its room, is smaller than the burger; e.g. 100 pixels of
    // width for a 120-wide burger gives 0.833.
    const qreal fit = std::min({1.0, (width() - 2 * room) / box.width(), (height() - 2 * room) / box.height()});
    // The ring hugs the burger: the widget reaches past it for the bounce,
    // and the floating card around it cuts what lies further out.
    QRectF ring(0, 0, box.width() * fit + 2 * kRingGap, box.height() * fit + 2 * kRingGap);
    // Intersecting with rect() keeps the ring within the widget.
    ring.moveCenter(QRectF(rect()).center());
    FocusMarks::paintRing(painter, this, ring & QRectF(rect()), 16);
    // At scale 0 only the focus ring is drawn.
    if (m_bounce <= 0)
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Moves the origin to the widget centre, scales, then shifts back by half the box plus the
    // margin, so the stack's centre stays on the widget centre at any scale.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(fit * horizontalScale(), fit * verticalScale());
    const qreal margin = pictureMargin();
    painter.translate(-box.width() / 2 - margin, -box.height() / 2 - margin);
    painter.drawPixmap(QPointF(0, 0), picture());
}

void BurgerMascot::mousePressEvent(QMouseEvent *event)
{
    // Other buttons get the default handling and never start a tap.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_pressAt = event->position();
    event->accept();
}

void BurgerMascot::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Each press of a quick pair is a tap of its own.
    mousePressEvent(event);
}

void BurgerMascot::mouseMoveEvent(QMouseEvent *event)
{
    // Moving a drag distance away cancels the pending tap, so the release will not tap.
    if (m_pressed && (event->position() - m_pressAt).manhattanLength() >= QApplication::startDragDistance())
        m_pressed = false;
    event->accept();
}

void BurgerMascot::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap needs a left press that is still pending and a release inside the widget.
    const bool tapped = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tapped)
        tap();
}

void BurgerMascot::keyPressEvent(QKeyEvent *event)
{
    // Activation keys act only when there is a callback; all other keys get the default handling.
    if (m_onTap && PressableWidget::isActivationKey(event)) {
        event->accept();
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}
