#pragma once

#include <QWidget>

// The special features page; the feature grid comes with its own module.
class SpecialPage : public QWidget
{
    Q_OBJECT
public:
    explicit SpecialPage(QWidget *parent = nullptr);

    static QString title();
};
