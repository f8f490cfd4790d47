#pragma once

#include "models/Word.h"

#include <QPointer>
#include <QWidget>

class QStackedWidget;
class WordCard;
class QToolButton;
class EmptyListState;
class WordListHeader;
class WordListView;
enum class WordRowButton;

// The learner's word book: the holder's list of words put aside while
// studying, each to hear, mark remembered or mastered, remove (with an undo)
// or open in full; the app bar starts a loop quiz over the whole book.
class WordBookPage : public QWidget
{
    Q_OBJECT
public:
    explicit WordBookPage(QWidget *parent = nullptr);

    static QString title();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The pages of the body stack, by index.
    enum BodyPage { EmptyPage = 0, ListPage = 1 };

    void refresh();
    void onButton(const Word &word, WordRowButton button);
    void markRemembered(const Word &word);
    void markMastered(const Word &word);
    void remove(const Word &word);
    void showDetail(const Word &word);
    void followInSheet();

    bool m_loadAsked = false;
    QToolButton *m_loopButton = nullptr;
    QStackedWidget *m_body = nullptr;
    EmptyListState *m_empty = nullptr;
    WordListHeader *m_header = nullptr;
    WordListView *m_list = nullptr;
    // The card in the open detail sheet, kept in step with the holder's list.
    QPointer<WordCard> m_sheetCard;
};
