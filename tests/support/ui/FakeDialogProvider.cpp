/*
 * Answers each dialog request from a first-in, first-out queue of its own and appends the request
 * to a public list, so a test queues answers before it acts and checks the recorded requests
 * afterwards. Each method runs whileOpen first, then records the request, then answers. An empty
 * queue gives the cancelled value, logs a warning and adds one to the unanswered count.
 */
#include "support/ui/FakeDialogProvider.h"

#include <QDebug>

// Keeps whatever provider was installed before, so the destructor puts it back and fakes created
// inside one another unwind in order.
FakeDialogProvider::FakeDialogProvider()
    : m_previous(Dialogs::installedProvider())
{
    Dialogs::setProvider(this);
}

FakeDialogProvider::~FakeDialogProvider()
{
    Dialogs::setProvider(m_previous);
}

bool FakeDialogProvider::confirm(QWidget *, const ConfirmRequest &request)
{
    if (whileOpen)
        whileOpen();
    confirmRequests.append(request);
    if (m_confirms.empty()) {
        ++m_unanswered;
        qWarning().noquote() << "fake dialogs: no answer queued for confirm" << request.title;
        return false;
    }
    const bool answer = m_confirms.front();
    m_confirms.pop_front();
    return answer;
}

std::optional<QString> FakeDialogProvider::input(QWidget *, const InputRequest &request)
{
    if (whileOpen)
        whileOpen();
    inputRequests.append(request);
    if (m_inputs.empty()) {
        ++m_unanswered;
        qWarning().noquote() << "fake dialogs: no answer queued for input" << request.title;
        return std::nullopt;
    }
    const InputAnswer answer = m_inputs.front();
    m_inputs.pop_front();
    // The entered flag keeps a queued cancel, which returns nothing, apart from a queued empty
    // string, which returns an empty text.
    if (!answer.entered)
        return std::nullopt;
    return answer.text;
}

// A message takes no answer, so it never counts as unanswered.
void FakeDialogProvider::message(QWidget *, const MessageRequest &request)
{
    if (whileOpen)
        whileOpen();
    messages.append(request);
}

QString FakeDialogProvider::openFile(QWidget *, const OpenFileRequest &request)
{
    if (whileOpen)
        whileOpen();
    openFileRequests.append(request);
    if (m_files.empty()) {
        ++m_unanswered;
        qWarning().noquote() << "fake dialogs: no answer queued for open file" << request.title;
        return {};
    }
    const QString answer = m_files.front();
    m_files.pop_front();
    return answer;
}

std::optional<LogicalKey> FakeDialogProvider::captureKey(QWidget *, const KeyCaptureRequest &request)
{
    if (whileOpen)
        whileOpen();
    keyCaptureRequests.append(request);
    if (m_keys.empty()) {
        ++m_unanswered;
        qWarning().noquote() << "fake dialogs: no answer queued for key capture" << request.title;
        return std::nullopt;
    }
    const std::optional<LogicalKey> answer = m_keys.front();
    m_keys.pop_front();
    return answer;
}
