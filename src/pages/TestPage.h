#pragma once

#include <QWidget>

// A quiz over one word book; the questions come later.
class TestPage : public QWidget
{
    Q_OBJECT
public:
    explicit TestPage(QWidget *parent = nullptr);

    static QString title();
};
