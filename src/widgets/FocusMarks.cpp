#include "widgets/FocusMarks.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QWidget>

namespace {

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

// A scroll area's viewport covers the area's own border, so a styled ring
// would hide under the content: a see-through layer over the viewport draws
// the area's ring instead, inside the area, where no edge of the window cuts it.
class AreaRing : public QWidget
{
public:
    explicit AreaRing(QScrollArea *area)
        : QWidget(area)
        , m_area(area)
    {
        setObjectName(QStringLiteral("focusRingLayer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(area->rect());
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_area && event->type() == QEvent::Resize)
            setGeometry(m_area->rect());
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Around the viewport, inside the scroll bars (which the area keeps above its other children).
        FocusMarks::paintRing(painter, m_area, QRectF(m_area->viewport()->geometry()).adjusted(2, 2, -2, -2), 8);
    }

private:
    QScrollArea *m_area;
};

void showAreaRing(QWidget *widget, bool on)
{
    auto *area = qobject_cast<QScrollArea *>(widget);
    if (!area)
        return;
    QWidget *layer = area->findChild<QWidget *>(QStringLiteral("focusRingLayer"), Qt::FindDirectChildrenOnly);
    if (!layer) {
        if (!on)
            return;
        layer = new AreaRing(area);
    }
    layer->setVisible(on);
    if (on)
        layer->raise();
}

// Styled controls read the property through the style sheet: polish them anew.
void showMark(QWidget *widget, bool on)
{
    if (!widget || widget->property(FocusMarks::property).toBool() == on)
        return;
    widget->setProperty(FocusMarks::property, on);
    if (QStyle *style = widget->style()) {
        style->unpolish(widget);
        style->polish(widget);
    }
    widget->update();
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        area->viewport()->update();
    showAreaRing(widget, on);
}

} // namespace

FocusMarks::FocusMarks()
{
    setObjectName(QStringLiteral("focusMarks"));
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

FocusMarks &FocusMarks::instance()
{
    // Owned by the application, so it goes with it (tests make one application per process).
    static QPointer<FocusMarks> tracker;
    if (!tracker) {
        tracker = new FocusMarks;
        if (QCoreApplication *app = QCoreApplication::instance())
            tracker->setParent(app);
    }
    return *tracker;
}

bool FocusMarks::shows(const QWidget *widget)
{
    return widget && widget->hasFocus() && instance().m_keyboard;
}

bool FocusMarks::reachedByKeyboard(const QWidget *widget)
{
    const FocusMarks &marks = instance();
    return shows(widget) && marks.m_reached.data() == widget;
}

void FocusMarks::paintRing(QPainter &painter, const QWidget *widget, const QRectF &rect, double radius)
{
    if (!shows(widget))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The window's scheme: a control styled see-through has a black window colour of its own.
    painter.setPen(QPen(AppTheme::focusRing(AppTheme::schemeFor(widget->window())), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

void FocusMarks::mirror(QWidget *focusable, QWidget *shownOn)
{
    if (!focusable || !shownOn)
        return;
    connect(&instance(), &FocusMarks::markMoved, shownOn,
            [focusable = QPointer<QWidget>(focusable), shownOn](QWidget *marked) {
                showMark(shownOn, focusable && marked == focusable.data());
            });
}

void FocusMarks::bringIntoView(QWidget *widget)
{
    if (!widget)
        return;
    // Each pane scrolls its own content so that the part holding the control
    // shows, then the pane around it scrolls that pane into view.
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(widget))
            continue;
        // Room around it for the ring and a glimpse of what comes next.
        const QSize view = area->viewport()->size();
        const int xMargin = qBound(0, (view.width() - widget->width()) / 2, 24);
        const int yMargin = qBound(0, (view.height() - widget->height()) / 2, 24);
        area->ensureWidgetVisible(widget, xMargin, yMargin);
    }
}

void FocusMarks::setKeyboardNavigation(bool on)
{
    if (m_keyboard == on)
        return;
    m_keyboard = on;
    remark();
}

void FocusMarks::remark()
{
    m_remarkQueued = false;
    QWidget *focused = QApplication::focusWidget();
    if (focused) {
        // Qt's own flag for focus drawn by the widget style (list rows, check boxes).
        focused->window()->setAttribute(Qt::WA_KeyboardFocusChange, m_keyboard);
    }
    QWidget *next = m_keyboard ? focused : nullptr;
    if (next == m_marked)
        return;
    QPointer<QWidget> previous = m_marked;
    m_marked = next;
    showMark(previous, false);
    showMark(next, true);
    emit markMoved(next);
}

bool FocusMarks::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (!isModifierKey(key)) {
            m_tabPressed = key == Qt::Key_Tab || key == Qt::Key_Backtab;
            // Tab moves the focus by itself; another key counts once it moves
            // the focus too (see FocusIn), so a key that only acts (a study
            // key, a letter, an arrow nothing takes) leaves the marks as they are.
            if (m_tabPressed)
                setKeyboardNavigation(true);
            if (!m_keyPending) {
                m_keyPending = true;
                QTimer::singleShot(0, this, [this] { m_keyPending = false; });
            }
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        m_tabPressed = false;
        setKeyboardNavigation(false);
        break;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Qt moves the focus "by Tab" also when the focused control is hidden
        // or disabled: only a Tab the learner pressed (or a shortcut) counts.
        const bool tabbed = (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && m_tabPressed;
        // An arrow between buttons or a shortcut that moved the focus.
        const bool movedByKey = m_keyPending
            && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason);
        if (movedByKey && watched->isWidgetType())
            m_keyboard = true;
        if ((tabbed || reason == Qt::ShortcutFocusReason) && watched->isWidgetType())
            m_reached = static_cast<QWidget *>(watched);
        else if (reason == Qt::MouseFocusReason)
            m_reached = nullptr;
        m_tabPressed = false;
        // The focus widget is set by the time the event arrives; the mark moves with it.
        if (watched->isWidgetType()) {
            remark();
            if (tabbed || movedByKey || reason == Qt::ShortcutFocusReason)
                bringIntoView(static_cast<QWidget *>(watched));
        }
        break;
    }
    case QEvent::FocusOut:
        if (watched == m_marked.data() && !m_remarkQueued) {
            // The focus may leave for no widget at all (another window): drop the mark
            // once the move is over.
            m_remarkQueued = true;
            QTimer::singleShot(0, this, [this] {
                if (m_remarkQueued)
                    remark();
            });
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QString FocusMarks::flatIconButtonSheet(const QString &objectName, const ColorScheme &scheme)
{
    return QStringLiteral("QToolButton#%1 { background: transparent; border: 2px solid transparent;"
                          " border-radius: 8px; padding: 2px; }"
                          " QToolButton#%1:hover { background: %2; }"
                          " QToolButton#%1[focusMark=\"true\"] { border-color: %3; }")
        .arg(objectName, AppColors::composite(scheme.onSurface, 0.08, scheme.surfaceContainer).name(),
             AppTheme::focusRing(scheme).name());
}
