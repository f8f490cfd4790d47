#pragma once

#include "models/Word.h"
#include "providers/wordcard/WordCardContent.h"

#include <QList>
#include <QObject>

// One word card's state without widgets: the word shown, its homophones in
// the word store and the four actions that change the word's learning state
// (through the app's state holders). The card shows what it holds and
// forwards taps; an answer for a word the card no longer shows is dropped.
class WordCardState : public QObject
{
    Q_OBJECT
public:
    explicit WordCardState(const Word &word, QObject *parent = nullptr);

    const Word &word() const { return m_word; }
    // Shows `word`; a word with another id forgets the old homophones and
    // drops a lookup still on its way. Returns whether the id changed.
    bool setWord(const Word &word);

    const QList<Word> &homophones() const { return m_homophones; }
    // Reads the homophones of the word shown; changed() follows when they
    // differ from those held. A failure is a console line.
    void lookUpHomophones();

    // Runs `info`'s action on the word shown; `actionDone` follows once the
    // store has it. Without state holders, or when it fails, a console line.
    void run(const WordCardActionInfo &info);
    // Searches `text` in the word search (a tapped homophone).
    static void searchWord(const QString &text);

signals:
    void changed();
    void actionDone(const WordCardActionInfo &info);

private:
    Word m_word;
    QList<Word> m_homophones;
    // Bumped for each lookup and each new word; an older answer is dropped.
    quint64 m_lookup = 0;
};
