#pragma once

#include "models/Word.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppBar;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;
class SlangSearch;
class WordCard;

// The dictionary: type-ahead while typing; on Enter the matching words of
// every book and the matching slang, one word in full, or spelling
// suggestions when nothing matched. The words come from WordProvider, which
// the page follows.
class WordSearchPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int typeAheadDelayMs = 250;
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
    void fetchSuggestions(const QString &text);
    void onSearch(const QString &query);
    // The slang answer is on its way, or waits for the words first.
    bool slangLoading() const;
    void clearField();
    void searchFromChip(const QString &text);
    void selectWord(const Word &word);

    void refresh();
    void rebuildSuggestions();
    void rebuildList();
    void rebuildNoResult();
    void applyStyle();

    QString m_initialQuery;
    QStringList m_suggestions;
    // The slang part of the results.
    SlangSearch *m_slang = nullptr;
    bool m_loading = false;
    // The slang search starts once the words have answered.
    bool m_slangWaits = false;
    bool m_hasSearched = false;
    std::optional<Word> m_selected;
    bool m_started = false;
    int m_styledBrightness = -1;
    // Set whenever what the list shows may have changed; the list is rebuilt
    // only then.
    bool m_listDirty = true;
    // Bumped by each submit; a slang answer for an older query is dropped.
    quint64 m_searchTicket = 0;

    AppBar *m_bar = nullptr;
    QFrame *m_fieldBox = nullptr;
    QLabel *m_fieldIcon = nullptr;
    QLineEdit *m_field = nullptr;
    QToolButton *m_clearButton = nullptr;
    QTimer *m_debounce = nullptr;
    QProgressBar *m_typeAheadSpinner = nullptr;
    QFrame *m_suggestionBox = nullptr;
    QVBoxLayout *m_suggestionRows = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_placeholderIcon = nullptr;
    QStackedWidget *m_results = nullptr;
    QScrollArea *m_listScroll = nullptr;
    QPushButton *m_backToList = nullptr;
    QScrollArea *m_detailScroll = nullptr;
    WordCard *m_detailCard = nullptr;
    QWidget *m_noResult = nullptr;
};
