#pragma once

#include "core/LogicalKeys.h"
#include "widgets/DialogCover.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

struct ConfirmRequest
{
    QString title{};
    QString message{};
    QString confirmText = QStringLiteral("确定");
    QString cancelText = QStringLiteral("取消");
    // Draws the confirm button in the error colour (deleting, signing out).
    bool destructive = false;
    // Label and value pairs under the message, the value bold on the right (a summary).
    QList<QPair<QString, QString>> rows{};
};

struct InputRequest
{
    QString title{};
    QString message{};
    QString text{};
    QString placeholder{};
    QString confirmText = QStringLiteral("确定");
    QString cancelText = QStringLiteral("取消");
    bool password = false;
};

struct MessageRequest
{
    QString title{};
    QString message{};
    QString buttonText = QStringLiteral("确定");
    // A Material icon before the title, in `iconColor`; none when empty.
    QString icon{};
    QColor iconColor{};
};

// One labelled group of file extensions ("图片", {"png", "jpg"}).
struct FileFilter
{
    QString label{};
    QStringList extensions{};
};

struct OpenFileRequest
{
    QString title{};
    QList<FileFilter> filters{};
    QString directory{};
};

// A dialog that waits for one key press and answers with that key alone
// (modifiers held with it are dropped). Escape cancels; a key that
// `refusedAlone` accepts (a lone modifier, say) shows `refusedHint` and the
// dialog keeps waiting.
struct KeyCaptureRequest
{
    QString title{};
    QString prompt{};
    QString cancelHint{};
    QString refusedHint{};
    std::function<bool(const LogicalKey &)> refusedAlone{};
};

// Every modal question the app asks goes through this seam, so tests can answer in advance.
class DialogProvider
{
public:
    virtual ~DialogProvider() = default;
    // True when the user confirmed.
    virtual bool confirm(QWidget *parent, const ConfirmRequest &request) = 0;
    // The text entered, or nothing when cancelled.
    virtual std::optional<QString> input(QWidget *parent, const InputRequest &request) = 0;
    virtual void message(QWidget *parent, const MessageRequest &request) = 0;
    // The chosen file's path; empty when cancelled.
    virtual QString openFile(QWidget *parent, const OpenFileRequest &request) = 0;
    // The key pressed, or nothing when cancelled.
    virtual std::optional<LogicalKey> captureKey(QWidget *parent, const KeyCaptureRequest &request) = 0;
};

// The app's dialogs: rounded in-theme dialogs and the platform's file picker.
class WidgetDialogProvider : public DialogProvider
{
public:
    bool confirm(QWidget *parent, const ConfirmRequest &request) override;
    std::optional<QString> input(QWidget *parent, const InputRequest &request) override;
    void message(QWidget *parent, const MessageRequest &request) override;
    QString openFile(QWidget *parent, const OpenFileRequest &request) override;
    std::optional<LogicalKey> captureKey(QWidget *parent, const KeyCaptureRequest &request) override;
};

// Entry point for pages: Dialogs::confirm(this, {...}).
class Dialogs
{
public:
    static DialogProvider &provider();
    // Not owned; nullptr restores the widget dialogs.
    static void setProvider(DialogProvider *provider);
    // The provider set with setProvider(); nullptr while the widget dialogs answer.
    static DialogProvider *installedProvider();

    // Each question covers its parent's window until it is answered (DialogCover).
    static bool confirm(QWidget *parent, const ConfirmRequest &request)
    {
        const DialogCover::Scope covering(parent);
        return provider().confirm(parent, request);
    }
    static std::optional<QString> input(QWidget *parent, const InputRequest &request)
    {
        const DialogCover::Scope covering(parent);
        return provider().input(parent, request);
    }
    static void message(QWidget *parent, const MessageRequest &request)
    {
        const DialogCover::Scope covering(parent);
        provider().message(parent, request);
    }
    static QString openFile(QWidget *parent, const OpenFileRequest &request)
    {
        const DialogCover::Scope covering(parent);
        return provider().openFile(parent, request);
    }
    static std::optional<LogicalKey> captureKey(QWidget *parent, const KeyCaptureRequest &request)
    {
        const DialogCover::Scope covering(parent);
        return provider().captureKey(parent, request);
    }

    // The file dialog's filter text: "图片 (*.png *.jpg);;全部文件 (*)".
    static QString nameFilters(const QList<FileFilter> &filters);
    // The file picker the widget dialogs show, not yet opened: the platform's
    // own where there is one; else Qt's, whose dates are written the Chinese way.
    static QFileDialog *createFilePicker(QWidget *parent, const OpenFileRequest &request);
};

// A frameless dialog on a rounded surface with a title, a message, an optional
// text field and a row of buttons. Built by the widget provider; tests build it directly.
class AppDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AppDialog(QWidget *parent = nullptr);

    static std::unique_ptr<AppDialog> forConfirm(QWidget *parent, const ConfirmRequest &request);
    static std::unique_ptr<AppDialog> forInput(QWidget *parent, const InputRequest &request);
    static std::unique_ptr<AppDialog> forMessage(QWidget *parent, const MessageRequest &request);

    void setTitle(const QString &title);
    // A Material icon before the title.
    void setTitleIcon(const QString &iconName, const QColor &color);
    void setMessage(const QString &message);
    QLineEdit *addTextField(const QString &text, const QString &placeholder, bool password);
    // Rows of a label on the left and a bold value on the right, under the message.
    void addRows(const QList<QPair<QString, QString>> &rows);
    QPushButton *addButton(const QString &text, QDialog::DialogCode result, const QString &variant);
    QLineEdit *textField() const { return m_field; }
    // Places `widget` after the message, above the buttons.
    void addContent(QWidget *widget);

protected:
    // The window under the dialog is dimmed while it is open.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<QWidget> m_scrim;
    QFrame *m_surface = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_titleIcon = nullptr;
    QLabel *m_message = nullptr;
    QVBoxLayout *m_column = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QLineEdit *m_field = nullptr;
};

// The key-capture dialog: no buttons, it takes the keyboard focus and answers
// with the first key that is not refused. Built by the widget provider;
// tests build it directly and send it key events.
class KeyCaptureDialog : public AppDialog
{
    Q_OBJECT
public:
    explicit KeyCaptureDialog(const KeyCaptureRequest &request, QWidget *parent = nullptr);

    // The answer once the dialog has finished with a key.
    std::optional<LogicalKey> capturedKey() const { return m_key; }
    bool isRefusedHintShown() const;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void finish(const std::optional<LogicalKey> &key);

    KeyCaptureRequest m_request;
    QLabel *m_refusedHint = nullptr;
    std::optional<LogicalKey> m_key;
    bool m_done = false;
};
