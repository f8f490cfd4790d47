#pragma once

#include <QWidget>

// The timed word battle; the feature grid opens it, its content comes later.
class BattlePage : public QWidget
{
    Q_OBJECT
public:
    explicit BattlePage(QWidget *parent = nullptr);

    static QString title();
};
