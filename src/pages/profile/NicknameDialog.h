#pragma once

#include "widgets/Dialogs.h"

class AuthProvider;
class BusyRing;
class QLabel;

// "修改昵称": one field of at most 20 characters with its counter. "确定"
// sends the trimmed name through AuthProvider and closes the dialog only when
// the change went through; while the holder is busy the button shows a ring.
// Blank input is ignored. Shown with open(), so nothing waits on it.
class NicknameDialog : public AppDialog
{
    Q_OBJECT
public:
    static constexpr int maxLength = 20;

    NicknameDialog(AuthProvider &auth, QWidget *parent = nullptr);

    QPushButton *confirmButton() const { return m_confirm; }

private:
    void submit();
    void refresh();

    AuthProvider &m_auth;
    QPushButton *m_confirm = nullptr;
    BusyRing *m_ring = nullptr;
    QLabel *m_counter = nullptr;
};
