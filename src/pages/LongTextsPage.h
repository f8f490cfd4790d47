#pragma once

#include <QWidget>

// Essays and famous speeches; the feature grid opens it, its content comes later.
class LongTextsPage : public QWidget
{
    Q_OBJECT
public:
    explicit LongTextsPage(QWidget *parent = nullptr);

    static QString title();
};
