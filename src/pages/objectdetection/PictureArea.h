#pragma once

#include "pages/objectdetection/AnnotationPieces.h"
#include "providers/objectdetection/DetectionEntry.h"

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <optional>

class QLabel;
class QTimer;

// The recognition page's picture area: the picture fitted and centred, the
// numbered boxes and the placing banner over it, inside a view the learner
// zooms (wheel, up to 4×) and pans. Presses on the overlay become the page's
// editing requests: a tap or long press on a box, a press that adds a box, and
// a drag that moves a box (a drag elsewhere pans). The page owns the state and
// hands it over with setScene() after every change.
class PictureArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr double maxZoom = 4.0;
    static constexpr int longPressMs = 500;

    struct Scene
    {
        QList<DetectionEntry> entries;
        // The decoded picture's size in pixels; empty before it is decoded or when it cannot be.
        QSizeF pictureSize;
        std::optional<int> selected;
        bool placing = false;
        std::optional<QString> placingLabel;
        bool overlay = false;
    };

    explicit PictureArea(QWidget *parent = nullptr);

    // The picture as shown (a copy scaled down for display is fine).
    void setPicture(const QPixmap &picture);
    void setScene(const Scene &scene);
    void setBusy(bool busy);
    const Scene &scene() const { return m_scene; }
    bool isBusy() const;
    // Whether box outlines and badge circles are kept between paints (on by
    // default); off draws everything afresh each time.
    void setKeepsPieces(bool keeps);

    double zoom() const { return m_zoom; }
    // A point of the area (unzoomed) in widget coordinates and back.
    QPointF toWidget(const QPointF &areaPoint) const;
    QPointF toArea(const QPointF &widgetPoint) const;

    // The area as saved: picture, boxes, badges and banner at the area's size,
    // unzoomed, `ratio` image pixels per unit, transparent around the picture.
    QImage render(qreal ratio) const;

signals:
    void boxTapped(int index);
    void boxLongPressed(int index);
    void addRequested(const QPointF &areaPoint);
    void selectRequested(int index);
    void moveRequested(int index, double dx, double dy);
    void deselectRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    enum class Press { none, pending, draggingBox, panning, longPressed };

    void paintScene(QPainter &painter, const QSizeF &area) const;
    void onLongPress();
    void setZoom(double zoom, const QPointF &anchor);
    void clampPan();
    std::optional<int> hitAt(const QPointF &areaPoint) const;

    QPixmap m_picture;
    // The picture scaled once to the size it is drawn at in device pixels, so
    // a pan, a box drag or a repaint only copies it.
    mutable QPixmap m_scaled;
    mutable AnnotationPieces m_pieces;
    Scene m_scene;
    double m_zoom = 1.0;
    QPointF m_pan;
    Press m_press = Press::none;
    QPointF m_pressPos;
    QPointF m_lastPos;
    std::optional<int> m_pressHit;
    QTimer *m_longPress = nullptr;
    QWidget *m_busy = nullptr;
};
