#pragma once

#include "models/Burger.h"
#include "widgets/BurgerMascot.h"

#include <QFuture>
#include <QWidget>

class QLabel;
class QScrollArea;

// The burger drawn large with a label column (names and kcal per layer) to
// its right, sized from the width it is offered.
class BurgerSectionCanvas : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal labelWidth = 186;

    explicit BurgerSectionCanvas(const BurgerState &burger, QWidget *parent = nullptr);

    // The burger's width B for `available` pixels: available − 194, kept within 90..190.
    static qreal burgerWidthFor(qreal available);
    // B plus the label column.
    static qreal canvasWidthFor(qreal available);

    const BurgerMascotPainter &painter() const { return m_painter; }
    void setAvailableWidth(qreal available);
    qreal burgerWidth() const { return m_burgerWidth; }
    // The stack's height; the widget keeps a little room above it.
    qreal drawingHeight() const;
    QSize sizeHint() const override;
    // The room kept above the stack for the face's reach.
    int topRoom() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BurgerMascotPainter m_painter;
    qreal m_burgerWidth = 190;
};

// The cross-section sheet's content: the layer count, a hint, the calorie
// box, the drawing (scrolling when it is taller than the sheet) and "完成".
// It shows the burger it was given and does not follow later changes.
class BurgerSectionSheet : public QWidget
{
    Q_OBJECT
public:
    explicit BurgerSectionSheet(const BurgerState &burger, QWidget *parent = nullptr);

    QString countText() const;
    QString hintText() const;
    // Both empty without layers.
    QString totalText() const;
    QString breakdownText() const;
    // Null without layers.
    BurgerSectionCanvas *canvas() const { return m_canvas; }
    QScrollArea *drawingArea() const { return m_area; }

signals:
    void doneRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BurgerState m_burger;
    BurgerSectionCanvas *m_canvas = nullptr;
    QScrollArea *m_area = nullptr;
};

class BurgerSectionDiagram
{
public:
    BurgerSectionDiagram() = delete;

    // Opens the sheet for `burger` over `host`, as tall as it needs up to
    // 0.85 of the host; the future finishes when it closes or the host goes away.
    static QFuture<void> show(QWidget *host, const BurgerState &burger);
};
