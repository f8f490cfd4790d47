#pragma once

#include "models/Word.h"

#include <QWidget>

class QPushButton;
class QVBoxLayout;

// What the book test shows after an answer: whether it was right, the word
// with its phonetic line and definition, its synonyms, bilingual sentences and
// same-root words, and the button to go on.
class BookTestResultView : public QWidget
{
    Q_OBJECT
public:
    BookTestResultView(const Word &word, bool correct, bool lastQuestion, QWidget *parent = nullptr);

    QPushButton *nextButton() const { return m_next; }

signals:
    void nextRequested();

private:
    QWidget *buildBanner(bool correct);
    QWidget *buildAnswer(bool correct);
    QWidget *buildSynonyms();
    QWidget *buildSentences();
    QWidget *buildRelatedWords();

    Word m_word;
    QPushButton *m_next = nullptr;
};
