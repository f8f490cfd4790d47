/*
 * Builds the dictionary search page: a field with a type-ahead spinner and a suggestion box above
 * a body stack that switches between a start view and a results stack (searching, list, one word
 * in detail, no result). Edits, Enter, chip clicks, the clear button and the back button all go to
 * WordSearchState; its changed signal and WordProvider's changed signal both lead to refresh().
 * refresh() picks the visible page from the state and rebuilds the word list only when m_listDirty
 * or m_slangDirty says it may have changed. Colours come from the current scheme in applyStyle(),
 * which runs again when a palette change flips the brightness.
 */
#include "pages/WordSearchPage.h"

#include "pages/WordBookPage.h"
#include "pages/wordsearch/WordResultList.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/AppBar.h"
#include "widgets/Labels.h"
#include "widgets/LazyColumn.h"
#include "widgets/MaterialIcons.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/Navigator.h"
#include "widgets/SlangCard.h"
#include "widgets/WordCard.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These indices must match the order in which buildResultsArea() adds its four pages to m_results.
enum ResultsPage { SearchingPage = 0, ListPage = 1, DetailPage = 2, NoResultPage = 3 };

// Qt style sheets take alpha as a fraction, and QColor::name() drops alpha, so this is used
// wherever opacity matters; alpha 128 gives alphaF 0.502 and so "rgba(r,g,b,0.502)".
QString cssRgba(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

// A range of 0 to 0 turns QProgressBar into a busy indicator with no set value; the fixed 4 px
// height draws it as a thin line.
QProgressBar *spinner(QWidget *parent, const QString &name, int width)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(width, 4);
    return bar;
}

// The colour goes in as QColor::name(), so any alpha in `color` is dropped here.
QLabel *searchTextLabel(QWidget *parent, const QString &text, int pixelSize, const QColor &color, bool bold = false)
{
    QLabel *label = createSizedLabel(text, pixelSize, bold ? QFont::Bold : QFont::Normal, parent);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

// A section header of the result list: an icon and "title (count)".
QWidget *sectionHeader(QWidget *parent, const QString &name, const QString &icon, const QString &text,
                       const ColorScheme &scheme)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 8, 4, 4);
    layout->setSpacing(6);
    layout->addWidget(createIconLabel(icon, scheme.primary, 18, row));
    QLabel *label = searchTextLabel(row, text, 14, scheme.onSurface, true);
    // The object name is set on the label, not the row, so the header text can be found by name.
    label->setObjectName(name);
    layout->addWidget(label);
    layout->addStretch(1);
    return row;
}

} // namespace

WordSearchPage::WordSearchPage(const QString &initialQuery, QWidget *parent)
    : QWidget(parent)
    , m_initialQuery(initialQuery)
    , m_state(new WordSearchState(this))
{
    setObjectName(QStringLiteral("wordSearchPage"));
    // These two slots only set flags, and refresh() is the only reader, so the flags take effect
    // at the next refresh.
    connect(m_state, &WordSearchState::resultsChanged, this, [this] { m_listDirty = true; });
    connect(m_state, &WordSearchState::slangChanged, this, [this] { m_slangDirty = true; });
    connect(m_state, &WordSearchState::changed, this, &WordSearchPage::refresh);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The learner needs a way back to the page that opened the search.
    m_bar = new AppBar(title(), this);
    column->addWidget(m_bar);

    auto *content = new QWidget(this);
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(16, 8, 16, 16);
    inner->setSpacing(8);
    inner->addWidget(buildField());
    m_typeAheadSpinner = spinner(content, QStringLiteral("typeAheadSpinner"), 160);
    inner->addWidget(m_typeAheadSpinner, 0, Qt::AlignHCenter);
    inner->addWidget(buildSuggestionBox());

    m_body = new QStackedWidget(content);
    m_body->setObjectName(QStringLiteral("searchBody"));
    m_body->addWidget(buildPlaceholder());
    m_body->addWidget(buildResultsArea());
    inner->addWidget(m_body, 1);
    // The field and the result rows keep a readable width on a wide window.
    column->addLayout(MaxWidthContent::centredRow(content), 1);

    // The word provider is shared: a page left beneath another search page
    // keeps its own list, instead of building the other page's answers out
    // of sight while that page waits for them. Its own answers come through
    // its state.
    connect(&ProviderRegistry::instance().wordProvider(), &WordProvider::changed, this, [this] {
        // A hidden page skips the rebuild and keeps its old list; a list dirtied while hidden is
        // rebuilt at the next refresh after the page is shown again.
        if (!isVisible())
            return;
        m_listDirty = true;
        refresh();
    });

    // setText() emits textChanged but not textEdited, so filling the field here starts no
    // type-ahead round. The search itself waits until showEvent().
    const QString trimmed = initialQuery.trimmed();
    if (!trimmed.isEmpty())
        m_field->setText(trimmed);
    // applyStyle() runs before the first refresh(): it records m_styledBrightness, and
    // rebuildSuggestions() reads the same scheme.
    applyStyle();
    refresh();
}

WordSearchPage::~WordSearchPage() = default;

QString WordSearchPage::title()
{
    return QStringLiteral("搜索单词");
}

// ----- building -----

QWidget *WordSearchPage::buildField()
{
    // The box is made without a parent; the layout that the returned widget is added to gives it
    // one.
    m_fieldBox = new QFrame;
    m_fieldBox->setObjectName(QStringLiteral("searchFieldBox"));
    m_fieldBox->setAttribute(Qt::WA_StyledBackground);
    m_fieldBox->setFixedHeight(48);
    auto *row = new QHBoxLayout(m_fieldBox);
    row->setContentsMargins(12, 0, 6, 0);
    row->setSpacing(8);
    m_fieldIcon = new QLabel(m_fieldBox);
    row->addWidget(m_fieldIcon);
    m_field = new QLineEdit(m_fieldBox);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(QStringLiteral("输入单词搜索（支持中英文，可搜俚语）"));
    m_field->setFrame(false);
    QFont font = m_field->font();
    font.setPixelSize(15);
    m_field->setFont(font);
    row->addWidget(m_field, 1);
    m_clearButton = new QToolButton(m_fieldBox);
    m_clearButton->setObjectName(QStringLiteral("clearButton"));
    m_clearButton->setAutoRaise(true);
    m_clearButton->setToolTip(QStringLiteral("清除"));
    m_clearButton->setIconSize(QSize(18, 18));
    m_clearButton->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_clearButton);

    // textEdited fires only for the learner's own typing, so text set by a chip, by the
    // constructor or by clear() never reaches onTextChanged(). The textChanged slot below covers
    // every change, so the clear button also follows programmatic text.
    connect(m_field, &QLineEdit::textEdited, this, [this] { onTextChanged(); });
    connect(m_field, &QLineEdit::textChanged, this, [this] { m_clearButton->setVisible(!m_field->text().isEmpty()); });
    // Enter hands the field's text to the state as it stands; the state decides what a search of
    // it means.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_state->submit(m_field->text()); });
    connect(m_clearButton, &QToolButton::clicked, this, &WordSearchPage::clearField);
    return m_fieldBox;
}

QWidget *WordSearchPage::buildSuggestionBox()
{
    // The box starts hidden; refresh() shows it only while there are suggestions and no search has
    // been made.
    m_suggestionBox = new QFrame;
    m_suggestionBox->setObjectName(QStringLiteral("suggestionBox"));
    m_suggestionBox->setAttribute(Qt::WA_StyledBackground);
    auto *boxColumn = new QVBoxLayout(m_suggestionBox);
    boxColumn->setContentsMargins(1, 1, 1, 1);
    auto *scroll = new QScrollArea(m_suggestionBox);
    scroll->setObjectName(QStringLiteral("suggestionScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("suggestionRows"));
    m_suggestionRows = new QVBoxLayout(rows);
    m_suggestionRows->setContentsMargins(8, 6, 8, 6);
    m_suggestionRows->setSpacing(0);
    scroll->setWidget(rows);
    boxColumn->addWidget(scroll);
    m_suggestionBox->hide();
    return m_suggestionBox;
}

QWidget *WordSearchPage::buildPlaceholder()
{
    auto *view = new QWidget;
    // applyStyle() finds the title and hint labels of this view by their object names to colour
    // them.
    view->setObjectName(QStringLiteral("startView"));
    auto *column = new QVBoxLayout(view);
    column->addStretch(1);
    m_placeholderIcon = new QLabel(view);
    m_placeholderIcon->setObjectName(QStringLiteral("startIcon"));
    column->addWidget(m_placeholderIcon, 0, Qt::AlignHCenter);
    auto *line = new QLabel(QStringLiteral("输入关键词开始搜索"), view);
    line->setObjectName(QStringLiteral("startTitle"));
    QFont lineFont = line->font();
    lineFont.setPixelSize(17);
    line->setFont(lineFont);
    column->addWidget(line, 0, Qt::AlignHCenter);
    auto *hint = new QLabel(QStringLiteral("输入英文或中文搜索单词和俚语"), view);
    hint->setObjectName(QStringLiteral("startHint"));
    QFont hintFont = hint->font();
    hintFont.setPixelSize(13);
    hint->setFont(hintFont);
    column->addWidget(hint, 0, Qt::AlignHCenter);
    column->addStretch(2);
    return view;
}

QWidget *WordSearchPage::buildResultsArea()
{
    // The order of the four addWidget calls below fixes the ResultsPage indices: searching 0, list
    // 1, detail 2, no result 3.
    m_results = new QStackedWidget;
    m_results->setObjectName(QStringLiteral("resultsArea"));

    auto *searching = new QWidget;
    searching->setObjectName(QStringLiteral("searchingView"));
    auto *searchingColumn = new QVBoxLayout(searching);
    searchingColumn->addWidget(spinner(searching, QStringLiteral("searchSpinner"), 160), 0, Qt::AlignCenter);
    m_results->addWidget(searching);

    m_resultList = new LazyColumn;
    m_resultList->setObjectName(QStringLiteral("resultList"));
    m_resultList->setSpacing(2);
    m_results->addWidget(m_resultList);

    auto *detail = new QWidget;
    detail->setObjectName(QStringLiteral("wordDetail"));
    auto *detailColumn = new QVBoxLayout(detail);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->setSpacing(4);
    m_backToList = new QPushButton(QStringLiteral("返回搜索结果"), detail);
    m_backToList->setObjectName(QStringLiteral("backToResultsButton"));
    m_backToList->setFlat(true);
    m_backToList->setCursor(Qt::PointingHandCursor);
    // The button goes straight to the state; the state's changed signal then brings refresh(),
    // which moves off the detail page.
    connect(m_backToList, &QPushButton::clicked, m_state, &WordSearchState::backToList);
    detailColumn->addWidget(m_backToList, 0, Qt::AlignLeft);
    m_detailScroll = new QScrollArea(detail);
    m_detailScroll->setObjectName(QStringLiteral("detailScroll"));
    m_detailScroll->setWidgetResizable(true);
    m_detailScroll->setFrameShape(QFrame::NoFrame);
    detailColumn->addWidget(m_detailScroll, 1);
    m_results->addWidget(detail);

    m_noResult = new QWidget;
    m_noResult->setObjectName(QStringLiteral("noResultView"));
    // The layout starts empty. rebuildNoResult() fills it each time that page is reached, reaching
    // it through layout().
    new QVBoxLayout(m_noResult);
    m_results->addWidget(m_noResult);
    return m_results;
}

// ----- events -----

void WordSearchPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // showEvent runs every time the page is shown again, for example when a page pushed above it
    // is closed. The flag keeps the focus grab and the initial search to the first show only.
    if (m_started)
        return;
    m_started = true;
    m_field->setFocus();
    const QString trimmed = m_initialQuery.trimmed();
    if (!trimmed.isEmpty()) {
        // At once: the search runs off the UI thread while the page's first
        // frame is painted, which shows it searching.
        m_state->submit(trimmed);
    }
}

void WordSearchPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape is consumed only when a navigator exists and its back() succeeds. Otherwise the
        // base handler ignores the event, so it can go on to the parent.
        if (Navigator *navigator = Navigator::of(this); navigator && navigator->back()) {
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void WordSearchPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // PaletteChange can arrive without a change of light or dark, so the page restyles only when
    // the scheme's brightness differs from the brightness recorded by applyStyle(). Marking the
    // list dirty rebuilds its rows in the new colours through the full path of rebuildList(),
    // which keeps the keyboard's row.
    if (event->type() == QEvent::PaletteChange && int(AppTheme::schemeFor(this).brightness) != m_styledBrightness) {
        applyStyle();
        m_listDirty = true;
        refresh();
    }
}

// ----- actions -----

void WordSearchPage::onTextChanged()
{
    // The highlighting of the listed words follows the field.
    if (m_state->hasSearched())
        m_listDirty = true;
    // The state hears the new text first, so the refresh() after it already sees the type-ahead
    // loading flag and any suggestions.
    m_state->textEdited(m_field->text());
    refresh();
}

void WordSearchPage::clearField()
{
    // clear() emits textChanged but not textEdited, so the state is cleared here rather than
    // through onTextChanged().
    m_field->clear();
    m_state->clear();
}

void WordSearchPage::searchFromChip(const QString &text)
{
    // Setting the text first keeps the field in step with the search. Because setText() does not
    // emit textEdited, no type-ahead round starts for the chip's text.
    m_field->setText(text);
    m_state->submit(text);
}

void WordSearchPage::selectWord(const Word &word)
{
    if (m_detailCard)
        m_detailCard->deleteLater();
    // The card's callback opens the word book through the page's navigator, if there is one. The
    // card has no parent until the scroll area takes it just below.
    m_detailCard = new WordCard(word, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new WordBookPage);
    });
    m_detailCard->setObjectName(QStringLiteral("detailCard"));
    m_detailScroll->setWidget(m_detailCard);
    // The card is already in the scroll area when the state selects the word, so the refresh()
    // that follows shows the detail page with this word's card.
    m_state->select(word);
}

// ----- drawing -----

void WordSearchPage::refresh()
{
    // The checks below go from the most general state to the most specific, and each branch that
    // sets a page returns at once.
    m_clearButton->setVisible(!m_field->text().isEmpty());
    const bool searched = m_state->hasSearched();
    // The type-ahead spinner shows only before a search; once a search has been made, the results
    // area has its own spinner.
    m_typeAheadSpinner->setVisible(m_state->typeAheadLoading() && !searched);
    // Comparing lists rebuilds the rows only when the suggestions really differ. When they become
    // empty the old rows are left in place, and the box is only hidden on the next line.
    if (m_state->suggestions() != m_shownSuggestions) {
        m_shownSuggestions = m_state->suggestions();
        if (!m_shownSuggestions.isEmpty())
            rebuildSuggestions();
    }
    m_suggestionBox->setVisible(!m_shownSuggestions.isEmpty() && !searched);
    if (!searched) {
        m_body->setCurrentIndex(StartView);
        return;
    }
    m_body->setCurrentIndex(ResultsView);
    if (m_state->searching()) {
        m_results->setCurrentIndex(SearchingPage);
        return;
    }
    // The word results are read from the shared provider, while the slang hits come from this
    // page's state. Either kind on its own is enough to leave the no-result page.
    if (!ProviderRegistry::instance().wordProvider().searchResults().isEmpty() || !m_state->slangHits().isEmpty()) {
        // While a word is open the list is not rebuilt even if it is dirty; the flags stay set
        // until the learner goes back to the list.
        if (m_state->selected()) {
            m_results->setCurrentIndex(DetailPage);
            return;
        }
        if (m_listDirty || m_slangDirty)
            rebuildList();
        m_results->setCurrentIndex(ListPage);
        return;
    }
    // The no-result page is rebuilt on every refresh that lands on it, so its spelling chips
    // follow the provider's latest suggestions.
    rebuildNoResult();
    m_results->setCurrentIndex(NoResultPage);
}

void WordSearchPage::rebuildSuggestions()
{
    // This empties the layout from the front; the widget of each item is deleted along with the
    // item itself.
    while (QLayoutItem *item = m_suggestionRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QWidget *rows = m_suggestionRows->parentWidget();
    auto *header = new QWidget(rows);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 2, 4, 4);
    headerRow->setSpacing(6);
    headerRow->addWidget(createIconLabel(QStringLiteral("menu_book"), AccentColors::blue, 16, header));
    headerRow->addWidget(searchTextLabel(header, QStringLiteral("单词"), 13, scheme.onSurface, true));
    // The count is the number of suggestions shown, not the number of search results.
    QLabel *count = searchTextLabel(header, QStringLiteral("%1个结果").arg(m_shownSuggestions.size()), 12,
                                    scheme.onSurfaceVariant);
    count->setObjectName(QStringLiteral("suggestionCount"));
    headerRow->addWidget(count);
    headerRow->addStretch(1);
    m_suggestionRows->addWidget(header);
    for (const QString &text : std::as_const(m_shownSuggestions)) {
        auto *row = new QPushButton(MaterialIcons::icon(QStringLiteral("book"), scheme.onSurfaceVariant), text, rows);
        row->setObjectName(QStringLiteral("suggestionRow"));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(
            QStringLiteral(
                "QPushButton { text-align: left; padding: 3px 4px; color: %1;"
                " border: 2px solid transparent; border-radius: 6px; }"
                " QPushButton:hover { background: %2; } QPushButton[focusMark=\"true\"] { border-color: %3; }")
                .arg(scheme.onSurface.name(), scheme.surfaceContainerHigh.name(), AppTheme::focusRing(scheme).name()));
        // Each row captures its own text, so a click searches for exactly that suggestion.
        connect(row, &QPushButton::clicked, this, [this, text] { searchFromChip(text); });
        m_suggestionRows->addWidget(row);
    }
    // Adding 2 covers the box's 1 px margin at the top and bottom. Rows wanting 300 px give 302,
    // which is capped to suggestionBoxMaxHeight, 140, and the scroll area takes the rest.
    const int wanted = rows->sizeHint().height() + 2;
    m_suggestionBox->setFixedHeight(qMin(suggestionBoxMaxHeight, wanted));
}

void WordSearchPage::rebuildList()
{
    // Only the slang came: the words' header and list stay as they are (with
    // the keyboard's row and the scroll), and only the parts after them are made anew.
    const bool keepWords = !m_listDirty && m_wordList;
    // Both flags are cleared before building, so a change signalled during the build marks the
    // list dirty again instead of being lost.
    m_listDirty = false;
    m_slangDirty = false;
    const QList<Word> &results = ProviderRegistry::instance().wordProvider().searchResults();
    const QList<Slang> &slang = m_state->slangHits();
    // The trimmed query is passed with the words so the list can highlight them against the field.
    const QString query = m_field->text().trimmed();

    // The list's parts in order; the column makes each one only when it
    // comes near the view, so slang cards far below the words cost nothing
    // until the learner scrolls to them.
    using Part = LazyColumn::Factory;
    QList<Part> parts;
    // The header and the list of the words come first.
    constexpr int wordParts = 2;
    if (!results.isEmpty()) {
        const QString header = QStringLiteral("单词 (%1)").arg(results.size());
        parts.append([this, header](int, QWidget *parent) {
            return sectionHeader(parent, QStringLiteral("wordHeader"), QStringLiteral("menu_book"), header,
                                 AppTheme::schemeFor(this));
        });
        // The header counts every result, but only the first shownWordLimit are listed: 45 results
        // show "(45)" with 30 rows.
        const QList<Word> shown = results.mid(0, shownWordLimit);
        // The factory runs only when the column makes this part, so m_wordList stays null until
        // then.
        parts.append([this, shown, query, header](int, QWidget *parent) {
            auto *list = new WordResultList(parent);
            list->setAccessibleName(header);
            list->setWords(shown, query);
            connect(list, &WordResultList::wordActivated, this, &WordSearchPage::selectWord);
            // Tab goes from the field straight to the words.
            QWidget::setTabOrder(m_field, list);
            m_wordList = list;
            return list;
        });
    }
    // While slang is still loading, a small spinner sits where the slang section will appear.
    if (m_state->slangLoading()) {
        parts.append([](int, QWidget *parent) {
            auto *box = new QWidget(parent);
            auto *row = new QHBoxLayout(box);
            row->setContentsMargins(0, 4, 0, 4);
            row->addWidget(spinner(box, QStringLiteral("slangSpinner"), 80), 0, Qt::AlignHCenter);
            return box;
        });
    }
    if (!slang.isEmpty()) {
        const QString header = QStringLiteral("俚语 (%1)").arg(slang.size());
        parts.append([this, header](int, QWidget *parent) {
            return sectionHeader(parent, QStringLiteral("slangHeader"), QStringLiteral("movie"), header,
                                 AppTheme::schemeFor(this));
        });
        // At most shownSlangLimit cards are queued, even though the slang header counts every hit.
        for (qsizetype i = 0; i < slang.size() && i < shownSlangLimit; ++i) {
            // Each factory holds its own copy of the hit, so it can be called after this method
            // returns.
            const Slang hit = slang.at(i);
            parts.append([hit](int, QWidget *parent) { return new SlangCard(hit, parent); });
        }
    }
    // `parts` is captured by value, so the column can call the factories long after this call has
    // ended.
    const auto make = [parts](int index, QWidget *parent) { return parts.at(index)(index, parent); };
    if (keepWords) {
        m_resultList->setItems(int(parts.size()), make, wordParts);
        return;
    }
    // The keyboard stays on the words when they are shown anew (the theme
    // changed), on the same row as far as the list reaches.
    QWidget *focused = QApplication::focusWidget();
    // The row is kept only when the keyboard is on the current word list; otherwise -1 means focus
    // is not restored.
    const int keyRow = m_wordList && focused == m_wordList ? m_wordList->currentIndex().row() : -1;
    // Clearing the pointer lets the check below tell whether the new list was made during
    // setItems().
    m_wordList = nullptr;
    // The list shown before goes once this one is on screen (the column
    // deletes its parts later): deleting them here would hold up the first
    // paint of the new ones.
    m_resultList->setItems(int(parts.size()), make);
    // Focus comes back only if the column made the new word list at once and it has rows. The row
    // is cut to the last one: focus on row 25 with 10 new rows lands on row 9.
    if (keyRow >= 0 && m_wordList && m_wordList->count() > 0) {
        m_wordList->setFocus(Qt::OtherFocusReason);
        m_wordList->setCurrentIndex(m_wordList->model()->index(qMin(keyRow, m_wordList->count() - 1), 0));
    }
}

void WordSearchPage::rebuildNoResult()
{
    auto *column = qobject_cast<QVBoxLayout *>(m_noResult->layout());
    // Never rebuilt from inside a chip's own click, so its widgets can go at once.
    while (QLayoutItem *item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    column->addStretch(1);
    column->addWidget(createIconLabel(QStringLiteral("search_off"), scheme.onSurfaceVariant, 56, m_noResult), 0,
                      Qt::AlignHCenter);
    QLabel *title = searchTextLabel(m_noResult, QStringLiteral("未找到结果"), 17, scheme.onSurface);
    title->setObjectName(QStringLiteral("noResultTitle"));
    column->addWidget(title, 0, Qt::AlignHCenter);
    // The suggestions are taken from the provider at each rebuild; none gives the plain hint
    // instead of chips.
    const QStringList suggestions = ProviderRegistry::instance().wordProvider().spellingSuggestions();
    if (suggestions.isEmpty()) {
        QLabel *hint = searchTextLabel(m_noResult, QStringLiteral("请尝试其他关键词"), 13, scheme.onSurfaceVariant);
        hint->setObjectName(QStringLiteral("noResultHint"));
        column->addWidget(hint, 0, Qt::AlignHCenter);
    } else {
        QLabel *ask = searchTextLabel(m_noResult, QStringLiteral("您是不是要找："), 14, scheme.onSurfaceVariant);
        ask->setObjectName(QStringLiteral("didYouMean"));
        column->addSpacing(8);
        column->addWidget(ask, 0, Qt::AlignHCenter);
        auto *chips = new QWidget(m_noResult);
        auto *chipRow = new QHBoxLayout(chips);
        chipRow->setContentsMargins(0, 4, 0, 0);
        chipRow->setSpacing(8);
        const TagColors tint = AppColors::tag(this, AccentColors::amber);
        for (const QString &text : suggestions) {
            auto *chip = new QPushButton(MaterialIcons::icon(QStringLiteral("lightbulb"), tint.text), text, chips);
            chip->setObjectName(QStringLiteral("spellingChip"));
            chip->setCursor(Qt::PointingHandCursor);
            QFont font = chip->font();
            font.setBold(true);
            chip->setFont(font);
            chip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid transparent;"
                                               " border-radius: 14px; padding: 3px 10px; }"
                                               " QPushButton[focusMark=\"true\"] { border-color: %3; }")
                                    .arg(tint.background.name(), tint.text.name(),
                                         AppTheme::focusRing(AppTheme::schemeFor(this)).name()));
            // A chip click goes through searchFromChip(), like a type-ahead suggestion.
            connect(chip, &QPushButton::clicked, this, [this, text] { searchFromChip(text); });
            chipRow->addWidget(chip);
        }
        column->addWidget(chips, 0, Qt::AlignHCenter);
    }
    column->addStretch(2);
}

void WordSearchPage::applyStyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    // changeEvent() compares against this value to tell whether a palette change flipped light and
    // dark.
    m_styledBrightness = int(scheme.brightness);
    m_fieldIcon->setPixmap(MaterialIcons::icon(QStringLiteral("search"), scheme.onSurfaceVariant).pixmap(20, 20));
    m_clearButton->setIcon(MaterialIcons::icon(QStringLiteral("close"), scheme.onSurfaceVariant));
    m_fieldBox->setStyleSheet(QStringLiteral("#searchFieldBox { background: %1; border-radius: 12px; }"
                                             " #searchFieldBox QLineEdit { background: transparent; border: none; }")
                                  .arg(scheme.surfaceContainerHighest.name()));
    m_suggestionBox->setStyleSheet(
        QStringLiteral("#suggestionBox { border: 1px solid %1; border-radius: 10px; background: %2; }"
                       " #suggestionRows { background: transparent; }")
            .arg(cssRgba(AppColors::withOpacity(AccentColors::blue, 0.5)), scheme.surfaceContainerLow.name()));
    m_placeholderIcon->setPixmap(
        MaterialIcons::icon(QStringLiteral("search"), AppColors::withOpacity(scheme.onSurfaceVariant, 0.5))
            .pixmap(72, 72));
    // These labels are found by name because buildPlaceholder() keeps no members for them.
    if (auto *title = findChild<QLabel *>(QStringLiteral("startTitle")))
        title->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    if (auto *hint = findChild<QLabel *>(QStringLiteral("startHint")))
        hint->setStyleSheet(QStringLiteral("color: %1;").arg(cssRgba(scheme.onSurfaceVariant)));
    m_backToList->setIcon(MaterialIcons::icon(QStringLiteral("arrow_back"), scheme.primary));
    m_backToList->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: 2px solid transparent; border-radius: 8px; padding: 4px 6px; }"
                       " QPushButton[focusMark=\"true\"] { border-color: %2; }")
            .arg(scheme.primary.name(), AppTheme::focusRing(scheme).name()));
    // The suggestion rows carry their colours in per-row style sheets, so they must be rebuilt to
    // pick up the new scheme.
    if (!m_shownSuggestions.isEmpty())
        rebuildSuggestions();
}
