#pragma once

#include "models/Burger.h"

#include <QRectF>
#include <QSizeF>
#include <QWidget>

class QPainter;

// One filling as a burger layer seen from the side, centred in its area.
struct FillingPreviewPainter
{
    FillingType type = FillingType::beefPatty;

    // The layer: centred, 0.9 of the width and 0.4 of the height, but never
    // lower than 10 px.
    static QRectF layerRect(const QSizeF &size);
    void paint(QPainter &painter, const QSizeF &size) const;
    bool shouldRepaint(const FillingPreviewPainter &previous) const { return type != previous.type; }
};

// One filling seen from above on a round plate.
struct FillingTopViewPainter
{
    FillingType type = FillingType::beefPatty;

    // The centred square of the smaller side.
    static QRectF plateRect(const QSizeF &size);
    void paint(QPainter &painter, const QSizeF &size) const;
    bool shouldRepaint(const FillingTopViewPainter &previous) const { return type != previous.type; }
};

// A square box showing one filling as a layer (the profile's filling list).
class FillingPreview : public QWidget
{
    Q_OBJECT
public:
    explicit FillingPreview(FillingType type, int side, QWidget *parent = nullptr);

    FillingType type() const { return m_painter.type; }
    // Repaints only when the kind changes.
    void setType(FillingType type);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FillingPreviewPainter m_painter;
};

// A square box showing one filling on a plate (the selector's tiles, the
// new-layer card).
class FillingTopView : public QWidget
{
    Q_OBJECT
public:
    explicit FillingTopView(FillingType type, int side, QWidget *parent = nullptr);

    FillingType type() const { return m_painter.type; }
    // Repaints only when the kind changes.
    void setType(FillingType type);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FillingTopViewPainter m_painter;
};
