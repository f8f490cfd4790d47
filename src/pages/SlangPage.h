#pragma once

#include <QWidget>

// The TV-show slang library; the feature grid opens it, its content comes later.
class SlangPage : public QWidget
{
    Q_OBJECT
public:
    explicit SlangPage(QWidget *parent = nullptr);

    static QString title();
};
