#pragma once

#include "models/Word.h"

#include <QWidget>

class QStackedWidget;
class EmptyListState;
class WordListHeader;
class WordListView;
enum class WordRowButton;

// Every word the learner marked mastered, in stored order: to hear, open in
// full or take back out of the mastered set. It keeps its own copy of the
// list and reloads it only after its own changes.
class MasteredWordsPage : public QWidget
{
    Q_OBJECT
public:
    explicit MasteredWordsPage(QWidget *parent = nullptr);

    static QString title();
    bool isLoading() const { return m_loading; }

private:
    // The pages of the body stack, by index.
    enum BodyPage { LoadingPage = 0, EmptyPage = 1, ListPage = 2 };

    void loadWords();
    void refresh();
    void onButton(const Word &word, WordRowButton button);
    void unmark(const Word &word);
    void showDetail(const Word &word);

    bool m_loading = true;
    QStackedWidget *m_body = nullptr;
    EmptyListState *m_empty = nullptr;
    WordListHeader *m_header = nullptr;
    WordListView *m_list = nullptr;
};
