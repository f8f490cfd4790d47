#pragma once

#include <QWidget>

// The exam essay helper; the feature grid opens it, its content comes later.
class CetEssayPage : public QWidget
{
    Q_OBJECT
public:
    explicit CetEssayPage(QWidget *parent = nullptr);

    static QString title();
};
