#pragma once

#include <QWidget>

// Where the learner rebinds the study keys; the list comes later.
class ShortcutSettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit ShortcutSettingsPage(QWidget *parent = nullptr);

    static QString title();
};
