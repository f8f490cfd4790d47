#pragma once

#include "models/Burger.h"

#include <QSizeF>

class QPainter;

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

    // The configuration of the mascot: 28, 28, 12, no labels.
    static BurgerMascotPainter mascot(const BurgerState &burger);
    // The burger's width B for the width available to the mascot; a negative
    // width stands for an unbounded one.
    static qreal mascotWidth(qreal availableWidth);

    // The height of the whole burger for this configuration.
    qreal totalHeight() const;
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
