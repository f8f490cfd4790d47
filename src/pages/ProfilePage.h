#pragma once

#include <QWidget>

// The profile tab; account, mascot, settings and documents come with the profile module.
class ProfilePage : public QWidget
{
    Q_OBJECT
public:
    explicit ProfilePage(QWidget *parent = nullptr);

    static QString title();
};
