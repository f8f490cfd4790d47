#include "widgets/WindowController.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <stdexcept>

#ifdef KORVANE_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {
std::unique_ptr<WindowController> s_instance;

template <typename T = void> QFuture<T> failed(const char *why)
{
    return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(std::runtime_error(why)));
}

constexpr const char *kNoWindow = "no window to control";
constexpr const char *kUnsupported = "not supported by this window controller";

// An X11 compositor owns the selection _NET_WM_CM_S<screen> while it runs
// (the first screen's: the app's windows are on it).
bool x11CompositorRunning()
{
#if defined(KORVANE_HAVE_XCB) && QT_CONFIG(xcb)
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    static const QByteArray name("_NET_WM_CM_S0");
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr);
    if (!atom)
        return true;
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool running = owner && owner->owner != XCB_NONE;
    std::free(owner);
    std::free(atom);
    return running;
#else
    return true;
#endif
}
} // namespace

WindowController &WindowController::instance()
{
    if (!s_instance)
        s_instance = std::make_unique<QtWindowController>();
    return *s_instance;
}

void WindowController::setInstance(std::unique_ptr<WindowController> controller)
{
    s_instance = std::move(controller);
}

QFuture<QSize> WindowController::size()
{
    return failed<QSize>(kUnsupported);
}
QFuture<QPoint> WindowController::position()
{
    return failed<QPoint>(kUnsupported);
}
QFuture<QString> WindowController::title()
{
    return failed<QString>(kUnsupported);
}
QFuture<QSize> WindowController::minimumSize()
{
    return failed<QSize>(kUnsupported);
}
QFuture<bool> WindowController::isFrameless()
{
    return failed<bool>(kUnsupported);
}
QFuture<void> WindowController::setFrameless(bool)
{
    return failed(kUnsupported);
}
QFuture<void> WindowController::setTitle(const QString &)
{
    return failed(kUnsupported);
}
QFuture<void> WindowController::setSize(const QSize &)
{
    return failed(kUnsupported);
}
QFuture<void> WindowController::setMinimumSize(const QSize &)
{
    return failed(kUnsupported);
}
QFuture<void> WindowController::center()
{
    return failed(kUnsupported);
}
QFuture<void> WindowController::setPosition(const QPoint &)
{
    return failed(kUnsupported);
}
QFuture<void> WindowController::startSystemMove()
{
    return failed(kUnsupported);
}
QFuture<void> WindowController::setTranslucent(bool)
{
    return failed(kUnsupported);
}

QFuture<void> QtWindowController::init()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return failed("no window system");
    m_ready = true;
    return QtFuture::makeReadyFuture();
}

void QtWindowController::applyFlags(Qt::WindowFlags flags)
{
    if (QWindow *native = m_window->windowHandle(); native && m_window->isVisible()) {
        // Tell the shown window directly: QWidget::setWindowFlags would re-create
        // it, which hides it and brings it back inactive, so the keyboard focus
        // (and the pin button's focus mark) would be gone.
        m_window->overrideWindowFlags(flags);
        native->setFlags(flags);
        return;
    }
    m_window->setWindowFlags(flags);
}

QFuture<void> QtWindowController::setAlwaysOnTop(bool onTop)
{
    if (!usable())
        return failed(kNoWindow);
    if (m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return QtFuture::makeReadyFuture();
    Qt::WindowFlags flags = m_window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    applyFlags(flags);
    return QtFuture::makeReadyFuture();
}

QFuture<QSize> QtWindowController::size()
{
    if (!usable())
        return failed<QSize>(kNoWindow);
    return QtFuture::makeReadyFuture(m_window->size());
}

QFuture<QPoint> QtWindowController::position()
{
    if (!usable())
        return failed<QPoint>(kNoWindow);
    return QtFuture::makeReadyFuture(m_window->pos());
}

QFuture<QString> QtWindowController::title()
{
    if (!usable())
        return failed<QString>(kNoWindow);
    return QtFuture::makeReadyFuture(m_window->windowTitle());
}

QFuture<QSize> QtWindowController::minimumSize()
{
    if (!usable())
        return failed<QSize>(kNoWindow);
    return QtFuture::makeReadyFuture(m_window->minimumSize());
}

QFuture<bool> QtWindowController::isFrameless()
{
    if (!usable())
        return failed<bool>(kNoWindow);
    return QtFuture::makeReadyFuture(m_window->windowFlags().testFlag(Qt::FramelessWindowHint));
}

QFuture<void> QtWindowController::setFrameless(bool frameless)
{
    if (!usable())
        return failed(kNoWindow);
    Qt::WindowFlags flags = m_window->windowFlags();
    if (flags.testFlag(Qt::FramelessWindowHint) == frameless)
        return QtFuture::makeReadyFuture();
    flags.setFlag(Qt::FramelessWindowHint, frameless);
    applyFlags(flags);
    return QtFuture::makeReadyFuture();
}

QFuture<void> QtWindowController::setTitle(const QString &title)
{
    if (!usable())
        return failed(kNoWindow);
    m_window->setWindowTitle(title);
    return QtFuture::makeReadyFuture();
}

QFuture<void> QtWindowController::setSize(const QSize &size)
{
    if (!usable())
        return failed(kNoWindow);
    // A smaller size than the current minimum would be refused silently; the
    // minimum gives way (the wallpaper card sets its own right after).
    if (const QSize minimum = m_window->minimumSize();
        minimum.width() > size.width() || minimum.height() > size.height())
        m_window->setMinimumSize(minimum.boundedTo(size));
    m_window->resize(size);
    keepOnScreen();
    return QtFuture::makeReadyFuture();
}

// A window that grew past its screen's free area moves back into it (up and
// to the left, never past its top-left corner); a smaller one stays put.
void QtWindowController::keepOnScreen()
{
    QScreen *screen = m_window->screen();
    if (!screen || !m_window->isVisible())
        return;
    const QRect free = screen->availableGeometry();
    QRect frame = m_window->frameGeometry();
    if (frame.right() > free.right())
        frame.moveRight(free.right());
    if (frame.bottom() > free.bottom())
        frame.moveBottom(free.bottom());
    if (frame.left() < free.left())
        frame.moveLeft(free.left());
    if (frame.top() < free.top())
        frame.moveTop(free.top());
    if (frame.topLeft() != m_window->frameGeometry().topLeft())
        m_window->move(frame.topLeft());
}

QFuture<void> QtWindowController::setMinimumSize(const QSize &size)
{
    if (!usable())
        return failed(kNoWindow);
    m_window->setMinimumSize(size);
    return QtFuture::makeReadyFuture();
}

QFuture<void> QtWindowController::center()
{
    if (!usable())
        return failed(kNoWindow);
    QScreen *screen = m_window->screen();
    if (!screen)
        return failed("the window is on no screen");
    QRect frame = m_window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    m_window->move(frame.topLeft());
    return QtFuture::makeReadyFuture();
}

QFuture<void> QtWindowController::setPosition(const QPoint &position)
{
    if (!usable())
        return failed(kNoWindow);
    m_window->move(position);
    return QtFuture::makeReadyFuture();
}

QFuture<void> QtWindowController::startSystemMove()
{
    if (!usable())
        return failed(kNoWindow);
    QWindow *native = m_window->windowHandle();
    if (!native || !native->startSystemMove())
        return failed("the window system cannot move the window");
    return QtFuture::makeReadyFuture();
}

bool QtWindowController::blendsSeeThrough() const
{
    // X11 blends only while a compositor runs. Wayland, Windows and macOS
    // always blend; the offscreen platform's pictures are taken over the
    // window's own colour, as if blended.
    if (QGuiApplication::platformName() == u"xcb")
        return x11CompositorRunning();
    return true;
}

QFuture<void> QtWindowController::setTranslucent(bool translucent)
{
    if (!usable())
        return failed(kNoWindow);
    if (m_window->testAttribute(Qt::WA_TranslucentBackground) == translucent)
        return QtFuture::makeReadyFuture();
    if (translucent)
        m_noSystemBackgroundBefore = m_window->testAttribute(Qt::WA_NoSystemBackground);
    m_window->setAttribute(Qt::WA_TranslucentBackground, translucent);
    // A see-through background also stops the window filling its background;
    // an opaque one fills it again as it did before.
    if (!translucent)
        m_window->setAttribute(Qt::WA_NoSystemBackground, m_noSystemBackgroundBefore);
    if (!m_window->testAttribute(Qt::WA_WState_Created)) {
        // The native window is made later, with the pixel format asked for now.
        return QtFuture::makeReadyFuture();
    }
    // The window system fixes a window's pixel format (with or without an alpha
    // channel) when its native window is made, and the window's backing store
    // is made to match. So both are made again: for a moment the window is a
    // child of a throwaway widget, which releases them, then a window again,
    // where it was and as it was, with the keyboard focus where it was.
    const Qt::WindowFlags flags = m_window->windowFlags();
    const QRect geometry = m_window->geometry();
    const bool shown = m_window->isVisible();
    const bool active = m_window->isActiveWindow();
    const QPointer<QWidget> focus = m_window->focusWidget();
    {
        QWidget holder;
        m_window->setParent(&holder);
        m_window->setParent(nullptr, flags);
    }
    m_window->setGeometry(geometry);
    if (shown) {
        m_window->show();
        if (active)
            m_window->activateWindow();
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    }
    return QtFuture::makeReadyFuture();
}
