/*
 * Draws the recognition picture fitted into the widget, with the scene's numbered boxes and
 * placing banner over it, under a pan and zoom transform, and turns left-button presses into the
 * page's editing signals. paintScene serves both paintEvent, which applies m_pan and m_zoom first,
 * and render, which draws the same scene unzoomed into an image. A press starts as pending with
 * its hit test taken at the unzoomed point. Moving past the drag distance makes it a box drag or a
 * pan, the timer makes it a long press, and a release while still pending makes it a tap.
 * setPicture resets the view; setScene only replaces what is drawn.
 */
#include "pages/objectdetection/PictureArea.h"

#include "pages/objectdetection/AnnotationPainter.h"
#include "pages/objectdetection/DetectionParts.h"
#include "theme/AppColors.h"
#include "widgets/BusyRing.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

} // namespace

PictureArea::PictureArea(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pictureArea"));
    setMouseTracking(false);
    setMinimumHeight(120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Single shot: it fires once per press, and onLongPress acts only if the press is still
    // pending at that moment.
    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(longPressMs);
    connect(m_longPress, &QTimer::timeout, this, &PictureArea::onLongPress);

    // A dimming cover with a spinner and caption over the whole area; its visibility is the busy
    // state that isBusy reads back.
    m_busy = new QWidget(this);
    m_busy->setObjectName(QStringLiteral("busyPanel"));
    m_busy->setAttribute(Qt::WA_StyledBackground);
    m_busy->setStyleSheet(QStringLiteral("#busyPanel { background: rgba(0, 0, 0, 97); }"));
    auto *column = new QVBoxLayout(m_busy);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(16);
    auto *spinner = new BusyRing(36, m_busy);
    spinner->setObjectName(QStringLiteral("busySpinner"));
    spinner->setColor(Qt::white);
    spinner->setStroke(4);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    auto *text = new QLabel(QStringLiteral("DeepSeek AI 正在识别..."), m_busy);
    text->setObjectName(QStringLiteral("busyText"));
    text->setStyleSheet(QStringLiteral("color: white; font-size: 15px; background: transparent;"));
    column->addWidget(text, 0, Qt::AlignHCenter);
    m_busy->hide();
}

void PictureArea::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    // Clearing the cached copy forces the next paint to rescale from the new picture, and the view
    // returns to unzoomed and unpanned.
    m_scaled = QPixmap();
    m_zoom = 1.0;
    m_pan = {};
    update();
}

void PictureArea::setScene(const Scene &scene)
{
    m_scene = scene;
    update();
}

void PictureArea::setBusy(bool busy)
{
    m_busy->setVisible(busy);
    if (busy) {
        // The panel is resized and raised only when shown; resizeEvent keeps its geometry current
        // while hidden too.
        m_busy->setGeometry(rect());
        m_busy->raise();
    }
}

void PictureArea::setKeepsPieces(bool keeps)
{
    m_pieces.setEnabled(keeps);
}

bool PictureArea::isBusy() const
{
    return m_busy->isVisible();
}

// widget = pan + area × zoom. With zoom 2 and pan (-100, -50), area (60, 40) maps to widget (20,
// 30), and toArea maps it back as ((20 + 100) / 2, (30 + 50) / 2).
QPointF PictureArea::toWidget(const QPointF &areaPoint) const
{
    return m_pan + areaPoint * m_zoom;
}

QPointF PictureArea::toArea(const QPointF &widgetPoint) const
{
    return (widgetPoint - m_pan) / m_zoom;
}

QImage PictureArea::render(qreal ratio) const
{
    // Rounded up so fractional sizes are covered: width 300 at ratio 1.5 gives 450 pixels, height
    // 201 gives 302. A widget with no size yields a null image.
    const QSize pixels(qCeil(width() * ratio), qCeil(height() * ratio));
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in widget units, and since no pan or zoom is applied
    // here, the saved image is always the unzoomed view.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintScene(painter, QSizeF(size()));
    return image;
}

void PictureArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Translate, then scale, so a point lands at pan + point × zoom, the same mapping as toWidget.
    painter.translate(m_pan);
    painter.scale(m_zoom, m_zoom);
    paintScene(painter, QSizeF(size()));
}

void PictureArea::paintScene(QPainter &painter, const QSizeF &area) const
{
    if (!m_picture.isNull()) {
        // The decoded size is preferred so the picture is fitted exactly as the boxes are, which
        // use the same pictureSize; the pixmap's own size is only a fallback.
        const QSizeF shown = m_scene.pictureSize.isEmpty() ? QSizeF(m_picture.deviceIndependentSize())
                                                           : m_scene.pictureSize;
        const FitGeometry fit = FitGeometry::of(shown, area);
        if (fit.isValid()) {
            const QRectF target(QPointF(fit.offsetX, fit.offsetY), fit.fittedSize(shown));
            const QTransform world = painter.transform();
            const qreal ratio = painter.device()->devicePixelRatio();
            const QRectF onDevice = world.mapRect(target);
            // Device pixels of the drawn picture: a 200×150 target at zoom 2 on a ratio-2 screen
            // gives onDevice 400×300 and pixels 800×600.
            const QSize pixels = (onDevice.size() * ratio).toSize();
            if (world.type() > QTransform::TxScale) {
                // Rotated or sheared (never by this page): draw it the slow way.
                painter.save();
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
                painter.restore();
            } else if (!pixels.isEmpty()) {
                // Rescaling happens only when that pixel size changes (zoom, resize or new
                // picture); a pan only moves onDevice, so it reuses the copy.
                if (m_scaled.size() != pixels) {
                    m_scaled = m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                    m_scaled.setDevicePixelRatio(ratio);
                }
                painter.save();
                // With the world transform cleared, the copy is drawn unscaled at its mapped
                // corner; its device pixel ratio makes its logical size match onDevice.
                painter.resetTransform();
                painter.drawPixmap(onDevice.topLeft(), m_scaled);
                painter.restore();
            }
        }
    }
    // Without the overlay only the picture is drawn: no boxes, no banner.
    if (!m_scene.overlay)
        return;
    // m_pieces is passed to the painter as the store of kept outlines and badges that
    // setKeepsPieces switches; begin and end bracket every paint.
    m_pieces.beginPaint();
    AnnotationPainter::paint(painter, area, m_scene.entries, m_scene.pictureSize, m_scene.selected, &m_pieces);
    m_pieces.endPaint();
    if (!m_scene.placing)
        return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    const QString text = DetectionText::placingBanner(m_scene.placingLabel);
    const QFontMetricsF metrics(font);
    // The text is elided to leave 24 units each side, and qMax stops a narrow area giving a
    // negative width. With area width 400 and text width 200, the box is 224 wide at x = 88, 8
    // from the top.
    const QString shown = metrics.elidedText(text, Qt::ElideMiddle, qMax<qreal>(0, area.width() - 48));
    const QSizeF box(metrics.horizontalAdvance(shown) + 24, metrics.height() + 12);
    const QRectF banner(QPointF((area.width() - box.width()) / 2, 8), box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::withOpacity(AccentColors::materialOrange, 0.85));
    painter.drawRoundedRect(banner, 8, 8);
    painter.setPen(Qt::white);
    painter.drawText(banner, Qt::AlignCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

void PictureArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // clampPan runs here because the allowed pan range depends on the widget's size.
    m_busy->setGeometry(rect());
    clampPan();
}

// Without the overlay nothing is hit, so every press on the area can only pan.
std::optional<int> PictureArea::hitAt(const QPointF &areaPoint) const
{
    if (!m_scene.overlay)
        return std::nullopt;
    return AnnotationGeometry::hitTest(m_scene.entries, FitGeometry::of(m_scene.pictureSize, QSizeF(size())),
                                       areaPoint);
}

void PictureArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_press = Press::pending;
    m_pressPos = event->position();
    m_lastPos = m_pressPos;
    // The hit is taken once at press and kept, so a drag keeps moving that box even after the
    // pointer leaves it.
    m_pressHit = hitAt(toArea(m_pressPos));
    m_longPress->start();
    event->accept();
}

void PictureArea::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    // Jitter under the drag distance stays a tap; stopping the timer here keeps a drag from later
    // becoming a long press.
    if (m_press == Press::pending && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_longPress->stop();
        if (m_pressHit) {
            m_press = Press::draggingBox;
            emit selectRequested(*m_pressHit);
        } else {
            m_press = Press::panning;
        }
    }
    // Deltas are incremental. Moves made while still pending only advance m_lastPos, so the motion
    // inside the drag distance is never applied.
    const QPointF delta = pos - m_lastPos;
    m_lastPos = pos;
    if (m_press == Press::draggingBox && m_pressHit) {
        // Dividing by zoom gives area units: at zoom 2 a 10-pixel move sends dx 5.
        emit moveRequested(*m_pressHit, delta.x() / m_zoom, delta.y() / m_zoom);
    } else if (m_press == Press::panning) {
        m_pan += delta;
        clampPan();
        update();
    }
    event->accept();
}

void PictureArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_longPress->stop();
    // The state is cleared before any signal, so slots see no press in progress.
    const Press press = m_press;
    m_press = Press::none;
    // A box drag ends with deselection, and a pending press becomes a tap on its box or, in
    // placing mode, an add at the release point. A pan or long press emits nothing here.
    if (press == Press::draggingBox) {
        emit deselectRequested();
    } else if (press == Press::pending) {
        if (m_pressHit)
            emit boxTapped(*m_pressHit);
        else if (m_scene.overlay && m_scene.placing)
            emit addRequested(toArea(event->position()));
    }
    event->accept();
}

void PictureArea::onLongPress()
{
    // Adding is split by mode: a tap adds while placing, and a long press on empty overlay adds
    // otherwise.
    if (m_press != Press::pending)
        return;
    m_press = Press::longPressed;
    if (m_pressHit)
        emit boxLongPressed(*m_pressHit);
    else if (m_scene.overlay && !m_scene.placing)
        emit addRequested(toArea(m_pressPos));
}

void PictureArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click resets the view; the press itself still counts as a press.
    if (event->button() == Qt::LeftButton && m_zoom > 1.0) {
        m_zoom = 1.0;
        m_pan = {};
        update();
    }
    // The second click still starts a new pending press, so a double click on a box also taps it.
    mousePressEvent(event);
}

void PictureArea::wheelEvent(QWheelEvent *event)
{
    // One wheel notch is 120 units, and each notch multiplies zoom by 1.15; fractional deltas give
    // fractional steps.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) {
        event->ignore();
        return;
    }
    setZoom(m_zoom * std::pow(1.15, steps), event->position());
    event->accept();
}

void PictureArea::setZoom(double zoom, const QPointF &anchor)
{
    // The area point under the anchor stays put. At zoom 1 and pan 0, anchor (100, 80) is area
    // (100, 80); zoom 2 gives pan (-100, -80), and toWidget maps it back to (100, 80).
    const double next = std::clamp(zoom, 1.0, maxZoom);
    const QPointF areaPoint = toArea(anchor);
    m_zoom = next;
    m_pan = anchor - areaPoint * m_zoom;
    clampPan();
    update();
}

void PictureArea::clampPan()
{
    // The zoomed area always covers the view: no empty margin after a pan.
    const double minX = width() * (1.0 - m_zoom);
    const double minY = height() * (1.0 - m_zoom);
    // With width 300 at zoom 2, the x pan stays in [-300, 0]. At zoom 1 both bounds are 0, so the
    // pan is forced to zero. std::min keeps the low bound from exceeding the high one.
    m_pan.setX(std::clamp(m_pan.x(), std::min(minX, 0.0), 0.0));
    m_pan.setY(std::clamp(m_pan.y(), std::min(minY, 0.0), 0.0));
}
