#pragma once

#include <QWidget>

// Everyday ways of saying things; the feature grid opens it, its content comes later.
class DailyExpressionPage : public QWidget
{
    Q_OBJECT
public:
    explicit DailyExpressionPage(QWidget *parent = nullptr);

    static QString title();
};
