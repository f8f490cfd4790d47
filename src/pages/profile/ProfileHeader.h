#pragma once

#include <QWidget>

class AppLogo;
class AuthProvider;
class CheckinProvider;
class QLabel;
class QPushButton;
class QToolButton;

// The top of the profile tab: a gradient panel (blue signed in, grey signed
// out) with the logo, the name, the phone and ID lines, the check-in lines
// and the sign-in or sign-out button. It follows both holders.
class ProfileHeader : public QWidget
{
    Q_OBJECT
public:
    ProfileHeader(AuthProvider &auth, CheckinProvider &checkin, QWidget *parent = nullptr);

    QString displayName() const;
    AppLogo *logo() const { return m_logo; }

signals:
    void loginRequested();
    void nicknameEditRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    AuthProvider &m_auth;
    CheckinProvider &m_checkin;
    AppLogo *m_logo = nullptr;
    QLabel *m_name = nullptr;
    QToolButton *m_edit = nullptr;
    QLabel *m_phone = nullptr;
    QLabel *m_id = nullptr;
    QLabel *m_checkinLine = nullptr;
    QLabel *m_reminder = nullptr;
    QPushButton *m_login = nullptr;
    QPushButton *m_logout = nullptr;
    bool m_signedIn = false;
};
