#pragma once

#include <QWidget>

// First steps in Russian; the feature grid opens it, its content comes later.
class RussianPage : public QWidget
{
    Q_OBJECT
public:
    explicit RussianPage(QWidget *parent = nullptr);

    static QString title();
};
