#pragma once

#include "services/StudyShortcuts.h"

#include <QWidget>

class ShortcutRow;

// "键盘快捷键": the learner rebinds the study page's eight keys. A row opens
// the key-capture dialog; a key another action uses is offered for swapping,
// so this page never leaves two actions on one key. It keeps no state of its
// own and follows StudyShortcuts.
class ShortcutSettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit ShortcutSettingsPage(QWidget *parent = nullptr);

    static QString title();

    QList<ShortcutRow *> rows() const { return m_rows; }

private:
    void refreshRows();
    void capture(StudyAction action);
    void confirmResetAll();

    QList<ShortcutRow *> m_rows;
};
