#pragma once

#include <QPointer>
#include <QWidget>

class QPainter;

// A modal layer over a host widget: it covers the whole host and follows its
// size, takes the keyboard focus (and gives it back to the control that had
// it when the layer goes), and keeps presses, keys and wheel turns from the
// page below. The top layer of a window keeps the keyboard: Tab and Shift+Tab
// go round its own controls, the focus cannot move to a control under it, and
// Escape closes it (only it) wherever the key arrives in its window. A press
// outside what the overlay keeps, or a key that dismisses it, asks it to go.
// The sheets and scenes laid over a page build on it; each paints itself and
// decides how it goes.
class HostOverlay : public QWidget
{
    Q_OBJECT
public:
    // How much of the theme's scrim colour dims the host under a sheet.
    static constexpr qreal scrimOpacity = 0.32;
    // In a dark theme the same black over a page that is nearly black already
    // hardly shows; there it is laid this many times as thick (at most opaque).
    static constexpr qreal darkScrimFactor = 1.9;

    explicit HostOverlay(QWidget *host);
    ~HostOverlay() override;

    QWidget *host() const { return m_host; }
    // Shows the overlay above the host's other children and gives it the focus.
    void present();
    // Whether a shown overlay lies over `widget` (its host holds the widget).
    static bool isCovering(const QWidget *widget);
    // The layer shown last in `window` that is still shown: the one that has the keyboard.
    static HostOverlay *topIn(const QWidget *window);
    // The controls Tab goes round while this layer is on top, in focus-chain order.
    QList<QWidget *> tabStops() const;
    // The part that holds the overlay's content (a sheet's surface), which
    // notices over the host keep clear of; none by default.
    virtual QWidget *panel() const { return nullptr; }

protected:
    // Covers the host; an overlay with parts of its own lays them out after this.
    virtual void place();
    // A press outside what the overlay keeps, or a dismissing key, arrived.
    virtual void dismissRequested() = 0;
    // Whether a press at `position` stays with the overlay. None does by
    // default, so the whole overlay is one tap target.
    virtual bool keepsPress(const QPointF &position) const;
    // Whether `key` dismisses the overlay; Escape by default.
    virtual bool dismissesOn(int key) const;
    // Fills the overlay with the theme's scrim colour at `opacity`.
    void paintScrim(QPainter &painter, qreal opacity);

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class OverlayKeyboard;
    void giveFocusBack();
    // Takes the focus back from a control under the layer while the layer is on top.
    void takeKeyboardBack();

    QPointer<QWidget> m_host;
    QPointer<QWidget> m_returnFocus;
    // The control of the layer that had the keyboard last: where it goes back to.
    QPointer<QWidget> m_lastFocus;
};
