#pragma once

#include "widgets/Dialogs.h"

#include <QList>

#include <deque>
#include <functional>

// A DialogProvider for tests: answers from queues filled in advance and records
// every request. It installs itself while it exists. A request with no queued
// answer gets the "cancelled" answer and counts as unanswered.
class FakeDialogProvider : public DialogProvider
{
public:
    FakeDialogProvider();
    ~FakeDialogProvider() override;
    FakeDialogProvider(const FakeDialogProvider &) = delete;
    FakeDialogProvider &operator=(const FakeDialogProvider &) = delete;

    void answerConfirm(bool confirmed) { m_confirms.push_back(confirmed); }
    // Nothing means the user cancelled.
    void answerInput(const std::optional<QString> &text)
    {
        m_inputs.push_back({text.has_value(), text.value_or(QString())});
    }
    void answerOpenFile(const QString &path) { m_files.push_back(path); }
    // Nothing means the user pressed Escape.
    void answerKey(const std::optional<LogicalKey> &key) { m_keys.push_back(key); }

    bool confirm(QWidget *parent, const ConfirmRequest &request) override;
    std::optional<QString> input(QWidget *parent, const InputRequest &request) override;
    void message(QWidget *parent, const MessageRequest &request) override;
    QString openFile(QWidget *parent, const OpenFileRequest &request) override;
    std::optional<LogicalKey> captureKey(QWidget *parent, const KeyCaptureRequest &request) override;

    // Runs while each dialog is open, before it is answered: the time the
    // learner looks at it.
    std::function<void()> whileOpen;

    QList<ConfirmRequest> confirmRequests;
    QList<InputRequest> inputRequests;
    QList<MessageRequest> messages;
    QList<OpenFileRequest> openFileRequests;
    QList<KeyCaptureRequest> keyCaptureRequests;
    int unanswered() const { return m_unanswered; }
    // Answers queued but not asked for.
    int pendingAnswers() const { return int(m_confirms.size() + m_inputs.size() + m_files.size() + m_keys.size()); }

private:
    DialogProvider *m_previous = nullptr;
    std::deque<bool> m_confirms;
    struct InputAnswer
    {
        bool entered = false;
        QString text;
    };
    std::deque<InputAnswer> m_inputs;
    std::deque<QString> m_files;
    std::deque<std::optional<LogicalKey>> m_keys;
    int m_unanswered = 0;
};
