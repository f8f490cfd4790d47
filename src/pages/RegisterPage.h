#pragma once

#include <QWidget>

class AuthProvider;
class BusyButton;
class CodeButton;
class QCheckBox;
class QLineEdit;
class QWidget;

// "注册": creates an account from a phone number and an SMS code, with an
// optional user name and, while its switch is set, a password for later
// account sign-in. A registration signs the learner in; the page then closes
// itself and says so through finished(true), after which the login page
// under it closes as well.
class RegisterPage : public QWidget
{
    Q_OBJECT
public:
    explicit RegisterPage(QWidget *parent = nullptr);

    bool setsPassword() const { return m_setPassword; }

signals:
    // Emitted once, after the page has left the navigator: true after a registration.
    void finished(bool registered);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColors();
    void followAuth();
    void setPasswordSwitch(bool on);
    void sendCode();
    void registerAccount();
    void closeWith(bool registered);

    AuthProvider &auth() const;

    bool m_setPassword = false;
    bool m_closing = false;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_code = nullptr;
    CodeButton *m_codeButton = nullptr;
    QLineEdit *m_username = nullptr;
    QCheckBox *m_passwordSwitch = nullptr;
    QWidget *m_passwordFields = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirm = nullptr;
    BusyButton *m_registerButton = nullptr;
};
