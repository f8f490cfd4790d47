#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

// Control over the app's main window (kept on top, for now). Start-up
// initialises the process-wide controller once; tests install a fake.
class WindowController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    static WindowController &instance();
    static void setInstance(std::unique_ptr<WindowController> controller);

    // Prepares the controller; fails when there is no window system.
    virtual QFuture<void> init() = 0;
    // The window the controller acts on.
    virtual void attach(QWidget *window) = 0;
    // Keeps the window above all other windows, or stops doing so.
    virtual QFuture<void> setAlwaysOnTop(bool onTop) = 0;
};

// The controller for a Qt top-level widget: window flags on the attached window.
class QtWindowController : public WindowController
{
    Q_OBJECT
public:
    using WindowController::WindowController;

    QFuture<void> init() override;
    void attach(QWidget *window) override { m_window = window; }
    QFuture<void> setAlwaysOnTop(bool onTop) override;

private:
    QPointer<QWidget> m_window;
    bool m_ready = false;
};
