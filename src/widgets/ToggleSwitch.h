#pragma once

#include <QAbstractButton>
#include <QColor>

// An on/off switch whose state the owner sets: a click only emits clicked(),
// so the switch moves when the owner has stored the change and calls
// setChecked(), never before.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    // The track's colour when on; invalid (the default) means the theme's primary.
    void setOnColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    QColor m_onColor;
};
