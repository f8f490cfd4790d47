/*
 * Replaces a scroll area's horizontal bar with two round arrow buttons laid over its left and
 * right ends. The SideScrollArrows object is a QObject child of the area, and the buttons are
 * widget children of the area, so all of them are deleted with it. A click calls step, which
 * animates the bar's value. The bar's rangeChanged and valueChanged signals drive updateShown,
 * which shows each arrow only while there is more content in its direction. An event filter on the
 * area reruns place on resize or layout requests, keeping the arrows at the edges and centred
 * vertically.
 */
#include "widgets/SideScrollArrows.h"

#include "theme/AppTheme.h"
#include "widgets/MaterialIcons.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// kSide is the button's width and height in pixels; kInset is its gap from the area's left or
// right edge.
constexpr int kSide = 28;
constexpr int kInset = 2;
constexpr int kGlideMs = 180;
// A press moves this share of the view, so a chip cut at the edge stays in sight.
constexpr double kStepShare = 0.7;

// A button that paints its own circle and icon; its name serves as both the accessible name and
// the tool tip.
class ArrowButton : public QAbstractButton
{
public:
    ArrowButton(const QString &icon, const QString &name, QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(icon)
    {
        setAccessibleName(name);
        setToolTip(name);
        setCursor(Qt::PointingHandCursor);
        // The chips themselves take the keyboard; the arrows are for the mouse.
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        setFixedSize(kSide, kSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ColorScheme &scheme = AppTheme::schemeFor(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The circle is inset by one pixel so the 1-pixel outline stays inside the 28-pixel
        // square.
        const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(scheme.outlineVariant, 1));
        // underMouse reflects hover only because WA_Hover is set, which also makes the button
        // repaint as the pointer enters and leaves.
        painter.setBrush(underMouse() ? scheme.surfaceContainerHighest : scheme.surfaceContainerLow);
        painter.drawEllipse(circle);
        // The icon is 20 pixels (28 − 8), placed 4 pixels in from each side, so it sits centred in
        // the circle.
        const qreal glyph = kSide - 8;
        MaterialIcons::paint(painter, QRectF(4, 4, glyph, glyph), m_icon, scheme.onSurface);
    }

private:
    QString m_icon;
};

} // namespace

SideScrollArrows::SideScrollArrows(QScrollArea *area)
    : QObject(area)
    , m_area(area)
{
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_back = new ArrowButton(QStringLiteral("chevron_left"), QStringLiteral("向左滚动"), area);
    m_forward = new ArrowButton(QStringLiteral("chevron_right"), QStringLiteral("向右滚动"), area);
    m_back->setObjectName(QStringLiteral("sideScrollBack"));
    m_forward->setObjectName(QStringLiteral("sideScrollForward"));
    connect(m_back, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(m_forward, &QAbstractButton::clicked, this, [this] { step(1); });
    QScrollBar *bar = area->horizontalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, &SideScrollArrows::updateShown);
    connect(bar, &QScrollBar::valueChanged, this, &SideScrollArrows::updateShown);
    area->installEventFilter(this);
    // The first place and updateShown run right away, so the arrows are positioned and shown or
    // hidden before any signal or event arrives.
    place();
    updateShown();
}

SideScrollArrows *SideScrollArrows::attach(QScrollArea *area)
{
    return new SideScrollArrows(area);
}

void SideScrollArrows::step(int direction)
{
    QScrollBar *bar = m_area->horizontalScrollBar();
    // While a glide is still running, the next step starts from that glide's target, so quick
    // presses add up. With a 500-pixel viewport the distance is 350: two fast presses from 0 aim
    // at 350 and then 700 (clamped to the bar's maximum), not at 350 twice.
    const int from = m_glide ? m_glide->endValue().toInt() : bar->value();
    // std::max(1, …) makes even a zero-width viewport move by at least one pixel.
    const int distance = std::max(1, int(m_area->viewport()->width() * kStepShare));
    const int to = std::clamp(from + direction * distance, bar->minimum(), bar->maximum());
    // Stopping the old glide deletes it, because it was started with DeleteWhenStopped. The new
    // glide starts from the bar's current value, so the view does not jump.
    if (m_glide)
        m_glide->stop();
    auto *glide = new QPropertyAnimation(bar, "value", this);
    glide->setDuration(kGlideMs);
    glide->setEasingCurve(QEasingCurve::OutCubic);
    glide->setStartValue(bar->value());
    glide->setEndValue(to);
    m_glide = glide;
    // The finished animation deletes itself, and the QPointer m_glide becomes null, so the next
    // step starts from bar->value().
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

bool SideScrollArrows::eventFilter(QObject *watched, QEvent *event)
{
    // LayoutRequest is handled as well as Resize, so the arrows are placed again when the area's
    // contents are laid out anew without the area changing size.
    if (watched == m_area && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        place();
    // The filter never consumes the event; the area still handles every event itself.
    return QObject::eventFilter(watched, event);
}

void SideScrollArrows::place()
{
    const int y = (m_area->height() - kSide) / 2;
    m_back->move(kInset, y);
    m_forward->move(m_area->width() - kSide - kInset, y);
    // Raising puts the arrows above the area's other children, including its viewport, so the
    // scrolled row never paints over them.
    m_back->raise();
    m_forward->raise();
}

void SideScrollArrows::updateShown()
{
    const QScrollBar *bar = m_area->horizontalScrollBar();
    // At the minimum, the back arrow hides; at the maximum, the forward arrow hides. When the
    // content fits, minimum equals maximum and both stay hidden.
    m_back->setVisible(bar->value() > bar->minimum());
    m_forward->setVisible(bar->value() < bar->maximum());
}
