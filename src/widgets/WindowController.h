#pragma once

#include <QFuture>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

// Control over the app's main window: kept on top, and what the wallpaper
// mode changes (frame, title, size, position, transparency) and puts back.
// Start-up initialises the process-wide controller once; tests install a fake.
// Each request is a future; a controller that cannot do a thing fails it.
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

    // The requests below fail unless a controller implements them.
    virtual QFuture<QSize> size();
    virtual QFuture<QPoint> position();
    virtual QFuture<QString> title();
    virtual QFuture<QSize> minimumSize();
    virtual QFuture<bool> isFrameless();
    virtual QFuture<void> setFrameless(bool frameless);
    virtual QFuture<void> setTitle(const QString &title);
    // The size only; the position stays, unless the grown window would reach
    // past its screen's free area: then it moves back into it.
    virtual QFuture<void> setSize(const QSize &size);
    virtual QFuture<void> setMinimumSize(const QSize &size);
    // Centres the window on its screen.
    virtual QFuture<void> center();
    virtual QFuture<void> setPosition(const QPoint &position);
    // Lets the window follow the pointer until the button is released.
    virtual QFuture<void> startSystemMove();
    // A see-through window background, or an opaque one.
    virtual QFuture<void> setTranslucent(bool translucent);
    // Whether what lies behind a see-through window shows through it (a
    // compositor blends it in). Without one the window system shows the
    // unpainted pixels black, so a page that leaves them unpainted chooses
    // its colours against black.
    virtual bool blendsSeeThrough() const { return true; }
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

    QFuture<QSize> size() override;
    QFuture<QPoint> position() override;
    QFuture<QString> title() override;
    QFuture<QSize> minimumSize() override;
    QFuture<bool> isFrameless() override;
    QFuture<void> setFrameless(bool frameless) override;
    QFuture<void> setTitle(const QString &title) override;
    QFuture<void> setSize(const QSize &size) override;
    QFuture<void> setMinimumSize(const QSize &size) override;
    QFuture<void> center() override;
    QFuture<void> setPosition(const QPoint &position) override;
    QFuture<void> startSystemMove() override;
    QFuture<void> setTranslucent(bool translucent) override;
    bool blendsSeeThrough() const override;

private:
    void keepOnScreen();
    bool usable() const { return m_ready && m_window; }
    // Changes the window flags; a shown window is told directly, so it is not re-created.
    void applyFlags(Qt::WindowFlags flags);

    QPointer<QWidget> m_window;
    bool m_ready = false;
    // Whether the window left its background unfilled before it turned see-through.
    bool m_noSystemBackgroundBefore = false;
};
