#pragma once

#include <QWidget>

// The learner's word book; the list comes later.
class WordBookPage : public QWidget
{
    Q_OBJECT
public:
    explicit WordBookPage(QWidget *parent = nullptr);

    static QString title();
};
