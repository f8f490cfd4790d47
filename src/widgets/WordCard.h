#pragma once

#include "models/Word.h"
#include "widgets/Card.h"

#include <QList>

#include <functional>

struct WordCardActionInfo;
class QLabel;
class QVBoxLayout;
class TagChip;
class WordCardState;

// The full view of one vocabulary entry: head word with accent, phonetic and
// speaker, the definitions, the homophones in the word store, every block of
// the detail, and the four actions that change the word's learning state.
//
// The card never changes its word: the word-book label follows the word the
// host passes, and a host that wants the new flags shows the card again with
// setWord(). The chosen accent and the open exam block stay across setWord().
class WordCard : public Card
{
    Q_OBJECT
public:
    // `onAddedToWordBook` runs after the card has added the word to the word
    // book (never after removing it); when it opens a page, the card's
    // notice moves to that page for its time there.
    explicit WordCard(const Word &word, std::function<void()> onAddedToWordBook = {}, QWidget *parent = nullptr);
    ~WordCard() override;

    const Word &word() const;
    // Shows `word`; a word with another id gets its own homophones.
    void setWord(const Word &word);

    bool usAccent() const { return m_usAccent; }
    bool examExpanded() const { return m_examExpanded; }
    const QList<Word> &homophones() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void applyStyle();
    void flipAccent();
    void flipExam();
    void speak();
    void actionDone(const WordCardActionInfo &info);

    QWidget *buildTitle();
    QWidget *buildDefinitions();
    QWidget *buildPlainDefinition();
    QWidget *buildHomophones();
    QWidget *buildPhrases();
    QWidget *buildSynonyms();
    QWidget *buildSentences();
    QWidget *buildRelatedWords();
    QWidget *buildMnemonic();
    QWidget *buildExamSentences();
    QWidget *buildExamQuestions();
    QWidget *buildActions();

    // The word, its homophones and the actions.
    WordCardState *m_state = nullptr;
    std::function<void()> m_onAddedToWordBook;
    bool m_usAccent = true;
    bool m_examExpanded = false;
    // The lookup starts when the card is first shown.
    bool m_shown = false;
    bool m_restyleQueued = false;
    int m_builtBrightness = -1;

    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    TagChip *m_accentChip = nullptr;
    QLabel *m_phonetic = nullptr;
    QWidget *m_examBody = nullptr;
    QLabel *m_examArrow = nullptr;
};
