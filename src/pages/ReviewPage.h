#pragma once

#include <QWidget>

// Today's due reviews; the grading screen comes later.
class ReviewPage : public QWidget
{
    Q_OBJECT
public:
    explicit ReviewPage(QWidget *parent = nullptr);

    static QString title();
};
