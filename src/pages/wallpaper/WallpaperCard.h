#pragma once

#include "providers/wallpaper/WallpaperLook.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QWidget>

class QVBoxLayout;

// One of the eight transparent resize handles along the card's rim, with
// its system cursor; each pointer move while held asks for a size change.
class WallpaperResizeHandle : public QWidget
{
    Q_OBJECT
public:
    WallpaperResizeHandle(WallpaperLook::Handle handle, QWidget *parent);

    WallpaperLook::Handle handle() const { return m_handle; }

signals:
    void resizeBy(double dw, double dh);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    WallpaperLook::Handle m_handle;
    QPointF m_last;
};

// The wallpaper card: a rounded fill in the card colour at the card opacity
// with a thin border and a soft shadow, holding the content or the settings
// pane. A press on its top strip (not on a control) moves the window.
class WallpaperCard : public QWidget
{
    Q_OBJECT
public:
    explicit WallpaperCard(QWidget *parent = nullptr);

    void setLook(const QColor &color, double opacity, double radius);
    // Replaces the content; the card owns it.
    void setContent(QWidget *content);
    // Shows `pane` (the settings) in the content's place; the content stays
    // as it is beneath, with its word and its count, until closePane().
    void showPane(QWidget *pane);
    void closePane();
    QColor fillColor() const { return m_fill; }
    double radius() const { return m_radius; }
    // The strip that moves the window, in card coordinates.
    QRect dragStrip() const;
    QList<WallpaperResizeHandle *> handles() const { return m_handles; }

signals:
    void moveRequested();
    void resizeBy(double dw, double dh);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void placeHandles();
    void clipContent();

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_pane = nullptr;
    QColor m_base = Qt::white;
    QColor m_fill;
    double m_radius = 20;
    QList<WallpaperResizeHandle *> m_handles;
};
