#pragma once

#include <QWidget>

// The core prepositions; the feature grid opens it, its content comes later.
class PrepositionPage : public QWidget
{
    Q_OBJECT
public:
    explicit PrepositionPage(QWidget *parent = nullptr);

    static QString title();
};
