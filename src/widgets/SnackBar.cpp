#include "widgets/SnackBar.h"

#include "theme/AppTheme.h"
#include "theme/FillColors.h"
#include "widgets/HostOverlay.h"
#include "widgets/MaterialIcons.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {
constexpr int kMaxWidth = 600;

// The widgets snacks keep clear of, in every host.
QList<QPointer<QWidget>> &keepClearWidgets()
{
    static QList<QPointer<QWidget>> widgets;
    return widgets;
}

// The scrolling areas that make room for a snack over them, in every host.
QList<QPointer<QAbstractScrollArea>> &roomAreas()
{
    static QList<QPointer<QAbstractScrollArea>> areas;
    return areas;
}

// A view that scrolls up and down (not a text field, not a sideways strip).
bool scrollsDown(const QAbstractScrollArea *area)
{
    return !area->inherits("QTextEdit") && !area->inherits("QPlainTextEdit")
        && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

// Whether a shown widget other than the snack lies over `widget` at `point`
// (host coordinates): a sibling stacked above it or above one of its holders.
bool coveredAt(const QWidget *widget, const QPoint &point, const QWidget *host, const QWidget *frame)
{
    for (const QWidget *w = widget; w && w != host; w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        if (!parent)
            break;
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(w)) + 1; i < siblings.size(); ++i) {
            const auto *above = qobject_cast<const QWidget *>(siblings.at(i));
            if (!above || above == frame || !above->isVisible() || above->isWindow())
                continue;
            if (QRect(above->mapTo(host, QPoint(0, 0)), above->size()).contains(point))
                return true;
        }
    }
    return false;
}

// The scrolling views under `snack` (host coordinates) that make room without
// being marked: every shown one that scrolls down and that the snack lies
// right over (nothing else between them), the outermost of nested ones,
// except those on a layer over the page or in the snack itself.
QList<QAbstractScrollArea *> viewsUnder(QWidget *host, const QWidget *frame, const QRect &snack)
{
    QList<QAbstractScrollArea *> views;
    for (QAbstractScrollArea *area : host->findChildren<QAbstractScrollArea *>()) {
        if (!area->isVisible() || area->window() != host->window() || !scrollsDown(area))
            continue;
        bool outermost = true;
        for (const QWidget *w = area->parentWidget(); w && w != host && outermost; w = w->parentWidget()) {
            const auto *outer = qobject_cast<const QAbstractScrollArea *>(w);
            outermost = w != frame && !qobject_cast<const HostOverlay *>(w) && !(outer && scrollsDown(outer));
        }
        const QWidget *view = area->viewport();
        const QRect under = QRect(view->mapTo(host, QPoint(0, 0)), view->size()) & snack;
        if (outermost && !under.isEmpty() && !coveredAt(view, under.center(), host, frame))
            views.append(area);
    }
    return views;
}

// An area's view margins are its own to set (a header, a ruler): the snack
// host reaches them through this back door and only adds to the bottom one.
struct ViewportMargins : QAbstractScrollArea
{
    static QMargins of(const QAbstractScrollArea *area) { return (area->*(&ViewportMargins::viewportMargins))(); }
    static void set(QAbstractScrollArea *area, const QMargins &margins)
    {
        using Setter = void (QAbstractScrollArea::*)(const QMargins &);
        (area->*static_cast<Setter>(&ViewportMargins::setViewportMargins))(margins);
    }
};
} // namespace

SnackBarHost::SnackBarHost(QWidget *host)
    : QObject(host)
    , m_host(host)
{
    setObjectName(QStringLiteral("snackBarHost"));
    m_frame = new QFrame(host);
    m_frame->setObjectName(QStringLiteral("snackBar"));
    m_frame->hide();

    auto *row = new QHBoxLayout(m_frame);
    row->setContentsMargins(16, 6, 8, 6);
    row->setSpacing(8);
    m_text = new QLabel(m_frame);
    m_text->setObjectName(QStringLiteral("snackText"));
    m_text->setWordWrap(true);
    m_text->setMinimumHeight(36);
    row->addWidget(m_text, 1);

    m_action = new QPushButton(m_frame);
    m_action->setObjectName(QStringLiteral("snackAction"));
    m_action->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_action);
    connect(m_action, &QPushButton::clicked, this, [this] {
        if (!m_showing)
            return;
        // Hide first: the action may show another snack or close the page;
        // what waited shows after it, if its page is still shown.
        const auto action = m_current.onAction;
        hideCurrent(HideReason::ActionTapped);
        if (action)
            action();
        showNext();
    });

    m_close = new QToolButton(m_frame);
    m_close->setObjectName(QStringLiteral("snackCloseButton"));
    m_close->setToolTip(QStringLiteral("关闭"));
    m_close->setIconSize(QSize(18, 18));
    row->addWidget(m_close);
    connect(m_close, &QToolButton::clicked, this, &SnackBarHost::dismissCurrent);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        hideCurrent(HideReason::TimedOut);
        showNext();
    });

    host->installEventFilter(this);
    refreshIcons();
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        connect(app, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            if (now && m_frame->isAncestorOf(now) && old && !m_frame->isAncestorOf(old))
                m_focusBefore = old;
        });
    }
}

SnackBarHost::~SnackBarHost()
{
    if (m_host)
        m_host->removeEventFilter(this);
}

void SnackBarHost::show(const QString &text, int durationMs)
{
    SnackBarRequest request;
    request.text = text;
    request.durationMs = durationMs;
    show(std::move(request));
}

void SnackBarHost::show(SnackBarRequest request)
{
    if (!m_host)
        return;
    // A page already left has nobody to tell.
    if (request.owner && !request.owner->isVisible())
        return;
    if (isHeldBack(request) || (m_showing && !m_current.actionLabel.isEmpty())) {
        // The learner has not answered the snack on screen: this one waits,
        // unless the same notice already waits (a key held down or pressed
        // twenty times queues it once).
        if (!isWaiting(request)) {
            const bool owned = !request.owner.isNull();
            m_waiting.append({std::move(request), owned});
        }
        return;
    }
    if (m_showing)
        hideCurrent(HideReason::Replaced);
    display(std::move(request));
}

void SnackBarHost::showFirst(SnackBarRequest request)
{
    if (!m_host || (request.owner && !request.owner->isVisible()))
        return;
    if (isHeldBack(request)) {
        m_waiting.prepend({request, !request.owner.isNull()});
        return;
    }
    if (m_showing && !m_current.actionLabel.isEmpty())
        stepBack();
    else if (m_showing)
        hideCurrent(HideReason::Replaced);
    display(std::move(request));
}

void SnackBarHost::stepBack()
{
    if (!m_showing)
        return;
    Waiting current{m_current, !m_current.owner.isNull()};
    hideCurrent(HideReason::Replaced);
    m_waiting.prepend(std::move(current));
}

void SnackBarHost::withdraw(const QString &text)
{
    m_waiting.removeIf([&text](const Waiting &waiting) { return waiting.request.text == text; });
    if (m_showing && m_current.text == text)
        dismissCurrent();
}

void SnackBarHost::holdWhileShown(QWidget *mode)
{
    if (!mode || m_holdingModes.contains(mode))
        return;
    m_holdingModes.removeAll(nullptr);
    m_holdingModes.append(mode);
    mode->installEventFilter(this);
    connect(mode, &QObject::destroyed, this, [this] {
        m_holdingModes.removeAll(nullptr);
        showNext();
    });
    if (m_showing && isHeldBack(m_current))
        stepBack();
}

bool SnackBarHost::isHeldBack(const SnackBarRequest &request) const
{
    const QWidget *owner = request.owner.data();
    return std::any_of(m_holdingModes.cbegin(), m_holdingModes.cend(), [owner](const QPointer<QWidget> &mode) {
        return mode && mode->isVisible() && !(owner && (owner == mode || mode->isAncestorOf(owner)));
    });
}

void SnackBarHost::replaceCurrent(SnackBarRequest request)
{
    if (!m_host)
        return;
    if (m_showing)
        hideCurrent(HideReason::Replaced);
    display(std::move(request));
}

bool SnackBarHost::isWaiting(const SnackBarRequest &request) const
{
    return std::any_of(m_waiting.cbegin(), m_waiting.cend(), [&request](const Waiting &waiting) {
        return waiting.request.text == request.text && waiting.request.actionLabel == request.actionLabel
            && waiting.request.owner == request.owner;
    });
}

QStringList SnackBarHost::queuedTexts() const
{
    QStringList texts;
    for (const Waiting &waiting : m_waiting)
        texts.append(waiting.request.text);
    return texts;
}

void SnackBarHost::dropWaitingFor(const QObject *owner)
{
    m_waiting.removeIf([owner](const Waiting &waiting) { return waiting.request.owner.data() == owner; });
}

void SnackBarHost::showNext()
{
    qsizetype index = 0;
    while (!m_showing && index < m_waiting.size()) {
        const Waiting &next = m_waiting.at(index);
        // A page gone or left meanwhile has nobody to tell.
        if ((next.owned && !next.request.owner) || (next.request.owner && !next.request.owner->isVisible())) {
            m_waiting.removeAt(index);
            continue;
        }
        // Kept for when the mode that holds it back is gone.
        if (isHeldBack(next.request)) {
            ++index;
            continue;
        }
        display(m_waiting.takeAt(index).request);
    }
}

void SnackBarHost::display(SnackBarRequest request)
{
    m_current = std::move(request);
    m_showing = true;
    if (QWidget *owner = m_current.owner.data()) {
        owner->installEventFilter(this);
        m_ownerWatch = connect(owner, &QObject::destroyed, this, [this, owner] {
            dropWaitingFor(owner);
            hideCurrent(HideReason::OwnerLeft);
            showNext();
        });
    }

    const bool hasAction = !m_current.actionLabel.isEmpty();
    m_text->setText(m_current.text);
    m_action->setText(m_current.actionLabel);
    m_action->setVisible(hasAction);
    m_close->setVisible(hasAction);
    m_frame->setStyleSheet(m_current.background.isValid()
                               ? QStringLiteral("QFrame#snackBar { background: %1; } "
                                                "QFrame#snackBar QLabel#snackText { color: white; }")
                                     .arg(FillColors::behind(m_current.background, Qt::white).name(QColor::HexArgb))
                               : QString());
    watchKeepClearWidgets();
    watchSheets();
    m_frame->show();
    place();
    if (!hasAction)
        m_timer->start(qMax(0, m_current.durationMs));
    emit shown(m_current.text);
}

void SnackBarHost::dismissCurrent()
{
    hideCurrent(HideReason::Dismissed);
    showNext();
}

void SnackBarHost::clear()
{
    m_waiting.clear();
    hideCurrent(HideReason::Cleared);
}

bool SnackBarHost::isShowing() const
{
    return m_showing;
}

QString SnackBarHost::currentText() const
{
    return m_showing ? m_current.text : QString();
}

int SnackBarHost::currentDurationMs() const
{
    if (!m_showing || !m_current.actionLabel.isEmpty())
        return 0;
    return m_current.durationMs;
}

QColor SnackBarHost::currentBackground() const
{
    return m_showing ? m_current.background : QColor();
}

void SnackBarHost::hideCurrent(HideReason reason)
{
    if (!m_showing)
        return;
    m_timer->stop();
    m_showing = false;
    // Hidden with the focus on it, the snack would hand the focus to the next
    // control of the window (the rail): it goes back where it came from.
    if (QWidget *focused = QApplication::focusWidget(); focused && m_frame->isAncestorOf(focused)) {
        QWidget *back = m_focusBefore.data();
        if (back && back->isVisible() && back->isEnabled() && back->window() == m_frame->window())
            back->setFocus(Qt::OtherFocusReason);
    }
    m_focusBefore = nullptr;
    m_frame->hide();
    makeRoom({});
    disconnect(m_ownerWatch);
    if (QWidget *owner = m_current.owner.data())
        owner->removeEventFilter(this);
    const QString text = m_current.text;
    m_current = {};
    emit hidden(text, reason);
}

void SnackBarHost::place()
{
    if (!m_host)
        return;
    const int width = qMax(0, qMin(m_host->width() - 2 * margin, kMaxWidth));
    m_frame->setFixedWidth(width);
    const int height = m_frame->layout()->hasHeightForWidth() ? m_frame->layout()->totalHeightForWidth(width)
                                                              : m_frame->sizeHint().height();
    m_frame->setFixedHeight(height);
    const int left = (m_host->width() - width) / 2;
    QRect snack(left, m_host->height() - height - margin, width, height);
    // Lifted above every shown widget it would cover; a lifted snack may meet
    // another such widget higher up, so this repeats until nothing is covered.
    for (bool moved = true; moved;) {
        moved = false;
        for (const QPointer<QWidget> &widget : keepClearWidgets()) {
            if (!widget || !widget->isVisible() || !m_host->isAncestorOf(widget))
                continue;
            const QRect area(widget->mapTo(m_host.data(), QPoint(0, 0)), widget->size());
            if (area.intersects(snack) && snack.top() > 0) {
                snack.moveBottom(qMax(height - 1, area.top() - clearance - 1));
                moved = true;
            }
        }
    }
    // An open sheet keeps its content: the snack rises above its top edge, or
    // waits beneath the sheet while there is no room above it.
    const HostOverlay *under = nullptr;
    for (const HostOverlay *overlay : m_host->findChildren<HostOverlay *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QWidget *panel = overlay->panel();
        if (!overlay->isVisible() || !panel || !panel->isVisible())
            continue;
        const QRect area(panel->mapTo(m_host.data(), QPoint(0, 0)), panel->size());
        if (!area.intersects(snack))
            continue;
        if (area.top() - clearance - height >= 0)
            snack.moveBottom(area.top() - clearance - 1);
        else
            under = overlay;
    }
    m_frame->move(snack.topLeft());
    makeRoom(snack);
    if (under)
        m_frame->stackUnder(const_cast<HostOverlay *>(under));
    else
        m_frame->raise();
}

void SnackBarHost::watchSheets()
{
    // Overlays come and go over the host; their panels move while they open and are dragged.
    for (HostOverlay *overlay : m_host->findChildren<HostOverlay *>(QString(), Qt::FindDirectChildrenOnly)) {
        overlay->removeEventFilter(this);
        overlay->installEventFilter(this);
        if (QWidget *panel = overlay->panel()) {
            panel->removeEventFilter(this);
            panel->installEventFilter(this);
        }
    }
}

void SnackBarHost::watchKeepClearWidgets()
{
    QList<QPointer<QWidget>> &widgets = keepClearWidgets();
    widgets.removeAll(nullptr);
    for (const QPointer<QWidget> &widget : widgets) {
        if (m_host->isAncestorOf(widget))
            widget->installEventFilter(this);
    }
    // An area that makes room follows the snack as it is shown, moved or hidden.
    QList<QPointer<QAbstractScrollArea>> &areas = roomAreas();
    areas.removeAll(nullptr);
    for (const QPointer<QAbstractScrollArea> &area : areas) {
        if (m_host->isAncestorOf(area))
            area->installEventFilter(this);
    }
}

void SnackBarHost::makeRoom(const QRect &snack)
{
    roomAreas().removeAll(nullptr);
    m_rooms.removeIf([](const Room &room) { return room.area.isNull(); });
    // The marked areas, those giving room now, and every other view the snack lies over.
    QList<QPointer<QAbstractScrollArea>> areas = roomAreas();
    for (const Room &room : std::as_const(m_rooms)) {
        if (!areas.contains(room.area))
            areas.append(room.area);
    }
    if (m_host && !snack.isNull()) {
        for (QAbstractScrollArea *view : viewsUnder(m_host.data(), m_frame, snack)) {
            if (!areas.contains(view))
                areas.append(view);
        }
    }
    for (const QPointer<QAbstractScrollArea> &area : std::as_const(areas)) {
        if (!m_host || !m_host->isAncestorOf(area))
            continue;
        const auto given = std::find_if(m_rooms.cbegin(), m_rooms.cend(),
                                        [&area](const Room &room) { return room.area == area; });
        const int inset = given == m_rooms.cend() ? 0 : given->inset;
        int wanted = 0;
        if (!snack.isNull() && area->isVisible()) {
            // The view as it would be without the room it gives now.
            const QWidget *view = area->viewport();
            QRect whole(view->mapTo(m_host.data(), QPoint(0, 0)), view->size());
            whole.setBottom(whole.bottom() + inset);
            // The view ends at the snack's top edge: its content keeps its own margins.
            if (whole.intersects(snack))
                wanted = std::clamp(whole.bottom() - snack.top() + 1, 0, whole.height());
        }
        setRoom(area, wanted);
    }
}

void SnackBarHost::setRoom(QAbstractScrollArea *area, int inset)
{
    auto room = std::find_if(m_rooms.begin(), m_rooms.end(), [area](const Room &r) { return r.area == area; });
    const int given = room == m_rooms.end() ? 0 : room->inset;
    if (inset == given)
        return;
    QScrollBar *bar = area->verticalScrollBar();
    const bool wasAtEnd = bar->value() == bar->maximum();
    const int value = bar->value() + inset - given;
    if (room == m_rooms.end())
        room = m_rooms.insert(m_rooms.end(), Room{area, 0, {}});
    room->inset = inset;
    disconnect(room->atEnd);
    if (inset == 0)
        m_rooms.erase(room);
    QMargins margins = ViewportMargins::of(area);
    margins.setBottom(std::max(0, margins.bottom() - given + inset));
    ViewportMargins::set(area, margins);
    // What stood under the snack rises above it (and comes back down after):
    // the view lost its bottom, the content moves up by as much. An area at
    // its end stays there, also when its content is laid out again.
    bar->setValue(value);
    if (inset > 0 && wasAtEnd) {
        bar->setValue(bar->maximum());
        room->atEnd = connect(bar, &QScrollBar::rangeChanged, bar, [bar] { bar->setValue(bar->maximum()); });
    }
}

void SnackBarHost::makeRoomIn(QAbstractScrollArea *area)
{
    if (area && !roomAreas().contains(area)) {
        roomAreas().append(area);
        watchIfShowing(area);
    }
}

void SnackBarHost::keepClear(QWidget *widget)
{
    if (widget && !keepClearWidgets().contains(widget)) {
        keepClearWidgets().append(widget);
        watchIfShowing(widget);
    }
}

void SnackBarHost::watchIfShowing(QWidget *widget)
{
    // Part of a page built after the snack came (the page is built in turns):
    // the snack on screen is placed again once it shows.
    if (SnackBarHost *host = of(widget); host && host->m_showing)
        widget->installEventFilter(host);
}

void SnackBarHost::refreshIcons()
{
    m_close->setIcon(MaterialIcons::icon(QStringLiteral("close"), AppTheme::schemeFor(m_host).onInverseSurface));
}

bool SnackBarHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host) {
        switch (event->type()) {
        case QEvent::Resize:
            if (m_showing)
                place();
            break;
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
            refreshIcons();
            break;
        case QEvent::ChildAdded:
            // Keep the snack above widgets added to the host later (pages),
            // and clear of an overlay's panel.
            if (m_showing)
                QTimer::singleShot(0, this, [this] {
                    if (!m_showing)
                        return;
                    watchKeepClearWidgets();
                    watchSheets();
                    place();
                });
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
    if (auto *mode = qobject_cast<QWidget *>(watched); mode && m_holdingModes.contains(mode)) {
        // A mode shown puts the snack on screen back among the waiting ones;
        // hidden, it lets them show. (It may also own the snack on screen.)
        if (event->type() == QEvent::Show && m_showing && isHeldBack(m_current))
            stepBack();
        else if (event->type() == QEvent::Hide)
            QTimer::singleShot(0, this, &SnackBarHost::showNext);
    }
    if (!m_showing)
        return QObject::eventFilter(watched, event);
    if (watched == m_current.owner.data()) {
        // The page was left (a minimised window hides it too; the snack waits for it there).
        if ((event->type() == QEvent::Hide && !event->spontaneous()) || event->type() == QEvent::DeferredDelete) {
            dropWaitingFor(watched);
            hideCurrent(HideReason::OwnerLeft);
            showNext();
        }
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        place();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

SnackBarHost *SnackBarHost::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *host = w->findChild<SnackBarHost *>(QString(), Qt::FindDirectChildrenOnly))
            return host;
    }
    return nullptr;
}

void SnackBarHost::showFor(const QWidget *widget, const QString &text, int durationMs)
{
    SnackBarRequest request;
    request.text = text;
    request.durationMs = durationMs;
    showFor(widget, std::move(request));
}

void SnackBarHost::showFor(const QWidget *widget, SnackBarRequest request)
{
    if (!request.owner)
        request.owner = const_cast<QWidget *>(widget);
    if (SnackBarHost *host = of(widget)) {
        host->show(std::move(request));
        return;
    }
    qWarning().noquote() << "snack bar: no host for" << request.text;
}
