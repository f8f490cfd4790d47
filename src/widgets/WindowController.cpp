#include "widgets/WindowController.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <stdexcept>

namespace {
std::unique_ptr<WindowController> s_instance;

QFuture<void> failed(const char *why)
{
    return QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error(why)));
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

QFuture<void> QtWindowController::init()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return failed("no window system");
    m_ready = true;
    return QtFuture::makeReadyFuture();
}

QFuture<void> QtWindowController::setAlwaysOnTop(bool onTop)
{
    if (!m_ready || !m_window)
        return failed("no window to control");
    if (m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return QtFuture::makeReadyFuture();
    Qt::WindowFlags flags = m_window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (QWindow *native = m_window->windowHandle(); native && m_window->isVisible()) {
        // Tell the shown window directly: QWidget::setWindowFlags would re-create
        // it, which hides it and brings it back inactive, so the keyboard focus
        // (and the pin button's focus mark) would be gone.
        m_window->overrideWindowFlags(flags);
        native->setFlags(flags);
        return QtFuture::makeReadyFuture();
    }
    m_window->setWindowFlags(flags);
    return QtFuture::makeReadyFuture();
}
