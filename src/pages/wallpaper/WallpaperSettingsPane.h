/*
 * Declares the settings pane, a widget that refresh() fills with the page's WallpaperState and a
 * colour list. It answers each user action with one of its signals. Slider signals carry finished
 * values, not slider steps.
 */
#pragma once

#include "providers/wallpaper/WallpaperLook.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class FlowLayout;

// The settings pane inside the wallpaper card. It shows the page's state
// (refresh) and asks the page for every change; it keeps nothing itself.
class WallpaperSettingsPane : public QWidget
{
    Q_OBJECT
public:
    explicit WallpaperSettingsPane(QWidget *parent = nullptr);

    // `colors` are the 18 swatches of the current theme.
    void refresh(const WallpaperState &state, const QList<QColor> &colors);

signals:
    void closeRequested();
    void themeToggled();
    void contentModeToggled();
    void transparencyToggled();
    void pickBackgroundRequested();
    void clearBackgroundRequested();
    // Dim runs from 0 to 0.8 in tenths, and opacity from 0.1 to 0.9.
    void dimChanged(double dim);
    void opacityChanged(double opacity);
    void radiusChanged(double radius);
    // Width and height are in pixels, in 20 px steps.
    void widthChanged(double width);
    void heightChanged(double height);
    void colorChosen(const QColor &color);

private:
    QSlider *addSlider(const QString &name, int steps, QLabel **valueLabel);
    QHBoxLayout *headingWithValue(QLabel *heading, QLabel *&value, const QString &name);
    QLabel *addLabel(const QString &text, const QString &name = {});

    QWidget *m_content = nullptr;
    // Every label made by addLabel, restyled with the ink colour on each refresh.
    QList<QLabel *> m_labels;
    QLabel *m_title = nullptr;
    QToolButton *m_close = nullptr;
    QPushButton *m_theme = nullptr;
    QPushButton *m_mode = nullptr;
    QPushButton *m_transparency = nullptr;
    QPushButton *m_pick = nullptr;
    QPushButton *m_clear = nullptr;
    QLabel *m_dimLabel = nullptr;
    QSlider *m_dim = nullptr;
    QSlider *m_opacity = nullptr;
    QLabel *m_radiusLabel = nullptr;
    QLabel *m_opacityText = nullptr;
    QLabel *m_widthText = nullptr;
    QLabel *m_heightText = nullptr;
    QSlider *m_radius = nullptr;
    QSlider *m_width = nullptr;
    QSlider *m_height = nullptr;
    // The labels beside the sliders that show a value while a handle is held, painted in the
    // accent colour.
    QList<QLabel *> m_valueLabels;
    QWidget *m_swatchBox = nullptr;
    QList<QColor> m_colors;
    // The text colour from the last refresh.
    QColor m_ink;
};
