#pragma once

#include <QWidget>

// The bedtime word review; the feature grid opens it, its content comes later.
class SleepModePage : public QWidget
{
    Q_OBJECT
public:
    explicit SleepModePage(QWidget *parent = nullptr);

    static QString title();
};
