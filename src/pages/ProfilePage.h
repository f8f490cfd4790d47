#pragma once

#include <QWidget>

// The profile tab; account, mascot and the other settings come with the
// profile module. For now it holds the rows that open the feature settings,
// the keyboard shortcuts and the legal centre. It already reads the check-in
// holder, so the day's check-in runs at every start.
class ProfilePage : public QWidget
{
    Q_OBJECT
public:
    explicit ProfilePage(QWidget *parent = nullptr);

    static QString title();

private:
    void open(QWidget *page);
};
