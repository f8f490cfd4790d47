#pragma once

#include <QWidget>

// The profile tab; account, mascot, settings and documents come with the profile module.
// It already reads the check-in holder, so the day's check-in runs at every start.
class ProfilePage : public QWidget
{
    Q_OBJECT
public:
    explicit ProfilePage(QWidget *parent = nullptr);

    static QString title();
};
