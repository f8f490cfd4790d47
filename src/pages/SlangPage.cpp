/*
 * Shows a search field above a stacked body with five panes: search results, no hits, loading, no
 * data and a show browser. refresh() picks the pane. A search with text in the field wins, then a
 * loading provider, then a provider with no shows; otherwise the browser is rebuilt. The browser
 * holds a show picker, season and episode chips, a tab switch and one tab body. The chips and
 * picker only call the provider, whose changed signal leads back to refresh. Search answers arrive
 * through SlangSearch::changed, and the provider is initialised once, after the first paint.
 */
#include "pages/SlangPage.h"

#include "pages/slang/SlangControls.h"
#include "pages/slang/SlangGuideTabs.h"
#include "providers/ProviderRegistry.h"
#include "providers/SlangProvider.h"
#include "providers/slang/SlangGuideText.h"
#include "providers/slang/SlangSearch.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "widgets/BusyRing.h"
#include "widgets/Card.h"
#include "widgets/FocusMarks.h"
#include "widgets/LazyColumn.h"
#include "widgets/LessonKit.h"
#include "widgets/MaterialIcons.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/PageFrame.h"
#include "widgets/SideScrollArrows.h"
#include "widgets/SlangCard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// Icon name and label of each guide tab. The position in the tabs array is the tab index used by
// setTab, tabHasContent, tabOffered and bodyForTab.
struct TabEntry
{
    const char *icon;
    const char *label;
};
const TabEntry tabs[] = {
    {"info_outline", "故事介绍"},
    {"hub", "角色关系"},
    {"library_books", "俚语学习"},
    {"format_quote", "金句"},
};

// The room between the page's edges and its column (search field, browser, results).
constexpr int kSidePadding = 8;

// Puts a chip row into an area that scrolls only sideways, with arrows attached. The height is
// fixed at the row's size hint plus 6 px, so the strip keeps the height of its chips.
QScrollArea *sidewaysRow(QWidget *row, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidget(row);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SideScrollArrows::attach(scroll);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setFixedHeight(row->sizeHint().height() + 6);
    return scroll;
}

} // namespace

// m_provider is the shared slang provider from the registry. The search state is created with the
// page as its parent.
SlangPage::SlangPage(QWidget *parent)
    : QWidget(parent)
    , m_provider(ProviderRegistry::instance().slangProvider())
    , m_searchState(new SlangSearch(this))
{
    setObjectName(QStringLiteral("slangPage"));
    auto *column = createPageColumn(this, title(), PageTitle::centred);

    auto *searchCard = new Card(this);
    searchCard->setObjectName(QStringLiteral("searchBox"));
    auto *searchRow = new QHBoxLayout(searchCard);
    searchRow->setContentsMargins(8, 2, 8, 2);
    m_search = new QLineEdit(searchCard);
    m_search->setObjectName(QStringLiteral("searchEdit"));
    m_search->setPlaceholderText(QStringLiteral("搜索俚语（支持中文）"));
    m_search->setFrame(false);
    m_search->setMinimumHeight(42);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; font-size: 15px; }"));
    // Both actions start without icons; updateSearchIcon gives them icons for the scheme and the
    // search state.
    m_searchIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_searchIcon->setObjectName(QStringLiteral("searchIconAction"));
    m_clear = m_search->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_clear->setObjectName(QStringLiteral("clearSearchAction"));
    m_clear->setToolTip(QStringLiteral("清除"));
    m_clear->setVisible(false);
    // Clearing the field emits textChanged, so the handler below hides the button again and passes
    // the empty text to the search state.
    connect(m_clear, &QAction::triggered, this, [this] { m_search->clear(); });
    // Every edit shows the clear button only for non-empty text and passes the text on. The answer
    // comes back later through SlangSearch::changed.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
        m_searchState->search(text);
    });
    connect(m_searchState, &SlangSearch::changed, this, &SlangPage::onSearchChanged);
    searchRow->addWidget(m_search);
    // The field draws no frame: the card around it shows its mark.
    FocusMarks::mirror(m_search, searchCard);
    auto *searchHolder = new QHBoxLayout;
    searchHolder->addWidget(new MaxWidthContent(searchCard, QMargins(kSidePadding, 0, kSidePadding, 0)));
    column->addLayout(searchHolder);
    updateSearchIcon();

    // Panes are added in the order results, no hits, loading, no data, browser. The body index
    // constants used in refresh must follow this order.
    m_body = new QStackedWidget(this);
    m_results = new LazyColumn(m_body);
    m_results->setObjectName(QStringLiteral("searchResults"));
    m_results->setMargins(QMargins(kSidePadding, 4, kSidePadding, 12));
    m_results->setMaxContentWidth(MaxWidthContent::maxContentWidth - 2 * kSidePadding);
    keepScrollBarRoom(m_results);
    m_body->addWidget(m_results);
    m_body->addWidget(SlangGuideTabs::centredNote(QStringLiteral("search_off"), QStringLiteral("未找到匹配的俚语"),
                                                  QStringLiteral("noHitsNote"), m_body));
    auto *loading = new QWidget(m_body);
    loading->setObjectName(QStringLiteral("loadingPane"));
    auto *loadingColumn = new QVBoxLayout(loading);
    auto *spinner = new BusyRing(40, loading);
    spinner->setObjectName(QStringLiteral("loadingSpinner"));
    spinner->setColor(AccentColors::periwinkle);
    spinner->setStroke(3);
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    m_body->addWidget(loading);
    m_body->addWidget(SlangGuideTabs::centredNote(QStringLiteral("tv_off"), QStringLiteral("暂无美剧数据"),
                                                  QStringLiteral("noDataNote"), m_body));
    m_browser = new QScrollArea(m_body);
    m_browser->setObjectName(QStringLiteral("browser"));
    m_browser->setWidgetResizable(true);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    keepScrollBarRoom(m_browser);
    m_body->addWidget(m_browser);
    column->addWidget(m_body, 1);
    // The lists below keep their scroll bar's room, so the field stands
    // over the middle of their column.
    const int barRoom = m_browser->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                        m_browser->verticalScrollBar());
    searchHolder->setContentsMargins(0, 4, barRoom, 0);

    // The provider's changes redraw the page. The immediate refresh shows loading or no data
    // before initialisation starts.
    connect(&m_provider, &SlangProvider::changed, this, &SlangPage::refresh);
    refresh();
}

QString SlangPage::title()
{
    return QStringLiteral("美剧俚语");
}

// m_initRequested lets initialisation happen only once, on the first paint; later paints return
// straight after the base paint.
void SlangPage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_initRequested)
        return;
    m_initRequested = true;
    // After the first frame, so the page shows before the library loads.
    QTimer::singleShot(0, this, [this] { m_provider.initialize(); });
}

// The search icon turns indigo while a search is active and uses the variant colour otherwise. The
// clear icon always uses the variant colour.
void SlangPage::updateSearchIcon()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_searchIcon->setIcon(MaterialIcons::icon(
        QStringLiteral("search"), m_searchState->isActive() ? AccentColors::indigo : scheme.onSurfaceVariant));
    m_clear->setIcon(MaterialIcons::icon(QStringLiteral("close"), scheme.onSurfaceVariant));
}

bool SlangPage::isSearching() const
{
    return m_searchState->isActive();
}

// Cards are replaced only when an active search has finished loading. refresh then runs in every
// case, so the pane still follows the state.
void SlangPage::onSearchChanged()
{
    updateSearchIcon();
    // The answer replaces the cards; while it is on its way the last ones stay.
    if (m_searchState->isActive() && !m_searchState->isLoading())
        showResults();
    refresh();
}

// The hit list is copied into the factory, so LazyColumn can build card index by index later, even
// after the search state has moved on.
void SlangPage::showResults()
{
    const QList<Slang> hits = m_searchState->hits();
    m_results->setItems(int(hits.size()), [hits](int index, QWidget *parent) {
        // hits come from every show, so each names its own
        return new SlangCard(hits.at(index), parent, SlangCard::Header::showAndEpisode);
    });
}

// The field's text is checked as well as the search state, so an empty field falls through to the
// provider panes even while the state still reports active.
void SlangPage::refresh()
{
    if (m_searchState->isActive() && !m_search->text().isEmpty()) {
        m_body->setCurrentIndex(m_searchState->hits().isEmpty() ? NoHitsBody : ResultsBody);
        return;
    }
    if (m_provider.isLoading()) {
        m_body->setCurrentIndex(LoadingBody);
        return;
    }
    if (m_provider.showNames().isEmpty()) {
        m_body->setCurrentIndex(NoDataBody);
        return;
    }
    // The browser is rebuilt each time it is chosen, so picker, chips and tab body always reflect
    // the provider's current selection.
    rebuildBrowser();
    m_body->setCurrentIndex(BrowserBody);
}

// Example: the learner picks the slang tab on ShowA season 2, which has no rows, so the key is
// "ShowA|2|-1". Choosing season 3 makes it "ShowA|3|-1", the pick is dropped, and shownTab can
// fall back to the first tab with content.
void SlangPage::rebuildBrowser()
{
    // A tab the learner picked without content (the slang tab of a season
    // without rows) holds only for the selection it was picked on.
    const QString selection = selectionKey();
    if (selection != m_builtFor)
        m_tabPicked = false;
    m_builtFor = selection;
    // The old content is deleted later together with its tab buttons, so the list of buttons is
    // emptied before tabSwitch fills it again.
    if (QWidget *old = m_browser->takeWidget())
        old->deleteLater();
    m_tabButtons.clear();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("browserContent"));
    content->setStyleSheet(QStringLiteral("QWidget#browserContent { background: transparent; }"));
    m_browserColumn = new QVBoxLayout(content);
    m_browserColumn->setContentsMargins(0, 0, 0, 0);
    m_browserColumn->setSpacing(6);
    m_browserColumn->addWidget(showPicker(content));
    // seasonEpRow returns null when the show has no seasons, and then no chip row is added.
    if (QWidget *row = seasonEpRow(content)) {
        auto *holder = new QHBoxLayout;
        holder->setContentsMargins(Card::margin, 0, Card::margin, 0);
        holder->addWidget(row);
        m_browserColumn->addLayout(holder);
    }
    m_browserColumn->addWidget(tabSwitch(content));
    // The tab body is remembered so setTab can swap it in place without rebuilding the picker and
    // chips.
    m_tabBody = bodyForTab(content);
    m_browserColumn->addWidget(m_tabBody);
    m_browserColumn->addStretch(1);
    // One readable column under the search field, however wide the window.
    m_browser->setWidget(new MaxWidthContent(content, QMargins(kSidePadding, 4, kSidePadding, 16)));
}

QWidget *SlangPage::showPicker(QWidget *parent)
{
    auto *card = new Card(parent);
    card->setObjectName(QStringLiteral("showPickerBox"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(12);
    auto *badge = new TintBox(card);
    badge->setGradient(QColor(0x66, 0x7E, 0xEA), QColor(0x76, 0x4B, 0xA2));
    badge->setRadius(10);
    badge->setFixedSize(40, 40);
    auto *badgeLayout = new QHBoxLayout(badge);
    badgeLayout->setContentsMargins(9, 9, 9, 9);
    badgeLayout->addWidget(new IconGlyph(QStringLiteral("movie"), SchemeColors::fixed(Qt::white), 22, badge));
    row->addWidget(badge);
    auto *picker = new ShowPicker(card);
    picker->addItems(m_provider.showNames());
    const std::optional<QString> &selected = m_provider.selectedShow();
    // Index -1 leaves the picker empty when no show is selected or the selected name is not in the
    // list.
    picker->setCurrentIndex(selected ? int(m_provider.showNames().indexOf(*selected)) : -1);
    // activated is emitted only for the user's choice, not for setCurrentIndex above, so filling
    // the picker never reselects a show.
    connect(picker, &QComboBox::activated, this, [this, picker](int index) {
        if (index < 0)
            return;
        const QString name = picker->itemText(index);
        // Not awaited: the page follows the library's notifications.
        m_provider.selectShow(name);
    });
    row->addWidget(picker, 1);
    return card;
}

// Returns null without seasons. Otherwise it returns a strip with a season chip row and, only when
// the selected season has episodes, an episode chip row. Each chip marks the provider's current
// choice and passes a click to the provider.
QWidget *SlangPage::seasonEpRow(QWidget *parent)
{
    if (m_provider.seasonNumbers().isEmpty())
        return nullptr;
    auto *strip = new TintBox(parent);
    strip->setObjectName(QStringLiteral("seasonEpisodeRow"));
    strip->setFill([](const ColorScheme &scheme) { return scheme.surface; });
    strip->setBorder(SchemeColors::outlineVariant());
    strip->setRadius(14);
    auto *column = new QVBoxLayout(strip);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(12);

    auto *seasons = new QWidget;
    seasons->setObjectName(QStringLiteral("seasonChips"));
    auto *seasonRow = new QHBoxLayout(seasons);
    seasonRow->setContentsMargins(0, 0, 0, 0);
    seasonRow->setSpacing(8);
    for (int season : m_provider.seasonNumbers()) {
        auto *chip = new SlangChip(SlangGuideText::seasonLabel(season), AccentColors::indigo, 14, seasons);
        chip->setObjectName(QStringLiteral("seasonChip%1").arg(season));
        chip->setSelected(m_provider.selectedSeason() == season);
        // The click only informs the provider; the chip's selected mark changes when the
        // provider's changed signal rebuilds the browser.
        connect(chip, &QAbstractButton::clicked, this, [this, season] { m_provider.selectSeason(season); });
        seasonRow->addWidget(chip);
    }
    seasonRow->addStretch(1);
    column->addWidget(sidewaysRow(seasons, strip));

    if (!m_provider.episodeNumbers().isEmpty()) {
        auto *episodes = new QWidget;
        episodes->setObjectName(QStringLiteral("episodeChips"));
        auto *episodeRow = new QHBoxLayout(episodes);
        episodeRow->setContentsMargins(0, 0, 0, 0);
        episodeRow->setSpacing(8);
        for (int episode : m_provider.episodeNumbers()) {
            auto *chip = new SlangChip(SlangGuideText::episodeLabel(episode), AccentColors::violet, 13, episodes);
            chip->setObjectName(QStringLiteral("episodeChip%1").arg(episode));
            chip->setSelected(m_provider.selectedEpisode() == episode);
            connect(chip, &QAbstractButton::clicked, this, [this, episode] { m_provider.selectEpisode(episode); });
            episodeRow->addWidget(chip);
        }
        episodeRow->addStretch(1);
        column->addWidget(sidewaysRow(episodes, strip));
    }
    return strip;
}

// Adds a button for each offered tab and for the shown tab even when it is not offered. A divider
// goes before every button except the first. Buttons carry their tabIndex because positions skip
// tabs: without tabs 1 and 3, tabs 0 and 2 sit at positions 0 and 1.
QWidget *SlangPage::tabSwitch(QWidget *parent)
{
    auto *card = new Card(parent);
    card->setObjectName(QStringLiteral("tabSwitch"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(0);
    const int shown = shownTab();
    for (int i = 0; i < 4; ++i) {
        if (i != shown && !tabOffered(i))
            continue;
        if (!m_tabButtons.isEmpty()) {
            auto *divider = new Divider(Qt::Vertical, card);
            divider->setFixedHeight(28);
            row->addWidget(divider, 0, Qt::AlignVCenter);
        }
        auto *button = new SlangTabButton(QString::fromLatin1(tabs[i].icon), QString::fromUtf8(tabs[i].label), card);
        button->setObjectName(QStringLiteral("tabButton%1").arg(i));
        button->setProperty("tabIndex", i);
        button->setSelected(i == shown);
        connect(button, &QAbstractButton::clicked, this, [this, i] { setTab(i); });
        row->addWidget(button, 1);
        m_tabButtons.append(button);
    }
    return card;
}

// Records the learner's pick, moves the selection mark by each button's tabIndex, and then swaps
// only the tab body. Before the browser exists, m_tabBody is null and only the state changes.
void SlangPage::setTab(int index)
{
    m_tab = index;
    m_tabPicked = true;
    for (SlangTabButton *button : std::as_const(m_tabButtons))
        button->setSelected(button->property("tabIndex").toInt() == index);
    if (!m_tabBody)
        return;
    // The new body is built on the same parent and takes the old body's slot in the column.
    QWidget *body = bodyForTab(m_tabBody->parentWidget());
    m_browserColumn->replaceWidget(m_tabBody, body);
    // Out of sight at once: until its deferred deletion it would stay shown,
    // outside the layout at its old size.
    m_tabBody->hide();
    m_tabBody->deleteLater();
    m_tabBody = body;
}

// A tab has content when: overview has an overview or themes; relations has at least one
// character; slang has current slang; quotes has at least one quote. Any other index has none.
bool SlangPage::tabHasContent(int index) const
{
    switch (index) {
    case 0:
        return m_provider.seasonOverview().has_value() || !m_provider.seasonThemes().isEmpty();
    case 1:
        return m_provider.seasonRelations() && !m_provider.seasonRelations()->characters.isEmpty();
    case 2:
        return !m_provider.currentSlangs().isEmpty();
    case 3:
        return !m_provider.seasonQuotes().isEmpty();
    default:
        return false;
    }
}

// True when a season is selected but it has no episode numbers.
bool SlangPage::seasonWithoutRows() const
{
    return m_provider.selectedSeason().has_value() && m_provider.episodeNumbers().isEmpty();
}

bool SlangPage::tabOffered(int index) const
{
    // A season without rows still offers its slang tab, which says so plainly.
    return tabHasContent(index) || (index == 2 && seasonWithoutRows());
}

// Joins show, season and episode with '|', using an empty name and -1 for missing parts, so any
// change of selection changes the key.
QString SlangPage::selectionKey() const
{
    return m_provider.selectedShow().value_or(QString()) + u'|'
        + QString::number(m_provider.selectedSeason().value_or(-1)) + u'|'
        + QString::number(m_provider.selectedEpisode().value_or(-1));
}

// Keeps the chosen tab while it has content, or while the learner picked it and it is still
// offered. Otherwise it takes the first tab with content: with quotes chosen and a season offering
// only an overview, tab 0 is shown.
int SlangPage::shownTab() const
{
    if (tabHasContent(m_tab) || (m_tabPicked && tabOffered(m_tab)))
        return m_tab;
    for (int i = 0; i < 4; ++i) {
        if (tabHasContent(i))
            return i;
    }
    // Nothing anywhere: the chosen tab says so itself.
    return m_tab;
}

// Builds the body for shownTab(), not for m_tab, so it always matches the selected button. Tab 0
// and any unmatched index get the overview.
QWidget *SlangPage::bodyForTab(QWidget *parent)
{
    switch (shownTab()) {
    case 1:
        // The relations view gets 65% of the window height as its limit; a window 800 px high
        // gives 520.
        return SlangGuideTabs::relationsView(m_provider.seasonRelations(), int(window()->height() * 0.65), parent);
    case 2:
        // A season without rows shows its own note on the slang tab instead of an empty slang
        // list.
        if (m_provider.currentSlangs().isEmpty() && seasonWithoutRows())
            return SlangGuideTabs::seasonWithoutSlang(parent);
        return SlangGuideTabs::slangView(m_provider.currentSlangs(), parent);
    case 3:
        return SlangGuideTabs::quotesView(m_provider.seasonQuotes(), parent);
    default:
        return SlangGuideTabs::overviewBody(m_provider.seasonOverview(), m_provider.seasonThemes(), parent);
    }
}
