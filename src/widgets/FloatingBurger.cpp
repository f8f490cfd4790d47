#include "widgets/FloatingBurger.h"

#include "providers/BurgerService.h"
#include "utils/FutureWatch.h"
#include "widgets/BurgerMascot.h"
#include "widgets/FaceCustomizerSheet.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"
#include "widgets/PressableWidget.h"
#include "widgets/SoftShadow.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QTimer>
#include <QVariantAnimation>
#include <QtMath>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

constexpr int kCloseSide = 22;
constexpr int kCloseGap = 2;
constexpr int kCloseCross = 14;
constexpr qreal kBoxRadius = 16;
// Room around the burger's box for its shadows (which fall right and down).
constexpr int kShadowLeft = 12;
constexpr int kShadowRight = 20;
constexpr int kShadowBottom = 22;
// Room around the mascot for its bounce and squash, which overshoot the box.
constexpr int kMascotSlack = 10;
// How far the burger keeps from content, from the layer's edges, and the
// steps in which it looks for a free spot down the edges.
constexpr int kClearance = 8;
constexpr int kEdgeGap = 16;
constexpr int kSpotStep = 24;
// How long the content beneath must have stopped changing before the burger
// looks again: a burst of layout passes gives one look.
constexpr int kClearCheckMs = 100;
// Room around the folded button for its shadow.
constexpr int kFoldedMargin = 8;
const QColor kBrown(0xFF795548);
const QColor kFoldedFill(0xFFFF8A65);

// A widget painted by a function that calls `onClick` when clicked (or on Space).
class PaintedButton : public QWidget
{
public:
    PaintedButton(std::function<void(QPainter &)> paint, std::function<void()> onClick, QWidget *parent)
        : QWidget(parent)
        , m_paint(std::move(paint))
        , m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter);
        FocusMarks::paintRing(painter, this, QRectF(rect()), height() / 2.0);
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (PressableWidget::isActivationKey(event)) {
            event->accept();
            m_onClick();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void(QPainter &)> m_paint;
    std::function<void()> m_onClick;
};

// The burger's box: the shadows under the mascot (the box itself has no fill).
class BurgerBox : public QWidget
{
public:
    using QWidget::QWidget;

    QRect box;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor far = kBrown;
        far.setAlpha(70);
        QColor near = kBrown;
        near.setAlpha(30);
        paintSoftShadow(painter, box, kBoxRadius, far, QPointF(4, 6), 12);
        paintSoftShadow(painter, box, kBoxRadius, near, QPointF(2, 2), 4);
    }
};

} // namespace

FloatingBurger::FloatingBurger(BurgerService &service, QWidget *parent)
    : QWidget(parent)
    , m_service(service)
{
    setObjectName(QStringLiteral("floatingBurger"));
    setAttribute(Qt::WA_NoSystemBackground);

    auto *card = new BurgerBox(this);
    m_card = card;
    m_card->setObjectName(QStringLiteral("floatingBurgerCard"));
    m_card->setCursor(Qt::OpenHandCursor);
    m_card->installEventFilter(this);

    m_mascot = new BurgerMascot(
        m_service.state(), [this] { openCustomizer(); }, m_card);
    // The card reads the gestures; the mascot only shows them (and takes Space from the keyboard).
    m_mascot->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_close = new PaintedButton(
        [](QPainter &painter) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, qRound(0.54 * 255)));
            painter.drawEllipse(QRectF(0, 0, kCloseSide, kCloseSide));
            const qreal inset = (kCloseSide - kCloseCross) / 2.0;
            MaterialIcons::paint(painter, QRectF(inset, inset, kCloseCross, kCloseCross), QStringLiteral("close"),
                                 Qt::white);
        },
        [this] { toggleVisibility(); }, m_card);
    m_close->setObjectName(QStringLiteral("foldBurgerButton"));
    m_close->setToolTip(QStringLiteral("收起"));
    m_close->setFixedSize(kCloseSide, kCloseSide);
    m_close->raise();

    m_folded = new PaintedButton(
        [](QPainter &painter) {
            const QRectF circle(kFoldedMargin, kFoldedMargin, foldedSide, foldedSide);
            paintSoftShadow(painter, circle, foldedSide / 2.0, QColor(0, 0, 0, 40), QPointF(0, 2), 8);
            painter.setPen(Qt::NoPen);
            painter.setBrush(kFoldedFill);
            painter.drawEllipse(circle);
            const qreal icon = 22;
            MaterialIcons::paint(painter,
                                 QRectF(circle.center().x() - icon / 2, circle.center().y() - icon / 2, icon, icon),
                                 QStringLiteral("lunch_dining"), Qt::white);
        },
        [this] { toggleVisibility(); }, this);
    m_folded->setObjectName(QStringLiteral("unfoldBurgerButton"));
    m_folded->setToolTip(QStringLiteral("显示汉堡"));
    m_folded->setFixedSize(foldedSide + 2 * kFoldedMargin, foldedSide + 2 * kFoldedMargin);
    m_folded->hide();

    m_jump = new QVariantAnimation(this);
    m_jump->setDuration(jumpMs);
    m_jump->setStartValue(0.0);
    m_jump->setEndValue(1.0);
    m_jump->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_jump, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_jumpOffset = jumpOffsetAt(value.toReal());
        place();
    });

    m_tapTimer = new QTimer(this);
    m_tapTimer->setObjectName(QStringLiteral("burgerTapTimer"));
    m_tapTimer->setSingleShot(true);
    connect(m_tapTimer, &QTimer::timeout, this, &FloatingBurger::tapped);

    connect(&m_service, &BurgerService::changed, this, &FloatingBurger::refreshBurger);

    // Content arrives and moves after loads and layout passes that the layer
    // is not told of; it looks again once they have settled (see
    // eventFilter). Not on a clock: an idle window would wake for nothing.
    m_clearTimer = new QTimer(this);
    m_clearTimer->setSingleShot(true);
    m_clearTimer->setInterval(kClearCheckMs);
    connect(m_clearTimer, &QTimer::timeout, this, [this] { keepClearOfContent(); });
    place();
}

void FloatingBurger::setContentProbe(ContentProbe probe)
{
    m_contentProbe = std::move(probe);
    // Every widget's layout passes, moves and visibility changes reach the
    // application's filter; those beneath the layer start a look.
    if (m_contentProbe)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    m_clearTimer->stop();
    keepClearOfContent();
}

QRect FloatingBurger::footprintAt(const QPoint &position) const
{
    return QRect(position,
                 QSize(qCeil(m_mascot->burgerWidth()), kCloseSide + kCloseGap + qCeil(m_mascot->burgerHeight())));
}

namespace {

// Whether `box` lies inside `area` with room to spare around it from every rectangle of `content`.
bool isClearOf(const QRect &box, const QRect &area, const QList<QRect> &content)
{
    if (!area.contains(box))
        return false;
    const QRect room = box.adjusted(-kClearance, -kClearance, kClearance, kClearance);
    return std::none_of(content.begin(), content.end(), [&](const QRect &r) { return r.intersects(room); });
}

} // namespace

bool FloatingBurger::keepClearOfContent()
{
    if (!m_contentProbe || m_pressed || !isVisible() || width() <= 0 || height() <= 0)
        return false;
    const QList<QRect> content = m_contentProbe();
    bool changed = false;
    if (!m_placedByLearner) {
        const auto isFree = [&](const QPoint &position) { return isClearOf(footprintAt(position), rect(), content); };
        QList<QPoint> spots{startPosition};
        const QSize size = footprintAt(QPoint()).size();
        const int right = width() - size.width() - startPosition.x();
        for (int y = kEdgeGap; y + size.height() + kEdgeGap <= height(); y += kSpotStep) {
            spots.append(QPoint(startPosition.x(), y));
            spots.append(QPoint(right, y));
        }
        const auto free = std::find_if(spots.begin(), spots.end(), isFree);
        if (free != spots.end()) {
            changed = *free != m_position || !m_shown;
            m_position = *free;
            m_shown = true;
            m_autoFolded = false;
        } else if (m_shown) {
            m_shown = false;
            m_autoFolded = true;
            m_tapTimer->stop();
            changed = true;
        }
    }
    if (!m_shown)
        changed = placeFoldedButton(content) || changed;
    if (changed)
        place();
    return changed;
}

QPoint FloatingBurger::usualFoldedPosition() const
{
    return QPoint(width() - foldedRight - foldedSide, height() - foldedBottom - foldedSide);
}

bool FloatingBurger::placeFoldedButton(const QList<QRect> &content)
{
    const QSize side(foldedSide, foldedSide);
    const auto isFree = [&](const QPoint &at) { return isClearOf(QRect(at, side), rect(), content); };
    // The usual corner first, then up and down the right edge from there, then the left edge.
    const QPoint usual = usualFoldedPosition();
    QList<QPoint> spots{usual};
    for (const int x : {usual.x(), foldedRight}) {
        if (x != usual.x())
            spots.append(QPoint(x, usual.y()));
        for (int y = usual.y() - kSpotStep; y >= kEdgeGap; y -= kSpotStep)
            spots.append(QPoint(x, y));
        for (int y = usual.y() + kSpotStep; y + foldedSide + kEdgeGap <= height(); y += kSpotStep)
            spots.append(QPoint(x, y));
    }
    const auto free = std::find_if(spots.begin(), spots.end(), isFree);
    const bool stowed = free == spots.end();
    const std::optional<QPoint> at = stowed ? m_foldedPosition : std::optional<QPoint>(*free);
    const bool changed = stowed != m_foldedStowed || at != m_foldedPosition;
    m_foldedStowed = stowed;
    m_foldedPosition = at;
    return changed;
}

bool FloatingBurger::isMeat(FillingType type)
{
    switch (type) {
    case FillingType::beefPatty:
    case FillingType::pork:
    case FillingType::bacon:
    case FillingType::fishFillet:
    case FillingType::chicken:
        return true;
    default:
        return false;
    }
}

bool FloatingBurger::shouldJump(const QList<FillingType> &fillings)
{
    if (fillings.isEmpty())
        return false;
    const auto meat = std::count_if(fillings.begin(), fillings.end(), &FloatingBurger::isMeat);
    return fillings.size() - meat >= meat;
}

qreal FloatingBurger::jumpOffsetAt(qreal t)
{
    // Up over the first 40 % of the eased run, down over the rest.
    t = std::clamp(t, 0.0, 1.0);
    if (t < 0.4)
        return -jumpHeight * (t / 0.4);
    return -jumpHeight + jumpHeight * ((t - 0.4) / 0.6);
}

QRect FloatingBurger::burgerBox() const
{
    return static_cast<BurgerBox *>(m_card)->box.translated(m_card->pos());
}

QRect FloatingBurger::foldedBox() const
{
    return QRect(m_folded->pos() + QPoint(kFoldedMargin, kFoldedMargin), QSize(foldedSide, foldedSide));
}

void FloatingBurger::toggleVisibility()
{
    m_placedByLearner = true;
    m_autoFolded = false;
    m_shown = !m_shown;
    m_tapTimer->stop();
    m_pressed = m_dragging = m_secondPress = false;
    if (!m_shown && m_contentProbe)
        placeFoldedButton(m_contentProbe());
    place();
}

void FloatingBurger::handleDoubleTap()
{
    if (!shouldJump(m_service.state().fillings))
        return;
    m_jump->stop();
    m_jump->start();
}

void FloatingBurger::openCustomizer()
{
    // One customizer at a time, however often the burger is tapped.
    if (m_customizerOpen)
        return;
    const QFuture<void> closed = FaceCustomizerSheet::showFor(window(), m_service);
    m_customizerOpen = !closed.isFinished();
    whenFinished(closed, this, [this](const QFuture<void> &) { m_customizerOpen = false; });
}

void FloatingBurger::refreshBurger()
{
    m_mascot->setBurger(m_service.state());
    place();
}

void FloatingBurger::place()
{
    const int burgerWidth = qCeil(m_mascot->burgerWidth());
    const int burgerHeight = qCeil(m_mascot->burgerHeight());
    const int top = kCloseSide + kCloseGap;
    auto *card = static_cast<BurgerBox *>(m_card);
    card->box = QRect(kShadowLeft, top, burgerWidth, burgerHeight);
    m_card->setGeometry(m_position.x() - kShadowLeft, m_position.y() + qRound(m_jumpOffset),
                        kShadowLeft + burgerWidth + kShadowRight, top + burgerHeight + kShadowBottom);
    m_close->move(kShadowLeft + burgerWidth - kCloseSide, 0);
    // Round the burger, room for the bounce and for what the face reaches above the bun.
    const int slack = std::max(kMascotSlack, m_mascot->faceRoom());
    m_mascot->setGeometry(card->box.adjusted(-slack, -slack, slack, slack));
    m_folded->move(m_foldedPosition.value_or(usualFoldedPosition()) - QPoint(kFoldedMargin, kFoldedMargin));
    m_card->setVisible(m_shown);
    m_folded->setVisible(!m_shown && !m_foldedStowed);
    // Everything outside the burger (or the button) belongs to the tabs beneath.
    setMask(QRegion(m_shown ? m_card->geometry() : m_folded->geometry()));
    // With the button away too, nothing of the layer takes the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_shown && m_foldedStowed);
}

bool FloatingBurger::event(QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        place();
        keepClearOfContent();
    }
    return QWidget::event(event);
}

bool FloatingBurger::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_card && handleCardMouse(event))
        return true;
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        if (m_contentProbe && watched->isWidgetType()) {
            const auto *widget = static_cast<QWidget *>(watched);
            const QWidget *layer = parentWidget();
            if (widget != this && !isAncestorOf(widget) && layer && layer->isAncestorOf(widget))
                m_clearTimer->start();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool FloatingBurger::handleCardMouse(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // Qt may follow the second press with a double-click event of its own.
        if (m_pressed)
            return true;
        // A press while a tap is held is the second half of a double click,
        // whatever Qt made of it (a press that followed a drag is not).
        m_secondPress = m_tapTimer->isActive();
        m_tapTimer->stop();
        m_pressed = true;
        m_dragging = false;
        m_pressGlobal = m_lastGlobal = mouse->globalPosition();
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_pressed)
            return false;
        const QPointF at = mouse->globalPosition();
        if (!m_dragging) {
            if ((at - m_pressGlobal).manhattanLength() < QApplication::startDragDistance())
                return true;
            m_dragging = true;
            m_placedByLearner = true;
            // The tap before this press still counts on its own.
            if (m_secondPress) {
                m_secondPress = false;
                tapped();
            }
        }
        const QPoint moved = at.toPoint() - m_lastGlobal.toPoint();
        m_lastGlobal = at;
        m_position += moved;
        place();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_pressed)
            return false;
        m_pressed = false;
        if (m_dragging) {
            m_dragging = false;
        } else if (m_secondPress) {
            m_secondPress = false;
            handleDoubleTap();
        } else {
            m_tapTimer->start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        }
        return true;
    }
    default:
        return false;
    }
}

void FloatingBurger::tapped()
{
    m_mascot->tap();
}
