#include "widgets/WindowController.h"

#include <QApplication>
#include <QWidget>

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
    // Changing a flag re-creates the native window, which hides it; put it
    // back where it was.
    const QRect geometry = m_window->geometry();
    const bool wasVisible = m_window->isVisible();
    const Qt::WindowStates state = m_window->windowState();
    m_window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    m_window->setGeometry(geometry);
    if (wasVisible) {
        m_window->setWindowState(state);
        m_window->show();
    }
    return QtFuture::makeReadyFuture();
}
