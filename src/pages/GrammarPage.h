#pragma once

#include <QWidget>

// The grammar topics; the feature grid opens it, its content comes later.
class GrammarPage : public QWidget
{
    Q_OBJECT
public:
    explicit GrammarPage(QWidget *parent = nullptr);

    static QString title();
};
