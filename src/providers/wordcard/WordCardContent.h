#pragma once

#include "models/Word.h"

#include <QList>
#include <QString>

// The blocks of the word card, in the order they stand.
enum class WordCardBlock {
    Title,
    Definitions,
    PlainDefinition,
    Homophones,
    Phrases,
    Synonyms,
    Sentences,
    RelatedWords,
    Mnemonic,
    ExamSentences,
    ExamQuestions,
    Actions,
};

enum class WordCardAction { AddToWordBook, RemoveFromWordBook, AddToReview, Remember, Master };

// One button of the card's action row and the notice shown once its call has finished.
struct WordCardActionInfo
{
    WordCardAction action = WordCardAction::AddToReview;
    QString objectName;
    QString iconName;
    QString label;
    QString notice;
    int noticeMs = 4000;
};

// What the word card shows for a word, without widgets: which blocks stand,
// how many entries each list shows, and the texts built from the entries.
class WordCardContent
{
public:
    static constexpr int maxPhrases = 6;
    static constexpr int maxSentences = 5;
    static constexpr int maxExamSentences = 3;
    // Letters run A to H; every later choice shows H as well.
    static constexpr int letterCount = 8;
    // "已加入生词本" is short-lived: the host's after-add action follows it.
    static constexpr int addedNoticeMs = 1000;
    static constexpr int noticeMs = 4000;

    // The blocks shown for `word`, in order; the title and the action row always stand.
    static QList<WordCardBlock> blocks(const Word &word, bool hasHomophones);

    static QString accentLabel(bool usAccent);
    // The stored phonetic of the chosen accent, empty when absent; never the other accent's.
    static QString phonetic(const Word &word, bool usAccent);

    static QList<PhraseEntry> shownPhrases(const WordDetail &detail);
    // `en`, two spaces, `cn`.
    static QString phraseText(const PhraseEntry &phrase);
    // `pos` and `tran` joined by a space, trimmed; empty when both are empty.
    static QString synonymLabel(const SynonymGroup &group);
    // The sentences that have an English text, the first five at most.
    static QList<BilingualSentence> shownSentences(const WordDetail &detail);
    // The heading over `shown`: "双语例句" when one of them carries its
    // translation, else "例句".
    static QString sentencesHeading(const QList<BilingualSentence> &shown);
    // "N. " for items numbered from 1.
    static QString numberPrefix(int number);
    // The related word followed by a space and its translation, when it has one.
    static QString relatedWordText(const RelWordEntry &entry);
    static QList<RealExamEntry> shownExamSentences(const WordDetail &detail);
    // Level, year and type, those that exist, joined with " · ".
    static QString examSource(const RealExamEntry &entry);

    // The letter of the choice at `position` counted from 1.
    static QString choiceLetter(int position);
    // The position (from 1) of the marked choice; 0 when `correct` names no choice.
    static int rightChoice(const ExamEntry &exam);
    // A choice stored as "{choice: give up}" shows "give up"; other texts show as stored.
    static QString cleanChoiceStr(const QString &choice);

    // The four buttons for `word`, in order; the first follows its word-book flag.
    static QList<WordCardActionInfo> actions(const Word &word);
};
