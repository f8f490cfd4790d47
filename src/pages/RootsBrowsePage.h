#pragma once

#include <QWidget>

// Word roots and affixes; the feature grid opens it, its content comes later.
class RootsBrowsePage : public QWidget
{
    Q_OBJECT
public:
    explicit RootsBrowsePage(QWidget *parent = nullptr);

    static QString title();
};
