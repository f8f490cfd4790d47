#pragma once

#include <QWidget>

// Letter mahjong; the feature grid opens it, its content comes later.
class MahjongPage : public QWidget
{
    Q_OBJECT
public:
    explicit MahjongPage(QWidget *parent = nullptr);

    static QString title();
};
