#pragma once

#include <QWidget>

// Where the learner picks the book to study; the picker itself comes later.
class BookSelectorPage : public QWidget
{
    Q_OBJECT
public:
    explicit BookSelectorPage(QWidget *parent = nullptr);

    static QString title();
};
