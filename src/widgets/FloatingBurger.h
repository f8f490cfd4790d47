#pragma once

#include <QWidget>

// The layer over the home screen's tabs where the draggable mascot floats.
// Until the mascot arrives the layer is empty and lets every click through.
class FloatingBurger : public QWidget
{
    Q_OBJECT
public:
    explicit FloatingBurger(QWidget *parent = nullptr);
};
