#pragma once

#include <QFrame>

// A content card: surfaceContainer on rounded corners with a soft shadow, set
// 8 in from its edges (the theme's style sheet draws the surface). A plain
// QWidget subclass, so the style sheet paints only where paintEvent asks it to.
class Card : public QWidget
{
    Q_OBJECT
public:
    static constexpr int margin = 8;
    static constexpr qreal radius = 16;

    explicit Card(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A 1-pixel line in the theme's outlineVariant.
class Divider : public QFrame
{
    Q_OBJECT
public:
    explicit Divider(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);
};
