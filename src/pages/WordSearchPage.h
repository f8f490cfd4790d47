#pragma once

#include "models/Word.h"
#include "providers/wordsearch/WordSearchState.h"

#include <QPointer>
#include <QWidget>

class AppBar;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class LazyColumn;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class WordCard;
class WordResultList;

// The dictionary: type-ahead while typing; on Enter the matching words of
// every book and the matching slang, one word in full, or spelling
// suggestions when nothing matched. The flow is WordSearchState's; the words
// come from WordProvider, which the page follows.
class WordSearchPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int typeAheadDelayMs = WordSearchState::typeAheadDelayMs;
    static constexpr int suggestionBoxMaxHeight = 140;
    static constexpr int shownWordLimit = 30;
    static constexpr int shownSlangLimit = 20;

    // A non-blank `initialQuery` is searched, trimmed, once the page is shown.
    explicit WordSearchPage(const QString &initialQuery, QWidget *parent = nullptr);
    ~WordSearchPage() override;

    static QString title();
    QString initialQuery() const { return m_initialQuery; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The pages of the body stack, by index.
    enum BodyPage { StartView = 0, ResultsView = 1 };

    QWidget *buildField();
    QWidget *buildSuggestionBox();
    QWidget *buildPlaceholder();
    QWidget *buildResultsArea();

    void onTextChanged();
    void clearField();
    void searchFromChip(const QString &text);
    void selectWord(const Word &word);

    void refresh();
    void rebuildSuggestions();
    void rebuildList();
    void rebuildNoResult();
    void applyStyle();

    QString m_initialQuery;
    WordSearchState *m_state = nullptr;
    // The suggestions the box shows, to rebuild it only when they change.
    QStringList m_shownSuggestions;
    bool m_started = false;
    int m_styledBrightness = -1;
    // Set whenever what the list shows may have changed; the list is rebuilt
    // only then.
    bool m_listDirty = true;
    // Set when only the slang part of the list may have changed.
    bool m_slangDirty = false;

    AppBar *m_bar = nullptr;
    QFrame *m_fieldBox = nullptr;
    QLabel *m_fieldIcon = nullptr;
    QLineEdit *m_field = nullptr;
    QToolButton *m_clearButton = nullptr;
    QProgressBar *m_typeAheadSpinner = nullptr;
    QFrame *m_suggestionBox = nullptr;
    QVBoxLayout *m_suggestionRows = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_placeholderIcon = nullptr;
    QStackedWidget *m_results = nullptr;
    LazyColumn *m_resultList = nullptr;
    // The words of the list shown; null while it lists none (or before they are made).
    QPointer<WordResultList> m_wordList;
    QPushButton *m_backToList = nullptr;
    QScrollArea *m_detailScroll = nullptr;
    WordCard *m_detailCard = nullptr;
    QWidget *m_noResult = nullptr;
};
