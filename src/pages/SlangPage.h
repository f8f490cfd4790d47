#pragma once

#include "models/Slang.h"

#include <QList>
#include <QWidget>

class LazyColumn;
class QAction;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SlangProvider;
class SlangSearch;
class SlangTabButton;

// The TV-show slang browser: a search over the whole library, and below it
// the show picker, the season and episode chips and four tabs (story guide,
// character relations, slang of the episode, quotes). The browsing state is
// the app-wide slang library's; the page shows it and calls its selections.
class SlangPage : public QWidget
{
    Q_OBJECT
public:
    explicit SlangPage(QWidget *parent = nullptr);

    static QString title();

    // The tab shown: the one the learner chose, or, while the selection has
    // nothing for it (a show without quotes), the first tab that has.
    int tabIndex() const { return shownTab(); }
    bool isSearching() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The pages of the body stack, by index.
    enum BodyPage { ResultsBody = 0, NoHitsBody = 1, LoadingBody = 2, NoDataBody = 3, BrowserBody = 4 };

    void onSearchChanged();
    void refresh();
    void showResults();
    void rebuildBrowser();
    QWidget *showPicker(QWidget *parent);
    QWidget *seasonEpRow(QWidget *parent);
    QWidget *tabSwitch(QWidget *parent);
    QWidget *bodyForTab(QWidget *parent);
    void setTab(int index);
    // Whether tab `index` has anything to show for the current selection;
    // a tab without data is left out of the switch, except the slang tab of
    // a season without rows (tabOffered).
    bool tabHasContent(int index) const;
    bool tabOffered(int index) const;
    // A season is selected that has no slang rows (only its guides).
    bool seasonWithoutRows() const;
    // Show, season and episode of the library's selection, as one text.
    QString selectionKey() const;
    int shownTab() const;
    void updateSearchIcon();

    SlangProvider &m_provider;
    QLineEdit *m_search = nullptr;
    QAction *m_searchIcon = nullptr;
    QAction *m_clear = nullptr;
    QStackedWidget *m_body = nullptr;
    LazyColumn *m_results = nullptr;
    QScrollArea *m_browser = nullptr;
    QVBoxLayout *m_browserColumn = nullptr;
    QWidget *m_tabBody = nullptr;
    QList<SlangTabButton *> m_tabButtons;

    // The tab the learner chose; kept while a selection hides it.
    int m_tab = 0;
    // Whether that tab was picked on the selection shown (m_builtFor): then
    // it shows even without content; a new selection opens where content is.
    bool m_tabPicked = false;
    QString m_builtFor;
    SlangSearch *m_searchState = nullptr;
    bool m_initRequested = false;
};
