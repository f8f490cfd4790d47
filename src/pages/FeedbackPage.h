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
// or when sending fails, it is kept on this computer and sent after the next
// sign-in, and the thanks say so.
class FeedbackPage : public QWidget
{
    Q_OBJECT
public:
    explicit FeedbackPage(QWidget *parent = nullptr);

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
