#pragma once

#include <QStringList>
#include <QWidget>

#include <chrono>

class AuthProvider;
class BusyButton;
class CodeButton;
class QAction;
class QButtonGroup;
class QFrame;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class UrlOpener;

// "登录": sign-in by phone and SMS code or by user name and password, QQ
// sign-in through the system browser with a visible step log, and the way to
// the register page. Every sign-in goes through AuthProvider; the page stores
// nothing. It closes itself after a successful sign-in and says so through
// finished(true).
class LoginPage : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        // Opens the QQ sign-in page; UrlOpener::current() when null.
        UrlOpener *opener = nullptr;
        std::chrono::milliseconds qqTimeLimit{300000};
    };

    explicit LoginPage(QWidget *parent = nullptr);
    explicit LoginPage(const Options &options, QWidget *parent = nullptr);

    // The lines of the current QQ sign-in, oldest first.
    QStringList stepLog() const { return m_log; }
    bool isQqBusy() const { return m_qqBusy; }

signals:
    // Emitted once, just before the page closes itself: true after a sign-in.
    void finished(bool signedIn);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildTabs();
    QWidget *buildPhoneForm();
    QWidget *buildAccountPanel();
    QWidget *buildSocial();
    void selectTab(int index);
    void applyColors();
    void followAuth();

    void sendCode();
    void loginWithPhone();
    void loginWithAccount();
    void openRegister();
    void loginWithWeChat();
    void loginWithQq();
    void addLog(const QString &message);
    void renderLog();
    void setQqBusy(bool busy);
    // Without a usable media module the QQ button is off and says why.
    void refreshQqAvailability();
    void finishSignIn(bool ok, const QString &fallback);
    void closeWith(bool signedIn);

    AuthProvider &auth() const;

    Options m_options;
    bool m_qqBusy = false;
    bool m_closing = false;
    bool m_obscure = true;
    QStringList m_log;

    QButtonGroup *m_tabGroup = nullptr;
    QStackedWidget *m_tabView = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_code = nullptr;
    CodeButton *m_codeButton = nullptr;
    BusyButton *m_phoneLogin = nullptr;
    QLineEdit *m_username = nullptr;
    QLineEdit *m_password = nullptr;
    QAction *m_eye = nullptr;
    BusyButton *m_accountLogin = nullptr;
    BusyButton *m_qqButton = nullptr;
    QGraphicsOpacityEffect *m_qqFade = nullptr;
    QLabel *m_qqUnavailable = nullptr;
    QPushButton *m_weChatButton = nullptr;
    QFrame *m_logBox = nullptr;
    QLabel *m_logText = nullptr;
};
