#pragma once

#include <QPointer>
#include <QWidget>

// A modal layer over a host widget: it covers the whole host and follows its
// size, takes the keyboard focus and keeps wheel turns from the page below.
// The sheets and scenes laid over a page build on it; each adds its own look
// and decides what a tap or a key does.
class HostOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit HostOverlay(QWidget *host);

    QWidget *host() const { return m_host; }
    // Shows the overlay above the host's other children and gives it the focus.
    void present();

protected:
    // Covers the host; an overlay with parts of its own lays them out after this.
    virtual void place();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QPointer<QWidget> m_host;
};
