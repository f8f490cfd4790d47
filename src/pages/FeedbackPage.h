#pragma once

#include <QWidget>

class FilterChipBar;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "意见箱": the learner picks a type, writes up to 500 characters and may leave
// a nickname and an e-mail address. Signed in, the feedback is sent; otherwise,
// or when sending fails, it is kept on this computer, and the thanks say what
// becomes of it: feedback of an account goes out with that account's next
// session, feedback written signed out is only kept.
class FeedbackPage : public QWidget
{
    Q_OBJECT
public:
    explicit FeedbackPage(QWidget *parent = nullptr);

    // The note under the thanks for kept feedback: written signed in or not,
    // under an account the session names, and whether that session outlives
    // this run (a keychain keeps it).
    static QString keptNoteText(bool signedIn, bool hasAccount, bool sessionLasts);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildForm();
    QWidget *buildContactCard();
    QWidget *buildSuccess();
    void applyColors();
    void updateCounter();
    void submit();
    void showSuccess(bool kept);
    void resetForm();
    void copyEmail();

    QString m_email;
    bool m_submitting = false;

    QWidget *m_form = nullptr;
    QWidget *m_success = nullptr;
    QLineEdit *m_nickname = nullptr;
    QLineEdit *m_emailEdit = nullptr;
    FilterChipBar *m_types = nullptr;
    QPlainTextEdit *m_content = nullptr;
    QLabel *m_counter = nullptr;
    QPushButton *m_submit = nullptr;
    QProgressBar *m_spinner = nullptr;
    QLabel *m_keptNote = nullptr;
};
