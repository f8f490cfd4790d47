#pragma once

#include <QWidget>

// Letter mahjong for four players. The game is web content that runs inside an
// embedded web view; this desktop build has none, so the page says so and can
// be left like any other.
class MahjongPage : public QWidget
{
    Q_OBJECT
public:
    explicit MahjongPage(QWidget *parent = nullptr);

    static QString title();
    // What the page shows where no web view can hold the game.
    static QString unavailableTitle();
    static QString unavailableHint();
};
