/*
 * Draws a translucent rounded card that holds one content widget, or a pane shown in its place,
 * and turns pointer input on its rim and top strip into requests. Eight handle widgets convert
 * drag moves into width and height deltas through WallpaperLook::resizeDelta, and the card relays
 * them unchanged through its own resizeBy; the card never resizes itself. Whenever the content,
 * pane, radius or size changes, the shown children are masked to the rounded shape and the handles
 * are raised above them so they keep getting presses. Replaced content and closed panes are
 * deleted with deleteLater.
 */
#include "pages/wallpaper/WallpaperCard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// Edge handles are 8 px strips along the full side; corner handles are 20 px squares that overlap
// the ends of those strips.
constexpr int kEdge = 8;
constexpr int kCorner = 20;
// The drag strip runs from x = 50 to 80 px short of the right edge and is 40 px tall; for a 300 px
// wide card that is QRect(50, 0, 170, 40).
constexpr int kStripLeft = 50;
constexpr int kStripRightGap = 80;
constexpr int kStripHeight = 40;

// Each handle gets the system resize cursor for its direction; the arrow is only reached for a
// value outside the enum.
Qt::CursorShape cursorFor(WallpaperLook::Handle handle)
{
    using H = WallpaperLook::Handle;
    switch (handle) {
    case H::Right:
    case H::Left:
        return Qt::SizeHorCursor;
    case H::Bottom:
    case H::Top:
        return Qt::SizeVerCursor;
    case H::BottomRight:
    case H::TopLeft:
        return Qt::SizeFDiagCursor;
    case H::BottomLeft:
    case H::TopRight:
        return Qt::SizeBDiagCursor;
    }
    return Qt::ArrowCursor;
}

QString handleName(WallpaperLook::Handle handle)
{
    // Indexed by the enum's integer value, so this list must follow the order in which the Handle
    // values are declared.
    static const QStringList names{QStringLiteral("right"),       QStringLiteral("bottom"),
                                   QStringLiteral("left"),        QStringLiteral("top"),
                                   QStringLiteral("bottomRight"), QStringLiteral("bottomLeft"),
                                   QStringLiteral("topRight"),    QStringLiteral("topLeft")};
    return QStringLiteral("resizeHandle_") + names.at(int(handle));
}
} // namespace

WallpaperResizeHandle::WallpaperResizeHandle(WallpaperLook::Handle handle, QWidget *parent)
    : QWidget(parent)
    , m_handle(handle)
{
    // Gives each handle a fixed name such as "resizeHandle_topLeft" so it can be found with
    // findChild.
    setObjectName(handleName(handle));
    setCursor(cursorFor(handle));
    // The handle paints nothing, so the card's fill and border show through it.
    setAttribute(Qt::WA_NoSystemBackground);
}

void WallpaperResizeHandle::mousePressEvent(QMouseEvent *event)
{
    // The start of a drag changes nothing; only the moves do.
    m_last = event->globalPosition();
    event->accept();
}

void WallpaperResizeHandle::mouseMoveEvent(QMouseEvent *event)
{
    // Moves without the left button held are ignored, so only a real drag asks for a size change.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Global coordinates are used because the handle itself moves as the card resizes, which would
    // shift local positions mid-drag.
    const QPointF now = event->globalPosition();
    const QPointF moved = now - m_last;
    // Storing the position each time makes every emit an increment since the previous move, so the
    // increments add up to the whole drag.
    m_last = now;
    const QSizeF change = WallpaperLook::resizeDelta(m_handle, moved.x(), moved.y());
    emit resizeBy(change.width(), change.height());
}

WallpaperCard::WallpaperCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("wallpaperCard"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    for (const WallpaperLook::Handle handle : WallpaperLook::allHandles) {
        auto *widget = new WallpaperResizeHandle(handle, this);
        connect(widget, &WallpaperResizeHandle::resizeBy, this, &WallpaperCard::resizeBy);
        m_handles.append(widget);
    }
    // First look: white base at 0.4 opacity with the default 20 px radius.
    setLook(m_base, 0.4, m_radius);
}

void WallpaperCard::setLook(const QColor &color, double opacity, double radius)
{
    m_base = color;
    // m_base keeps the opaque colour for the light or dark judgement in paintEvent; only m_fill
    // carries the opacity.
    m_fill = color;
    m_fill.setAlphaF(float(opacity));
    m_radius = radius;
    clipContent();
    update();
}

void WallpaperCard::setContent(QWidget *content)
{
    // Closing an open pane first means only the new content is left in the layout; the old content
    // is hidden and deleted later.
    closePane();
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    m_layout->addWidget(content);
    content->show();
    // The handles stay above whatever the card holds.
    for (WallpaperResizeHandle *handle : std::as_const(m_handles))
        handle->raise();
    clipContent();
}

void WallpaperCard::showPane(QWidget *pane)
{
    // Only one pane exists at a time; a second call deletes the first.
    closePane();
    m_pane = pane;
    // The content is only hidden, not removed, so it comes back unchanged in closePane.
    if (m_content)
        m_content->hide();
    m_layout->addWidget(pane);
    pane->show();
    for (WallpaperResizeHandle *handle : std::as_const(m_handles))
        handle->raise();
    clipContent();
}

void WallpaperCard::closePane()
{
    if (!m_pane)
        return;
    m_pane->hide();
    m_layout->removeWidget(m_pane);
    m_pane->deleteLater();
    m_pane = nullptr;
    if (m_content)
        m_content->show();
}

QRect WallpaperCard::dragStrip() const
{
    // Clamped to zero width, so a card narrower than 130 px has no drag strip.
    return QRect(kStripLeft, 0, std::max(0, width() - kStripLeft - kStripRightGap), kStripHeight);
}

void WallpaperCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px border on pixel centres, keeping it crisp and inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool light = WallpaperLook::isLightColor(m_base);
    // The border contrasts with the base: faint black on a light colour, faint white on a dark
    // one.
    painter.setPen(QPen(light ? QColor(0, 0, 0, 28) : QColor(255, 255, 255, 40), 1));
    painter.setBrush(m_fill);
    painter.drawRoundedRect(box, m_radius, m_radius);
}

void WallpaperCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeHandles();
    clipContent();
}

void WallpaperCard::clipContent()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size())), m_radius, m_radius);
    // The mask is a polygon approximation of the rounded rectangle, so children are clipped along
    // a hard edge while the fill beneath is antialiased.
    const QRegion mask(path.toFillPolygon().toPolygon());
    // Hidden content is masked too, so it already fits when closePane shows it again.
    for (QWidget *shown : {m_content, m_pane}) {
        if (shown)
            shown->setMask(mask);
    }
}

void WallpaperCard::placeHandles()
{
    using H = WallpaperLook::Handle;
    const int w = width();
    const int h = height();
    for (WallpaperResizeHandle *handle : std::as_const(m_handles)) {
        switch (handle->handle()) {
        case H::Right:
            // For a 300 × 400 card the right strip is (292, 0, 8, 400) and the bottom-right square
            // is (280, 380, 20, 20).
            handle->setGeometry(w - kEdge, 0, kEdge, h);
            break;
        case H::Bottom:
            handle->setGeometry(0, h - kEdge, w, kEdge);
            break;
        case H::Left:
            handle->setGeometry(0, 0, kEdge, h);
            break;
        case H::Top:
            handle->setGeometry(0, 0, w, kEdge);
            break;
        case H::BottomRight:
            handle->setGeometry(w - kCorner, h - kCorner, kCorner, kCorner);
            break;
        case H::BottomLeft:
            handle->setGeometry(0, h - kCorner, kCorner, kCorner);
            break;
        case H::TopRight:
            handle->setGeometry(w - kCorner, 0, kCorner, kCorner);
            break;
        case H::TopLeft:
            handle->setGeometry(0, 0, kCorner, kCorner);
            break;
        }
        handle->raise();
    }
}

void WallpaperCard::mousePressEvent(QMouseEvent *event)
{
    // Controls take their own presses; what reaches the card on the strip moves the window.
    if (event->button() == Qt::LeftButton && dragStrip().contains(event->position().toPoint())) {
        emit moveRequested();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
