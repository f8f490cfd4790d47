#pragma once

#include <QWidget>

// Learning statistics; the charts come later.
class StatsPage : public QWidget
{
    Q_OBJECT
public:
    explicit StatsPage(QWidget *parent = nullptr);

    static QString title();
};
