#pragma once

#include "widgets/Dialogs.h"

#include <functional>
#include <optional>

class QPlainTextEdit;

// What the learner entered in the add dialog, trimmed; the sentence is never empty.
struct AddSentenceInput
{
    QString sentence;
    QString translation;
};

// The dialog that saves a sentence of a text: a sentence field, an optional
// translation and the two buttons. "加入" with a blank sentence does nothing;
// otherwise the dialog closes with the trimmed texts.
class AddSentenceDialog : public AppDialog
{
    Q_OBJECT
public:
    explicit AddSentenceDialog(QWidget *parent = nullptr);

    QPlainTextEdit *sentenceField() const { return m_sentence; }
    QPlainTextEdit *translationField() const { return m_translation; }
    QPushButton *confirmButton() const { return m_add; }
    // The entered texts once accepted; nothing otherwise.
    std::optional<AddSentenceInput> input() const { return m_input; }

private:
    void tryAccept();

    QPlainTextEdit *m_sentence = nullptr;
    QPlainTextEdit *m_translation = nullptr;
    QPushButton *m_add = nullptr;
    std::optional<AddSentenceInput> m_input;
};

// Opens the add dialog. Tests install a handler that answers at once, so no
// test waits on a modal loop.
class AddSentencePrompt
{
public:
    using Handler = std::function<std::optional<AddSentenceInput>(QWidget *parent)>;

    static std::optional<AddSentenceInput> ask(QWidget *parent);
    // An empty handler restores the dialog.
    static void setHandler(Handler handler);
};
