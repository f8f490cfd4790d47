/*
 * Builds the exam essay helper as three tabs (model essays, linking phrases, high-score words)
 * whose pages sit in a stacked widget switched by the tab bar. The essays tab makes one card per
 * essay once and keeps it in a hash by title; showEssays only reorders, hides and shows those
 * cards whenever the type filter, a bookmark or the loaded bookmarks change. The vocabulary tab
 * likewise only hides cards that the chosen group leaves out, while the phrases tab is built once
 * and never changes. Bookmarks are read on a zero-delay timer after construction and the whole
 * list is written back after each toggle. restyle recolours tab icons and the tab stylesheet on
 * tab changes and palette changes.
 */
#include "pages/CetEssayPage.h"

#include "core/Preferences.h"
#include "models/CetEssayData.h"
#include "pages/cetessay/EssayParts.h"
#include "services/MediaNotices.h"
#include "services/TtsService.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/Card.h"
#include "widgets/FilterChipBar.h"
#include "widgets/MaterialIcons.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/PageFrame.h"
#include "widgets/SnackBar.h"
#include "widgets/WordListParts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One side padding for the chip bars and the scrolling columns, so chips and cards line up on the
// same edges.
constexpr int kEssaySidePadding = 16;
const QString kAll = QStringLiteral("全部");

struct TabSpec
{
    const char *label;
    const char *icon;
};

// The order here must match the order the pages are added to m_pages (essays, phrases, words),
// because the tab index drives both setCurrentIndex and the kTabs lookup in restyle.
const TabSpec kTabs[] = {{"文章范文", "article"}, {"连接词", "link"}, {"高分词汇", "stars"}};

// A scrolling column centred at the content width; `column` receives the layout.
QScrollArea *scrollingColumn(const QString &name, QVBoxLayout **column, QWidget *parent)
{
    // The scroll area's widget is the MaxWidthContent wrapper, not `content`; callers using
    // scroll->widget() as a parent get the wrapper, and widgets added to `column` end up under
    // `content` anyway.
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizable content lets the wrapper span the viewport width so it can centre the column.
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    *column = new QVBoxLayout(content);
    (*column)->setContentsMargins(0, 6, 0, 20);
    (*column)->setSpacing(10);
    scroll->setWidget(new MaxWidthContent(content, QMargins(kEssaySidePadding, 0, kEssaySidePadding, 0)));
    return scroll;
}

} // namespace

CetEssayPage::CetEssayPage(QWidget *parent)
    : QWidget(parent)
    , m_articleFilter(kAll)
    , m_vocabFilter(kAll)
{
    setObjectName(QStringLiteral("cetEssayPage"));
    auto *column = createPageColumn(this, title());

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("essayTabs"));
    // Tabs sized to icon and label, together in the middle.
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    m_tabs->setIconSize(QSize(20, 20));
    // Only labels are set here; every tab gets its icon in restyle, which needs the current index.
    for (const TabSpec &tab : kTabs)
        m_tabs->addTab(QString::fromUtf8(tab.label));
    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->addStretch(1);
    tabRow->addWidget(m_tabs);
    tabRow->addStretch(1);
    column->addLayout(tabRow);
    column->addWidget(new Divider(Qt::Horizontal, this));

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("essayTabPages"));
    m_pages->addWidget(buildArticlesTab());
    m_pages->addWidget(buildTransitionsTab());
    m_pages->addWidget(buildVocabularyTab());
    column->addWidget(m_pages, 1);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    // The selected tab's icon takes the accent colour.
    connect(m_tabs, &QTabBar::currentChanged, this, &CetEssayPage::restyle);

    // Run once now so the icons exist before any tab change fires currentChanged.
    restyle();
    // Read after the page is up, so opening it never waits on the store.
    QTimer::singleShot(0, this, &CetEssayPage::loadBookmarks);
}

QString CetEssayPage::title()
{
    return QStringLiteral("四六级作文助手");
}

QWidget *CetEssayPage::buildArticlesTab()
{
    auto *tab = new QWidget(this);
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(0);
    m_articleChips = new FilterChipBar(tab);
    m_articleChips->setObjectName(QStringLiteral("essayFilters"));
    QList<FilterChipBar::Entry> entries;
    for (const QString &category : CetEssayData::essayCategories())
        entries.append({category, category});
    m_articleChips->setEntries(entries);
    column->addWidget(new MaxWidthContent(m_articleChips, QMargins(kEssaySidePadding, 0, kEssaySidePadding, 0)));
    column->addWidget(scrollingColumn(QStringLiteral("essayScroll"), &m_essayColumn, tab), 1);
    // Cards are created without a parent and enter the column only through showEssays; the hash by
    // title is how showEssays finds the card for each essay it is given.
    for (const EssayArticle &essay : CetEssayData::essays()) {
        auto *card = new EssayCard(essay);
        connect(card, &EssayCard::bookmarkToggled, this, &CetEssayPage::toggleBookmark);
        connect(card, &EssayCard::speakRequested, this, &CetEssayPage::speak);
        connect(card, &EssayCard::copyRequested, this,
                [this] { SnackBarHost::showFor(this, QStringLiteral("选中文字后可按 Ctrl+C 复制")); });
        m_essayCards.insert(essay.title, card);
    }
    // Added after the cards' slots and before the stretch, so cards inserted at indexes 0 to n-1
    // always sit above it.
    m_essayEmpty = new EmptyListState(QStringLiteral("article"), AccentColors::lightGrey, QString(), QString());
    m_essayEmpty->setObjectName(QStringLiteral("essayEmpty"));
    m_essayEmpty->hide();
    m_essayColumn->addWidget(m_essayEmpty);
    m_essayColumn->addStretch(1);
    connect(m_articleChips, &FilterChipBar::selected, this, [this](const QString &key) {
        m_articleFilter = key;
        showEssays();
    });
    // This first pass runs with no bookmarks; loadBookmarks runs it again once they are read.
    showEssays();
    return tab;
}

QWidget *CetEssayPage::buildTransitionsTab()
{
    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = scrollingColumn(QStringLiteral("transitionScroll"), &column, this);
    QWidget *content = scroll->widget();
    // Sections come in the listed order, then any section found only on a phrase is appended in
    // first-seen order; for listed [A, B] and phrases in B and C the order is A, B, C.
    QStringList sections = CetEssayData::transitionSections();
    for (const TransitionWord &phrase : CetEssayData::transitionWords())
        if (!sections.contains(phrase.section))
            sections.append(phrase.section);
    for (const QString &section : std::as_const(sections)) {
        bool headed = false;
        for (const TransitionWord &phrase : CetEssayData::transitionWords()) {
            if (phrase.section != section)
                continue;
            // A header is written only before the first phrase of a section, so a listed section
            // with no phrases (A above) gets no header at all.
            if (!headed) {
                column->addWidget(createSectionHeader(section, content));
                headed = true;
            }
            auto *card = new PhraseCard(phrase, content);
            connect(card, &PhraseCard::speakRequested, this, &CetEssayPage::speak);
            column->addWidget(card);
        }
    }
    column->addStretch(1);
    return scroll;
}

QWidget *CetEssayPage::buildVocabularyTab()
{
    auto *tab = new QWidget(this);
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(0);
    m_vocabChips = new FilterChipBar(tab);
    m_vocabChips->setObjectName(QStringLiteral("vocabFilters"));
    // The first chip is the kAll entry; each group chip keeps the group as its key but shows
    // replacesLabel(group) as its text.
    QList<FilterChipBar::Entry> entries{{kAll, kAll}};
    for (const QString &group : CetEssayData::vocabularyGroups())
        entries.append({group, CetEssayData::replacesLabel(group)});
    m_vocabChips->setEntries(entries);
    column->addWidget(new MaxWidthContent(m_vocabChips, QMargins(kEssaySidePadding, 0, kEssaySidePadding, 0)));
    QVBoxLayout *cards = nullptr;
    QScrollArea *scroll = scrollingColumn(QStringLiteral("vocabScroll"), &cards, tab);
    // Cards keep the highScoreWords order for good; showWords never reorders them, it only hides
    // some.
    for (const HighScoreWord &word : CetEssayData::highScoreWords()) {
        auto *card = new VocabCard(word, scroll->widget());
        connect(card, &VocabCard::speakRequested, this, &CetEssayPage::speak);
        cards->addWidget(card);
        m_vocabCards.append(card);
    }
    cards->addStretch(1);
    column->addWidget(scroll, 1);
    connect(m_vocabChips, &FilterChipBar::selected, this, [this](const QString &key) {
        m_vocabFilter = key;
        showWords();
    });
    showWords();
    return tab;
}

void CetEssayPage::loadBookmarks()
{
    // Stored titles are merged into m_bookmarks without duplicates, then the flag is set and the
    // list redrawn so bookmark marks and order take effect.
    for (const QString &title : Preferences::instance().get(PrefKeys::cetEssayBookmarks))
        if (!m_bookmarks.contains(title))
            m_bookmarks.append(title);
    m_bookmarksLoaded = true;
    showEssays();
}

void CetEssayPage::toggleBookmark(const QString &title)
{
    // removeOne returns false when the title is absent, so one call both removes and adds: with
    // [A, B], toggling B gives [A] and toggling C gives [A, C].
    if (!m_bookmarks.removeOne(title))
        m_bookmarks.append(title);
    showEssays();
    // The whole list is written after every toggle, not just the changed title.
    Preferences::instance().set(PrefKeys::cetEssayBookmarks, m_bookmarks);
}

void CetEssayPage::showEssays()
{
    // The cards stay (and stay open); only their order and visibility change.
    for (EssayCard *card : std::as_const(m_essayCards)) {
        // Every card leaves the layout first, so the next loop can insert the chosen ones in the
        // order essaysFor returns.
        m_essayColumn->removeWidget(card);
        card->hide();
    }
    int at = 0;
    for (const EssayArticle &essay : CetEssayData::essaysFor(m_articleFilter, m_bookmarks)) {
        EssayCard *card = m_essayCards.value(essay.title);
        card->setBookmarked(m_bookmarks.contains(essay.title));
        // Inserting at 0, 1, 2… keeps the shown cards above the empty state and the stretch; `at`
        // ends as the number of cards shown.
        m_essayColumn->insertWidget(at++, card);
        card->show();
    }
    m_essayEmpty->setVisible(at == 0);
    // The empty texts name the current filter and the total count of all essays, pointing the
    // reader back to the kAll chip.
    if (at == 0)
        m_essayEmpty->setTexts(
            QStringLiteral("“") + m_articleFilter + QStringLiteral("”暂无范文"),
            QStringLiteral("这一类还没有收录范文。点“全部”可以看其余 %1 篇范文。").arg(CetEssayData::essays().size()));
}

void CetEssayPage::showWords()
{
    const QList<HighScoreWord> words = CetEssayData::wordsFor(m_vocabFilter);
    for (VocabCard *card : std::as_const(m_vocabCards)) {
        // A card is matched by its word text, so it stays visible if any word of the same spelling
        // is in the filtered list.
        const bool shown = std::any_of(words.cbegin(), words.cend(),
                                       [card](const HighScoreWord &w) { return w.word == card->word().word; });
        card->setVisible(shown);
    }
}

QStringList CetEssayPage::shownEssays() const
{
    QStringList titles;
    // Layout items that are not essay cards (the empty state, the stretch with no widget) fail the
    // qobject_cast and are skipped.
    for (int i = 0; i < m_essayColumn->count(); ++i)
        if (auto *card = qobject_cast<EssayCard *>(m_essayColumn->itemAt(i)->widget()); card && !card->isHidden())
            titles << card->essay().title;
    return titles;
}

QStringList CetEssayPage::shownWords() const
{
    QStringList words;
    for (const VocabCard *card : m_vocabCards)
        if (!card->isHidden())
            words << card->word().word;
    return words;
}

void CetEssayPage::speak(const QString &text)
{
    // The future from the speech service is handed to MediaNotices with the prefix it uses when
    // speaking fails.
    MediaNotices::watchSpeech(TtsService::instance().speakEnglish(text), this, "Speaking failed:");
}

void CetEssayPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Scheme colours can change with the palette, so icons and the stylesheet are rebuilt to
    // follow them.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void CetEssayPage::restyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor accent = AppTheme::brand();
    // The current tab's icon gets the brand accent and the rest onSurfaceVariant; kTabs[i] is
    // valid because the tabs were added from kTabs.
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->setTabIcon(i,
                           MaterialIcons::icon(QString::fromUtf8(kTabs[i].icon),
                                               i == m_tabs->currentIndex() ? accent : scheme.onSurfaceVariant));
    // Unselected tabs take onSurfaceVariant text and a transparent underline; the selected tab
    // takes the accent for both text and its 3px underline.
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { background: transparent; color: %1; padding: 10px 36px;"
                                         " border: none; border-bottom: 3px solid transparent; }"
                                         " QTabBar::tab:selected { color: %2; border-bottom: 3px solid %2; }")
                              .arg(scheme.onSurfaceVariant.name(), accent.name()));
}
