#pragma once

#include <QWidget>

// Letter and letter-group sounds; the feature grid opens it, its content comes later.
class PhonicsPage : public QWidget
{
    Q_OBJECT
public:
    explicit PhonicsPage(QWidget *parent = nullptr);

    static QString title();
};
