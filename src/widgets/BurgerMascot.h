#pragma once

#include "models/Burger.h"

#include <QPixmap>
#include <QSizeF>
#include <QWidget>

#include <algorithm>
#include <functional>

class QPainter;
class QVariantAnimation;

// Draws a whole burger as a stack: the top bun with its face, the filling
// layers in list order (the first right under the top bun) and the bottom
// bun, each piece overlapping the one above it, with a soft shadow under it.
// With labels it also writes each layer's names and calories in a column to
// its right. Keeps nothing between paints.
struct BurgerMascotPainter
{
    BurgerState burger;
    bool showLabels = false;
    qreal topBunHeight = 28;
    qreal bottomBunHeight = 28;
    qreal layerHeight = 12;
    // Width to the right of the burger kept for the labels; 0 without them.
    qreal labelWidth = 0;
    // The label column's colours: the Chinese name, the English name and the
    // calories. The canvas that shows the labels sets them from its theme.
    QRgb labelNameColor = 0xFF4A3B2E;
    QRgb labelNoteColor = 0xFF9A8B79;
    QRgb labelKcalColor = 0xFFD98A3C;

    // The configuration of the mascot: 28, 28, 12, no labels.
    static BurgerMascotPainter mascot(const BurgerState &burger);
    // The burger's width B for the width available to the mascot; a negative
    // width stands for an unbounded one.
    static qreal mascotWidth(qreal availableWidth);

    // The height of the whole burger for this configuration.
    qreal totalHeight() const;
    // How far the face can reach above the top of a burger `width` wide
    // (the burger's own width, without the labels); see BurgerArt::faceReachAbove.
    qreal reachAbove(qreal width) const;
    // Paints into a canvas of `size`: the burger in the left size.width() -
    // labelWidth, the labels beside it.
    void paint(QPainter &painter, const QSizeF &size) const;
    // True when the layer count, a size, the label switch or a style differ.
    // Fillings are only ever appended, so the same count means the same list.
    bool shouldRepaint(const BurgerMascotPainter &previous) const;

private:
    bool drawsLabels() const;
    void paintLabels(QPainter &painter, qreal burgerWidth, qreal canvasWidth) const;
};

// The learner's burger as a widget: it springs up from nothing with an
// elastic bounce when it is created and whenever its number of layers
// changes, and squashes briefly when tapped. The burger is B wide (from the
// available width) and as tall as the stack; the widget centres it, scaled
// down to fit when the widget is smaller. The stack is drawn once per change
// into a picture; each animation frame only changes the scaling.
class BurgerMascot : public QWidget
{
    Q_OBJECT
public:
    static constexpr int bounceMs = 600;
    static constexpr int squashMs = 350;

    explicit BurgerMascot(const BurgerState &burger, std::function<void()> onTap = {}, QWidget *parent = nullptr);

    const BurgerState &burger() const { return m_painter.burger; }
    // Repaints when the painter would; replays the bounce when the number of
    // layers differs (not for a style).
    void setBurger(const BurgerState &burger);
    // The width the parent offers; negative for an unbounded one (the default).
    void setAvailableWidth(qreal width);
    qreal burgerWidth() const;
    qreal burgerHeight() const { return m_painter.totalHeight(); }
    // Room kept on every side of the burger inside the widget, for what the
    // face draws past the bun's edge (sparkles, eye tops) and the bounce's
    // overshoot; 0 (the default) sizes the widget to the burger alone. Any
    // room asked for is at least faceRoom().
    void setArtRoom(int room);
    int artRoom() const { return m_artRoom > 0 ? std::max(m_artRoom, faceRoom()) : 0; }
    // The room above the burger that its face can reach into, whole pixels.
    int faceRoom() const;
    QSize sizeHint() const override;

    // The overall scale of the bounce, 0 when it starts, 1 at rest.
    qreal bounce() const { return m_bounce; }
    // The vertical factor of the squash, 1 at rest.
    qreal squash() const { return m_squash; }
    bool isSquashing() const;
    qreal horizontalScale() const;
    qreal verticalScale() const { return m_bounce * m_squash; }
    QVariantAnimation *bounceAnimation() const { return m_bounceAnimation; }
    QVariantAnimation *squashAnimation() const { return m_squashAnimation; }

    // The squash's factor at progress t (0..1) of its run.
    static qreal squashAt(qreal t);

public slots:
    // Restarts the squash and calls onTap at once.
    void tap();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void replayBounce();
    const QPixmap &picture();
    // The margin around the stack in the picture.
    qreal pictureMargin() const;

    BurgerMascotPainter m_painter;
    std::function<void()> m_onTap;
    qreal m_availableWidth = -1;
    int m_artRoom = 0;
    QVariantAnimation *m_bounceAnimation = nullptr;
    QVariantAnimation *m_squashAnimation = nullptr;
    qreal m_bounce = 0;
    qreal m_squash = 1;
    QPixmap m_picture;
    bool m_pictureStale = true;
    QPointF m_pressAt;
    bool m_pressed = false;
};
