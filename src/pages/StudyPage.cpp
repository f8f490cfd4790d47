/*
 * Shows the current book's words one card at a time, from the deck that StudyWords keeps, with a
 * search box and switches in the bar, a plan banner, six action buttons and study keys that act
 * from anywhere on the page. The page is built in four parts through buildNextPart, either at once
 * or one part per event-loop turn after the first paint. finishBuild connects the word list,
 * installs the application-wide key filter and sets m_built, and the resize, show and change
 * handlers wait for that flag. refresh chooses the loading, empty or card page, and refreshCard
 * fills the card. fitCard runs queued after layout and sizes the definition so the whole card fits
 * the view. Each action calls a provider asynchronously and confirms with a snack that offers the
 * loop quiz; on failure it withdraws any earlier confirmation of the same action.
 */
#include "pages/StudyPage.h"

#include "core/LogicalKeys.h"
#include "pages/BookSelectorPage.h"
#include "pages/LoopQuizPage.h"
#include "pages/ReviewPage.h"
#include "pages/ShortcutSettingsPage.h"
#include "pages/VocabTestPage.h"
#include "pages/WordBookPage.h"
#include "pages/WordSearchPage.h"
#include "pages/study/StudyActionButton.h"
#include "pages/study/StudyDefinitionView.h"
#include "pages/study/StudyPlanSlot.h"
#include "providers/BookImportFailures.h"
#include "providers/ProviderRegistry.h"
#include "providers/ReviewProvider.h"
#include "providers/WordProvider.h"
#include "services/MediaNotices.h"
#include "services/TtsService.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/AppBar.h"
#include "widgets/BottomSheet.h"
#include "widgets/Card.h"
#include "widgets/FocusMarks.h"
#include "widgets/FocusOrder.h"
#include "widgets/HostOverlay.h"
#include "widgets/LoadingPane.h"
#include "widgets/MaterialIcons.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/Navigator.h"
#include "widgets/PageFrame.h"
#include "widgets/SnackBar.h"
#include "widgets/TagChip.h"
#include "widgets/WordCard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include <memory>
#include <utility>

namespace {

// ARGB colour of the review button.
const QColor kPurple(0xFFA855F7);

// What one action button needs: the action it runs, its icon name, label, colour, whether it is
// emphasised and its object name.
struct ActionSpec
{
    StudyAction action;
    const char *icon;
    const char *label;
    QColor color;
    bool emphasised;
    const char *objectName;
};

// This order is the buttons' left-to-right order in the bar and the order of m_actionButtons.
QList<ActionSpec> actionSpecs()
{
    return {
        {StudyAction::prev, "arrow_back", "上一个", AccentColors::grey, true, "prevButton"},
        {StudyAction::addWordBook, "bookmark_add", "生词本", AccentColors::orange, false, "wordBookButton"},
        {StudyAction::addReview, "replay", "复习", kPurple, false, "reviewButton"},
        {StudyAction::markRemembered, "check_circle", "记住", AccentColors::blue, false, "rememberButton"},
        {StudyAction::markMastered, "star", "熟练", AccentColors::green, false, "masteredButton"},
        {StudyAction::next, "arrow_forward", "下一个", AccentColors::indigo, true, "nextButton"},
    };
}

// A flat tool button with a 24 px icon, shared by the bar and the card.
QToolButton *iconButton(QWidget *parent, const QString &objectName)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    return button;
}

// A control that takes typed text keeps every key, the study keys too.
bool takesTypedText(const QWidget *widget)
{
    // Line edits, text edits, plain text edits and spin boxes always take typed text.
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    // A combo box counts only when editable; a plain one leaves the study keys to the card.
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    return false;
}

bool isStudyActivationKey(int key)
{
    // The keys that also press a focused button; takesStudyKey leaves them to a control the
    // learner reached with the keyboard.
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
}

} // namespace

StudyPage::StudyPage(QWidget *parent)
    : StudyPage(Build::atOnce, parent)
{
}

StudyPage::StudyPage(Build build, QWidget *parent)
    : QWidget(parent)
    , m_words(new StudyWords(this))
    , m_deck(m_words->deck())
{
    setObjectName(QStringLiteral("studyPage"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    // Each edit restarts this single-shot timer, so a search runs only once typing pauses for
    // searchDebounceMs.
    m_searchDebounce = new QTimer(this);
    m_searchDebounce->setSingleShot(true);
    m_searchDebounce->setInterval(searchDebounceMs);

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("studyBody"));
    // The loading pane is the first page of the stack and shows until refresh picks another page.
    m_body->addWidget(createLoadingPane(m_body));
    m_column->addWidget(m_body, 1);

    // The list is read on the database's thread while the page is built.
    m_words->load();
    // The books imported in the background after the first start join the list.
    connect(&ProviderRegistry::instance().wordProvider(), &WordProvider::wordsAdded, m_words,
            &StudyWords::takeAddedWords);

    // Built in turns, the first part waits for the frame's first paint.
    if (build == Build::atOnce) {
        // Runs parts 0 to 3 in one go; buildNextPart returns false once finishBuild has run.
        while (buildNextPart()) {
        }
    }
}

bool StudyPage::buildNextPart()
{
    // m_nextPart is post-incremented, so each call builds exactly one part; any call after part 3
    // does nothing and returns false.
    switch (m_nextPart++) {
    case 0:
        buildAppBar();
        // Inserted at index 0 so the bar sits above the body, which was added first.
        m_column->insertWidget(0, m_bar);
        return true;
    case 1:
        // The empty state and then the card area follow the loading pane in the stack; refresh's
        // page indexes follow this order.
        m_body->addWidget(buildEmptyState());
        m_body->addWidget(buildCardArea());
        return true;
    case 2:
        // Needs m_cardAreaColumn and m_cardArea from part 1, so it cannot come earlier.
        m_cardAreaColumn->addLayout(MaxWidthContent::centredRow(buildActionBar(), maxActionBarWidth));
        return true;
    case 3:
        finishBuild();
        return false;
    default:
        return false;
    }
}

void StudyPage::scheduleNextPart()
{
    // One queued call at a time; nothing more is scheduled once the build has finished.
    if (m_built || m_partScheduled)
        return;
    m_partScheduled = true;
    // Queued behind what the part before posted (its polish, its layout and
    // the keys that came meanwhile), so a turn holds one part.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_partScheduled = false;
            // The chain goes on only while parts remain; the part that finishes the build ends it.
            if (buildNextPart())
                scheduleNextPart();
        },
        Qt::QueuedConnection);
}

void StudyPage::finishBuild()
{
    // Connected only now, so a list answer that arrives mid-build cannot redraw widgets not yet
    // made; the refresh at the end of this method catches up.
    connect(m_words, &StudyWords::changed, this, &StudyPage::refresh);
    connect(m_words, &StudyWords::loaded, this, &StudyPage::onWordsLoaded);

    // The banner's reload callback reloads the list from its first word.
    auto *plan = new StudyPlanSlot([this] { reloadFromStart(); }, m_cardArea);
    m_planSlot->addWidget(plan);
    // Stored as m_planReload, which the mark actions call after a successful save.
    setPlanReloadHook([plan] { plan->reload(); });
    connect(plan, &StudyPlanSlot::reviewRequested, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new ReviewPage(navigator));
    });
    connect(plan, &StudyPlanSlot::testRequested, this, [this, plan] {
        Navigator *navigator = Navigator::of(this);
        if (!navigator)
            return;
        auto *test = new VocabTestPage;
        // The QPointer is compared to each popped page, so only this test's pop counts. The shared
        // connection lets the handler disconnect itself after that pop.
        QPointer<QWidget> watched(test);
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(navigator, &Navigator::popped, plan, [plan, watched, connection](QWidget *page) {
            if (page != watched.data())
                return;
            QObject::disconnect(*connection);
            plan->testClosed();
        });
        navigator->push(test);
    });
    plan->reload();

    StudyShortcuts &shortcuts = StudyShortcuts::instance();
    // A failed load of the keys is only logged; the badges are drawn from what the shortcuts hold.
    detachLogged(shortcuts.load(), this, "Loading the study keys failed:");
    connect(&shortcuts, &StudyShortcuts::changed, this, &StudyPage::refreshKeyBadges);
    refreshKeyBadges();

    // The study keys act on the card wherever the focus is while the page is
    // shown (see takesStudyKey), so they are looked at before any control.
    qApp->installEventFilter(this);

    m_built = true;
    refreshSwitches();
    // The list's read may be over already: the card shows (and takes the
    // keyboard) as it would have on the list's answer.
    if (isVisible())
        applyWidth();
    refresh();
    emit built();
}

StudyPage::~StudyPage() = default;

QString StudyPage::title()
{
    return QStringLiteral("学习");
}

// ----- building -----

void StudyPage::buildAppBar()
{
    m_bar = new AppBar(QString(), this);

    m_bookButton = iconButton(m_bar, QStringLiteral("bookButton"));
    m_bookButton->setIcon(MaterialIcons::icon(QStringLiteral("local_library"), AppTheme::schemeFor(this).onSurface));
    connect(m_bookButton, &QToolButton::clicked, this, [this] {
        Navigator *navigator = Navigator::of(this);
        if (!navigator)
            return;
        auto *selector = new BookSelectorPage;
        QPointer<QWidget> watched(selector);
        // Reloads from the start only when the page popped is this selector.
        connect(navigator, &Navigator::popped, this, [this, watched](QWidget *page) {
            if (page == watched.data())
                reloadFromStart();
        });
        navigator->push(selector);
    });
    m_bar->setLeadingWidget(m_bookButton);

    auto *searchBox = new QFrame;
    searchBox->setObjectName(QStringLiteral("searchBox"));
    searchBox->setFixedHeight(40);
    searchBox->setMaximumWidth(maxSearchWidth);
    searchBox->setAttribute(Qt::WA_StyledBackground);
    auto *searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(10, 0, 4, 0);
    searchRow->setSpacing(6);
    auto *searchIcon = new QLabel(searchBox);
    searchIcon->setObjectName(QStringLiteral("searchIcon"));
    searchRow->addWidget(searchIcon);
    m_searchEdit = new QLineEdit(searchBox);
    m_searchEdit->setObjectName(QStringLiteral("searchEdit"));
    m_searchEdit->setPlaceholderText(QStringLiteral("搜索单词..."));
    m_searchEdit->setFrame(false);
    QFont searchFont = m_searchEdit->font();
    searchFont.setPixelSize(15);
    m_searchEdit->setFont(searchFont);
    searchRow->addWidget(m_searchEdit, 1);
    m_clearButton = iconButton(searchBox, QStringLiteral("clearSearchButton"));
    m_clearButton->setIconSize(QSize(18, 18));
    // Without focus of its own, clicking the clear button leaves the keyboard where it was.
    m_clearButton->setFocusPolicy(Qt::NoFocus);
    m_clearButton->hide();
    searchRow->addWidget(m_clearButton);
    m_bar->setTitleWidget(searchBox);
    // The box, not the bare field inside it, shows that Tab reached the search.
    FocusMarks::mirror(m_searchEdit, searchBox);
    // textEdited fires only on the learner's typing, so the code's own clear() calls do not reach
    // onSearchChanged; clearSearch calls it by hand.
    connect(m_searchEdit, &QLineEdit::textEdited, this, &StudyPage::onSearchChanged);
    connect(m_clearButton, &QToolButton::clicked, this, &StudyPage::clearSearch);
    connect(m_searchEdit, &QLineEdit::returnPressed, this, [this] {
        // A query of only spaces is trimmed to empty and opens nothing.
        const QString query = m_searchEdit->text().trimmed();
        if (query.isEmpty())
            return;
        // Made in the navigator: a page made alone is styled again, every
        // widget of it, when the push moves it in.
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new WordSearchPage(query, navigator));
    });
    // The timer searches the deck's current query, which is always the latest text that was
    // edited.
    connect(m_searchDebounce, &QTimer::timeout, this, [this] { runSearch(m_deck.query()); });

    m_loopButton = m_bar->addAction(QStringLiteral("repeat"), QStringLiteral("循环背词（默认生词本）"));
    m_loopButton->setObjectName(QStringLiteral("loopQuizButton"));
    connect(m_loopButton, &QToolButton::clicked, this, [this] { openLoopQuiz(LoopSource::wordBook); });
    m_keysButton = m_bar->addAction(QStringLiteral("keyboard"), QStringLiteral("键盘快捷键"));
    m_keysButton->setObjectName(QStringLiteral("shortcutsButton"));
    connect(m_keysButton, &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new ShortcutSettingsPage);
    });
    m_dedupButton = m_bar->addAction(QStringLiteral("filter_list"), QString());
    m_dedupButton->setObjectName(QStringLiteral("dedupButton"));
    connect(m_dedupButton, &QToolButton::clicked, this, &StudyPage::toggleDedup);
    m_sortButton = m_bar->addAction(QStringLiteral("shuffle"), QString());
    m_sortButton->setObjectName(QStringLiteral("sortButton"));
    connect(m_sortButton, &QToolButton::clicked, this, &StudyPage::toggleSortMode);
    // Tab reaches the bar's buttons; a click on them leaves the keyboard with the card.
    for (QToolButton *button : {m_bookButton, m_loopButton, m_keysButton, m_dedupButton, m_sortButton})
        button->setFocusPolicy(Qt::TabFocus);
}

QWidget *StudyPage::buildEmptyState()
{
    auto *empty = new QWidget(m_body);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto *column = new QVBoxLayout(empty);
    column->addStretch(1);
    m_emptyIcon = new QLabel(empty);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_emptyIcon);
    m_emptyText = new QLabel(empty);
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    column->addWidget(m_emptyText);
    m_emptyButton = new QPushButton(empty);
    m_emptyButton->setObjectName(QStringLiteral("emptyButton"));
    m_emptyButton->setFlat(true);
    m_emptyButton->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_emptyButton, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // The button's action matches its text from refresh: with no query it reloads the list,
    // otherwise it clears the search.
    connect(m_emptyButton, &QPushButton::clicked, this, [this] {
        if (m_deck.query().isEmpty())
            loadWords();
        else
            clearSearch();
    });
    return empty;
}

QWidget *StudyPage::buildCardArea()
{
    m_cardArea = new QWidget(m_body);
    m_cardArea->setObjectName(QStringLiteral("cardArea"));
    // StrongFocus lets the card area hold the keyboard, from a click or from Tab.
    m_cardArea->setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(m_cardArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_planSlot = new QVBoxLayout;
    m_planSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_planSlot);

    auto *scroll = new QScrollArea(m_cardArea);
    m_cardScroll = scroll;
    scroll->setObjectName(QStringLiteral("cardScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The card is fitted to the view (fitCard): a bar would only show while
    // it is fitted again, and take the width it was fitted at.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *region = new QWidget;
    auto *regionRow = new QHBoxLayout(region);
    m_cardColumn = new QWidget(region);
    regionRow->addStretch(1);
    // Stretches of 1, 100 and 1 give the column almost the whole width; its maximum width
    // (applyWidth) caps it, and the stretches then centre it.
    regionRow->addWidget(m_cardColumn, 100);
    regionRow->addStretch(1);
    auto *content = new QVBoxLayout(m_cardColumn);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);
    // This stretch and the one at the end keep the card centred in the view's height.
    content->addStretch(1);

    m_badgeRow = new QWidget(m_cardColumn);
    auto *badges = new QHBoxLayout(m_badgeRow);
    badges->setContentsMargins(0, 0, 0, 0);
    badges->addStretch(1);
    m_rememberedBadge = new TagChip(QStringLiteral("已记住"), AccentColors::blue, m_badgeRow);
    m_rememberedBadge->setObjectName(QStringLiteral("rememberedBadge"));
    m_masteredBadge = new TagChip(QStringLiteral("已熟练"), AccentColors::green, m_badgeRow);
    m_masteredBadge->setObjectName(QStringLiteral("masteredBadge"));
    badges->addWidget(m_rememberedBadge);
    badges->addWidget(m_masteredBadge);
    badges->addStretch(1);
    content->addWidget(m_badgeRow);

    auto *card = new Card(m_cardColumn);
    m_card = card;
    card->setObjectName(QStringLiteral("wordCardArea"));
    card->setCursor(Qt::PointingHandCursor);
    // The page's filter sees the card's mouse releases and opens the detail from them.
    card->installEventFilter(this);
    // The area holds the keyboard; the card is what shows it.
    FocusMarks::mirror(m_cardArea, card);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setObjectName(QStringLiteral("wordCardColumn"));
    cardColumn->setContentsMargins(28, 28, 28, 24);
    cardColumn->setSpacing(12);
    m_wordLabel = new QLabel(card);
    m_wordLabel->setObjectName(QStringLiteral("wordLabel"));
    m_wordLabel->setAlignment(Qt::AlignCenter);
    m_wordLabel->setWordWrap(true);
    // Labels ignore the mouse, so a click on the text lands on the card itself.
    m_wordLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The word above its phonetic line; side by side on a low window, where
    // the room they save goes to the definition.
    m_headLine = new QBoxLayout(QBoxLayout::TopToBottom);
    m_headLine->setSpacing(12);
    m_headLine->addWidget(m_wordLabel);
    cardColumn->addLayout(m_headLine);

    auto *phoneticRow = new QHBoxLayout;
    m_phoneticRow = phoneticRow;
    phoneticRow->setSpacing(8);
    phoneticRow->addStretch(1);
    m_phoneticLabel = new QLabel(card);
    m_phoneticLabel->setObjectName(QStringLiteral("phoneticLabel"));
    m_phoneticLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    phoneticRow->addWidget(m_phoneticLabel);
    m_accentChip = new TagChip(QStringLiteral("美"), AccentColors::indigo, card);
    m_accentChip->setObjectName(QStringLiteral("accentChip"));
    m_accentChip->setClickable(true);
    connect(m_accentChip, &TagChip::clicked, this, [this] {
        // Switches between the US and UK phonetic line and redraws the card, which also changes
        // the chip's text.
        m_usAccent = !m_usAccent;
        refreshCard();
    });
    phoneticRow->addWidget(m_accentChip);
    m_posChip = new TagChip(QString(), AccentColors::orange, card);
    m_posChip->setObjectName(QStringLiteral("partOfSpeechChip"));
    phoneticRow->addWidget(m_posChip);
    m_speakButton = iconButton(card, QStringLiteral("speakButton"));
    m_speakButton->setFocusPolicy(Qt::NoFocus);
    m_speakButton->setToolTip(QStringLiteral("发音"));
    connect(m_speakButton, &QToolButton::clicked, this, &StudyPage::speak);
    phoneticRow->addWidget(m_speakButton);
    phoneticRow->addStretch(1);
    m_headLine->addLayout(phoneticRow);

    auto *definitionBox = new QFrame(card);
    definitionBox->setObjectName(QStringLiteral("definitionBox"));
    definitionBox->setAttribute(Qt::WA_StyledBackground);
    auto *definitionColumn = new QVBoxLayout(definitionBox);
    definitionColumn->setObjectName(QStringLiteral("definitionColumn"));
    definitionColumn->setContentsMargins(16, 14, 16, 8);
    m_definitionLabel = new QLabel(definitionBox);
    m_definitionLabel->setObjectName(QStringLiteral("definitionLabel"));
    m_definitionLabel->setAlignment(Qt::AlignCenter);
    m_definitionLabel->setWordWrap(true);
    m_definitionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A long definition scrolls inside the card rather than pushing the card's end out of sight.
    m_definitionView = new StudyDefinitionView(m_definitionLabel, definitionBox);
    // The page's filter sees the view's resizes and queues a new fit from them.
    m_definitionView->installEventFilter(this);
    m_definitionView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_definitionView->setMaximumWidth(maxDefinitionLineWidth);
    definitionColumn->addWidget(m_definitionView, 0, Qt::AlignHCenter);
    m_detailButton = new QPushButton(QStringLiteral("点击查看完整释义"), definitionBox);
    m_detailButton->setObjectName(QStringLiteral("detailButton"));
    m_detailButton->setFlat(true);
    m_detailButton->setFocusPolicy(Qt::NoFocus);
    m_detailButton->setCursor(Qt::PointingHandCursor);
    connect(m_detailButton, &QPushButton::clicked, this, &StudyPage::showWordDetail);
    definitionColumn->addWidget(m_detailButton, 0, Qt::AlignHCenter);
    cardColumn->addWidget(definitionBox);
    content->addWidget(card);

    m_positionLabel = new QLabel(m_cardColumn);
    m_positionLabel->setObjectName(QStringLiteral("positionLabel"));
    m_positionLabel->setAlignment(Qt::AlignCenter);
    content->addWidget(m_positionLabel);
    content->addStretch(1);
    scroll->setWidget(region);
    m_cardViewport = scroll->viewport();
    // Resizes of the viewport also queue a new fit of the card.
    m_cardViewport->installEventFilter(this);
    column->addWidget(scroll, 1);
    // A snack over the card leaves its end and the position line in sight: the card fits above it.
    SnackBarHost::makeRoomIn(scroll);
    m_cardAreaColumn = column;
    return m_cardArea;
}

QWidget *StudyPage::buildActionBar()
{
    auto *actionBar = new QWidget(m_cardArea);
    actionBar->setObjectName(QStringLiteral("actionBar"));
    auto *actionRow = new QHBoxLayout(actionBar);
    actionRow->setContentsMargins(8, 6, 8, 10);
    actionRow->setSpacing(0);
    for (const ActionSpec &spec : actionSpecs()) {
        auto *button = new StudyActionButton(QString::fromLatin1(spec.icon), QString::fromUtf8(spec.label), spec.color,
                                             spec.emphasised, actionBar);
        button->setObjectName(QString::fromLatin1(spec.objectName));
        const StudyAction action = spec.action;
        connect(button, &QAbstractButton::clicked, this, [this, action] { runAction(action); });
        actionRow->addWidget(button, 1);
        // Each button is paired with its action so refreshKeyBadges can show that action's key on
        // it.
        m_actionButtons.append({action, button});
    }
    // The "循环背词" snacks rise above the buttons instead of covering them.
    SnackBarHost::keepClear(actionBar);
    return actionBar;
}

QList<QWidget *> StudyPage::tabStops() const
{
    // Reading order: the bar, the plan banner above the card (made after its
    // own load, so late in the window's chain), the card, what the card and
    // the action bar hold.
    if (!m_built)
        return FocusOrder::stopsIn(this);
    QList<QWidget *> stops = FocusOrder::stopsIn(m_bar);
    // The banner's stops come right after the bar's. The remaining stops follow in window order,
    // without repeating any already listed.
    for (int i = 0; i < m_planSlot->count(); ++i) {
        if (QWidget *slot = m_planSlot->itemAt(i)->widget())
            stops += FocusOrder::stopsIn(slot);
    }
    for (QWidget *stop : FocusOrder::stopsIn(this)) {
        if (!stops.contains(stop))
            stops.append(stop);
    }
    return stops;
}

// ----- loading -----

void StudyPage::loadWords()
{
    // The spinner hides the card area; its focus comes back with the card.
    QWidget *focused = window()->focusWidget();
    // The OR keeps a request still pending from an earlier load; a new one is added only when
    // focus is on or inside the card area.
    m_refocusAfterLoad = m_refocusAfterLoad || focused == m_cardArea || m_cardArea->isAncestorOf(focused);
    m_words->load();
    // Redraws the switches once the reload has been asked for.
    refreshSwitches();
}

void StudyPage::onWordsLoaded()
{
    // A finished load clears the search box and any pending search.
    m_searchEdit->clear();
    m_searchDebounce->stop();
}

void StudyPage::reloadFromStart()
{
    // Resets the position, so the reload starts at the first word.
    m_deck.resetPosition();
    loadWords();
}

void StudyPage::pickUpBookChange()
{
    // Reloads only when the word list reports that the book changed.
    if (m_words->bookChanged())
        reloadFromStart();
}

// ----- drawing -----

void StudyPage::refresh()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    // The clear button is shown exactly while the deck has a query.
    m_clearButton->setVisible(!m_deck.query().isEmpty());
    // Without a card to keep showing, a list that waits for its cards spins.
    if (m_words->isLoading() || (m_deck.isEmpty() && m_deck.awaitsFirstChunk())) {
        m_body->setCurrentIndex(LoadingPage);
        return;
    }
    if (m_deck.isEmpty()) {
        // A non-empty query picks the search icon, text and button; otherwise the book icon and
        // reload.
        const bool searching = !m_deck.query().isEmpty();
        m_emptyIcon->setPixmap(MaterialIcons::icon(searching ? QStringLiteral("search_off") : QStringLiteral("book"),
                                                   scheme.onSurfaceVariant)
                                   .pixmap(64, 64));
        // A book the app could not import says why it has no words.
        const std::optional<QString> book = ProviderRegistry::isInstalled()
            ? ProviderRegistry::instance().wordProvider().currentBook()
            : std::nullopt;
        const QString notImported = book ? BookImportFailures::studyPageText(*book) : QString();
        // A search message wins; otherwise a text from BookImportFailures for the current book, if
        // it gives one; otherwise the general message.
        m_emptyText->setText(searching                   ? QStringLiteral("未找到匹配的单词")
                                 : notImported.isEmpty() ? QStringLiteral("暂无单词数据")
                                                         : notImported);
        m_emptyButton->setText(searching ? QStringLiteral("清除搜索") : QStringLiteral("刷新词库"));
        m_body->setCurrentIndex(EmptyPage);
        return;
    }
    m_body->setCurrentIndex(CardPage);
    refreshCard();
    // The first card takes the keyboard even from the search box that window
    // activation may have focused; later loads give back only what they took.
    const bool firstCard = !m_focusAsked && m_searchEdit->text().isEmpty();
    // A later load refocuses the card only if loadWords found focus in the card area and the
    // learner is not typing in the search box now.
    if (isVisible() && (firstCard || (m_refocusAfterLoad && !m_searchEdit->hasFocus()))) {
        m_focusAsked = true;
        m_refocusAfterLoad = false;
        m_cardArea->setFocus(Qt::OtherFocusReason);
    }
}

void StudyPage::refreshCard()
{
    // Without a current word the card keeps what it showed.
    const std::optional<Word> current = m_deck.currentWord();
    if (!current)
        return;
    const Word &word = *current;
    const ColorScheme &scheme = AppTheme::schemeFor(this);

    // A mastered word shows only the mastered badge; the row hides when neither badge shows.
    m_rememberedBadge->setVisible(word.isRemembered && !word.isMastered);
    m_masteredBadge->setVisible(word.isMastered);
    m_badgeRow->setVisible(word.isRemembered || word.isMastered);

    const bool wide = m_body->width() > wideLayoutWidth;
    const bool compact = m_body->height() < compactLayoutHeight;
    const bool large = isLargeLayout();
    QFont wordFont = font();
    const double growth = cardGrowth();
    // Compact comes first, then large, then wide. A large window with a growth of 0.5 gets 64 + 8
    // = 72 px; a wide one gets 52 px; anything else gets 38 px.
    wordFont.setPixelSize(compact ? 32 : large ? 64 + qRound(16 * growth) : wide ? 52 : 38);
    wordFont.setBold(true);
    wordFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    m_wordLabel->setFont(wordFont);
    m_wordLabel->setText(word.word);

    // A missing phonetic line for the chosen accent gives an empty text, which hides the label.
    const QString phonetic = m_usAccent ? word.usPhonetic.value_or(QString()) : word.ukPhonetic.value_or(QString());
    m_phoneticLabel->setText(phonetic);
    m_phoneticLabel->setVisible(!phonetic.isEmpty());
    QFont phoneticFont = font();
    phoneticFont.setPixelSize(large ? 20 + qRound(2 * growth) : 18);
    m_phoneticLabel->setFont(phoneticFont);
    // The chip shows if either accent has a phonetic line, so the learner can switch to the one
    // that exists.
    const bool hasPhonetic = (word.usPhonetic && !word.usPhonetic->isEmpty())
        || (word.ukPhonetic && !word.ukPhonetic->isEmpty());
    m_accentChip->setText(m_usAccent ? QStringLiteral("美") : QStringLiteral("英"));
    m_accentChip->setVisible(hasPhonetic);
    const QString partOfSpeech = word.partOfSpeechChinese();
    m_posChip->setText(partOfSpeech);
    m_posChip->setVisible(!partOfSpeech.isEmpty());
    m_speakButton->setIcon(MaterialIcons::icon(QStringLiteral("volume_up"), scheme.primary));

    QFont definitionFont = font();
    // Compact 16 px, large 20 px plus up to 2 px of growth, otherwise 17 px.
    definitionFont.setPixelSize(compact ? 16 : large ? 20 + qRound(2 * growth) : 17);
    m_definitionLabel->setFont(definitionFont);
    m_definitionLabel->setText(word.definition);
    m_detailButton->setIcon(MaterialIcons::icon(QStringLiteral("open_in_full"), scheme.primary));
    // The deck's position and total, e.g. "3 / 120".
    m_positionLabel->setText(QStringLiteral("%1 / %2").arg(m_deck.position()).arg(m_deck.total()));
    arrangeHead();
    // Fitting waits for the queued call, after layout has taken the new texts and fonts.
    queueFitCard();
}

void StudyPage::queueFitCard()
{
    // The flag merges any number of requests into one fit in the next turn.
    if (m_fitQueued)
        return;
    m_fitQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fitQueued = false;
            fitCard();
        },
        Qt::QueuedConnection);
}

void StudyPage::fitCard()
{
    // Arranged again on the view's settled width: a resize of the window
    // reaches the page before its view.
    arrangeHead();
    QLayout *regionLayout = m_cardScroll->widget()->layout();
    // At the view's width without a scroll bar (arrangeHead): once the card
    // fits there, a bar shown meanwhile goes again.
    const int width = m_cardScroll->contentsRect().width();
    const QMargins padding = regionLayout->contentsMargins();
    // The region's current top and bottom margins are swapped for full padding, so need is
    // measured as if no padding had been taken. With padding 24 and margins of 10 and 10, need is
    // the height plus 48 minus 20.
    const int need = (regionLayout->hasHeightForWidth() ? regionLayout->totalHeightForWidth(width)
                                                        : regionLayout->totalSizeHint().height())
        + 2 * m_regionPadding - padding.top() - padding.bottom();
    // What the view lacks (or has to spare) comes off (or goes to) the definition; everything else keeps its size.
    m_definitionView->relayout();
    const int shown = m_definitionView->sizeHint().height();
    // room is the definition's height plus what the viewport has to spare; with 200 shown, a
    // viewport of 600 and a need of 700, room is 100.
    const int room = shown + m_cardScroll->viewport()->height() - need;
    // Down to one line; what the view still lacks comes off the padding above and below the card.
    const int lacking = std::max(0, m_definitionLabel->fontMetrics().lineSpacing() - room);
    const int vertical = std::max(0, m_regionPadding - (lacking + 1) / 2);
    // Top and bottom get the same margin; left and right are kept.
    regionLayout->setContentsMargins(padding.left(), vertical, padding.right(), vertical);
    m_definitionView->setRoom(room);
}

void StudyPage::refreshSwitches()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_loopButton->setIcon(MaterialIcons::icon(QStringLiteral("repeat"), AccentColors::indigo));
    m_dedupButton->setIcon(MaterialIcons::icon(
        QStringLiteral("filter_list"), m_words->dedupEnabled() ? AccentColors::indigo : scheme.onSurfaceVariant));
    m_dedupButton->setToolTip(m_words->dedupEnabled() ? QStringLiteral("去重模式：仅学本级别独有词")
                                                      : QStringLiteral("正常模式：学全部词（点按开启去重）"));
    const bool shuffled = m_deck.sortMode() == StudyDeck::SortMode::shuffled;
    m_sortButton->setIcon(
        MaterialIcons::icon(shuffled ? QStringLiteral("shuffle") : QStringLiteral("sort_by_alpha"), scheme.onSurface));
    // The tooltip names the mode that a click switches to.
    m_sortButton->setToolTip(shuffled ? QStringLiteral("字母顺序") : QStringLiteral("乱序"));
    m_bookButton->setIcon(MaterialIcons::icon(QStringLiteral("local_library"), scheme.onSurface));
    m_clearButton->setIcon(MaterialIcons::icon(QStringLiteral("close"), scheme.onSurfaceVariant));
    if (auto *icon = m_bar->findChild<QLabel *>(QStringLiteral("searchIcon")))
        icon->setPixmap(MaterialIcons::icon(QStringLiteral("search"), scheme.onSurfaceVariant).pixmap(20, 20));
    if (auto *box = m_bar->findChild<QFrame *>(QStringLiteral("searchBox"))) {
        // The focus border follows the focusMark property that FocusMarks sets on the box. The
        // colours come from the current scheme, so this is rebuilt whenever the palette changes.
        box->setStyleSheet(QStringLiteral("#searchBox { background: %1; border: 2px solid transparent;"
                                          " border-radius: 10px; }"
                                          " #searchBox[focusMark=\"true\"] { border-color: %2; }"
                                          " #searchBox QLineEdit { background: transparent; border: none; }")
                               .arg(scheme.surfaceContainerHighest.name(), AppTheme::focusRing(scheme).name()));
    }
    if (auto *box = findChild<QFrame *>(QStringLiteral("definitionBox"))) {
        box->setStyleSheet(QStringLiteral("#definitionBox { background: %1; border-radius: 12px; }")
                               .arg(AppColors::blockSurface(scheme).name()));
    }
    m_positionLabel->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    m_phoneticLabel->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
}

void StudyPage::refreshKeyBadges()
{
    const StudyShortcuts &shortcuts = StudyShortcuts::instance();
    // Each button's badge shows the key currently bound to its action.
    for (const auto &[action, button] : m_actionButtons)
        button->setKeyBadge(StudyShortcuts::keyBadge(shortcuts.keyFor(action)));
}

void StudyPage::applyWidth()
{
    const bool wide = m_body->width() > wideLayoutWidth;
    const bool compact = m_body->height() < compactLayoutHeight;
    // The region padding is 8 when compact, 24 when wide and 12 otherwise; fitCard reads it as
    // m_regionPadding.
    const int padding = compact ? 8 : wide ? 24 : 12;
    m_regionPadding = padding;
    if (auto *layout = m_cardColumn->parentWidget()->layout())
        layout->setContentsMargins(padding, padding, padding, padding);
    if (auto *layout = m_cardColumn->layout())
        layout->setSpacing(compact ? 6 : 12);
    // A card grown on a large window takes more room around its lines too.
    const int grownPadding = qRound(24 * cardGrowth());
    if (auto *layout = m_card->findChild<QVBoxLayout *>(QStringLiteral("wordCardColumn"))) {
        layout->setContentsMargins(compact ? QMargins(16, 10, 16, 10)
                                           : QMargins(28, 28 + grownPadding, 28, 24 + grownPadding));
        layout->setSpacing(compact ? 6 : 12 + grownPadding / 3);
    }
    if (auto *layout = m_card->findChild<QVBoxLayout *>(QStringLiteral("definitionColumn")))
        layout->setContentsMargins(compact ? QMargins(12, 6, 12, 6) : QMargins(16, 14, 16, 8));
    // The large width runs linearly from maxLargeCardWidth at growth 0 to maxGrownCardWidth at
    // growth 1.
    const int large = maxLargeCardWidth + qRound((maxGrownCardWidth - maxLargeCardWidth) * cardGrowth());
    m_cardColumn->setMaximumWidth(isLargeLayout() ? large : wide ? maxCardWidth : QWIDGETSIZE_MAX);
    // The card's fonts depend on the same sizes, so the card is redrawn too.
    refreshCard();
}

void StudyPage::arrangeHead()
{
    // On a low window the word and its phonetic line share a row, meeting in
    // its middle, and "点击查看完整释义" joins them: the lines they save go to
    // the definition. Only as far as the row holds them, for this word.
    const bool compact = m_body->height() < compactLayoutHeight;
    // The region's padding and the card's margins on a low window (applyWidth).
    // Measured without the view's scroll bar: the card is fitted to the view,
    // and a bar that shows while it is fitted again (the window or the room a
    // snack takes changed) must not leave the card taller than it needs to be.
    const int view = m_cardScroll->contentsRect().width();
    // The region's compact padding (8) and the card's compact margins (16) come off each side; a
    // 700 px view with no cap leaves 684 − 32 = 652.
    const int room = std::min(view - 2 * 8, m_cardColumn->maximumWidth()) - 2 * 16;
    // Eight px of slack keeps the word from being squeezed against the phonetic line.
    const int word = m_wordLabel->fontMetrics().horizontalAdvance(m_wordLabel->text()) + 8;
    int line = 0;
    for (int i = 0; i < m_phoneticRow->count(); ++i) {
        QWidget *part = m_phoneticRow->itemAt(i)->widget();
        // Adds up the visible widgets of the phonetic row; the stretches have no widget, and the
        // detail button is measured apart.
        if (part && part != m_detailButton && !part->isHidden())
            line += part->sizeHint().width() + m_phoneticRow->spacing();
    }
    const int gap = m_headLine->spacing();
    // Side by side only on a low window, and only when the word and the line fit within room.
    const bool side = compact && word + gap + line <= room;
    // The detail button moves up only if it fits beside the word and the line as well.
    const bool detailUp = side && word + gap + line + m_detailButton->sizeHint().width() <= room;
    m_headLine->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_headLine->setStretch(0, side ? 1 : 0);
    m_headLine->setStretch(1, side ? 1 : 0);
    m_wordLabel->setAlignment(side ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
    // Side by side, the row's leading stretch goes, so the line sits right after the word.
    m_phoneticRow->setStretch(0, side ? 0 : 1);
    // The button is moved only when its place actually changes.
    if (detailUp == m_detailInHeadLine)
        return;
    m_detailInHeadLine = detailUp;
    auto *definitionColumn = m_card->findChild<QVBoxLayout *>(QStringLiteral("definitionColumn"));
    if (detailUp) {
        definitionColumn->removeWidget(m_detailButton);
        // Inserted before the row's trailing stretch, which is its last item.
        m_phoneticRow->insertWidget(m_phoneticRow->count() - 1, m_detailButton);
    } else {
        m_phoneticRow->removeWidget(m_detailButton);
        definitionColumn->addWidget(m_detailButton, 0, Qt::AlignHCenter);
    }
}

bool StudyPage::isLargeLayout() const
{
    // Large needs both the width and the height of largeLayoutSize.
    return m_body->width() >= largeLayoutSize.width() && m_body->height() >= largeLayoutSize.height();
}

double StudyPage::cardGrowth() const
{
    if (!isLargeLayout())
        return 0;
    // Grows from a laptop's region (about 1200 × 640) to a large window's (about 1500 × 800).
    const double across = (m_body->width() - 1200) / 300.0;
    const double down = (m_body->height() - 640) / 160.0;
    return std::clamp(std::min(across, down), 0.0, 1.0);
}

// ----- actions -----

void StudyPage::runAction(StudyAction action)
{
    switch (action) {
    case StudyAction::prev:
        prevWord();
        break;
    case StudyAction::next:
        nextWord();
        break;
    case StudyAction::showDetail:
        showWordDetail();
        break;
    case StudyAction::addWordBook:
        addToWordBook();
        break;
    case StudyAction::addReview:
        addToReview();
        break;
    case StudyAction::markRemembered:
        markAsRemembered();
        break;
    case StudyAction::markMastered:
        markAsMastered();
        break;
    case StudyAction::speak:
        speak();
        break;
    }
}

void StudyPage::nextWord()
{
    m_deck.next();
    refreshCard();
    // Called after every step forward, once the card has been redrawn.
    m_words->fetchChunk();
}

void StudyPage::prevWord()
{
    m_deck.previous();
    refreshCard();
}

void StudyPage::speak()
{
    const std::optional<Word> word = m_deck.currentWord();
    // With no current word an empty string is passed; any failure is reported through
    // MediaNotices.
    MediaNotices::watchSpeech(TtsService::instance().speakEnglish(word ? word->word : QString(), m_usAccent), this,
                              "Speaking the word failed:");
}

void StudyPage::markAsRemembered()
{
    const std::optional<Word> word = m_deck.currentWord();
    if (!word)
        return;
    whenFinished(ProviderRegistry::instance().wordProvider().markAsRemembered(*word), this, [this](QFuture<void> done) {
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "Marking the word remembered failed:" << failureText(failure);
            // The failure withdraws an earlier snack with the same text.
            takeBackConfirmation(QStringLiteral("已标记为已记住"));
            return;
        }
        snack(QStringLiteral("已标记为已记住"), LoopSource::remembered);
        // The hook is set only once finishBuild has run.
        if (m_planReload)
            m_planReload();
    });
}

void StudyPage::markAsMastered()
{
    const std::optional<Word> word = m_deck.currentWord();
    if (!word)
        return;
    whenFinished(ProviderRegistry::instance().wordProvider().markAsMastered(*word), this, [this](QFuture<void> done) {
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "Marking the word mastered failed:" << failureText(failure);
            takeBackConfirmation(QStringLiteral("已标记为已熟练"));
            return;
        }
        snack(QStringLiteral("已标记为已熟练"), LoopSource::mastered);
        if (m_planReload)
            m_planReload();
        // Only a successful mastered mark moves on to the next word.
        nextWord();
    });
}

void StudyPage::addToReview()
{
    const std::optional<Word> word = m_deck.currentWord();
    if (!word)
        return;
    whenFinished(ProviderRegistry::instance().reviewProvider().addWordToReview(*word), this,
                 [this](QFuture<void> done) {
                     if (const auto failure = futureFailure(done)) {
                         qWarning().noquote() << "Adding the word to review failed:" << failureText(failure);
                         takeBackConfirmation(QStringLiteral("已加入复习计划"));
                         return;
                     }
                     snack(QStringLiteral("已加入复习计划"), LoopSource::review);
                 });
}

void StudyPage::addToWordBook()
{
    const std::optional<Word> word = m_deck.currentWord();
    if (!word)
        return;
    whenFinished(ProviderRegistry::instance().wordProvider().addToWordBook(*word), this, [this](QFuture<void> done) {
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "Adding the word to the word book failed:" << failureText(failure);
            takeBackConfirmation(QStringLiteral("已加入生词本"));
            return;
        }
        snack(QStringLiteral("已加入生词本"), LoopSource::wordBook);
    });
}

void StudyPage::takeBackConfirmation(const QString &text)
{
    // An earlier success of the same action must not stand on screen (or come
    // back after the failure notice) as if this one had been saved too.
    if (SnackBarHost *host = SnackBarHost::of(this))
        host->withdraw(text);
}

void StudyPage::snack(const QString &text, LoopSource source)
{
    // The snack may outlive the page; the QPointer makes its action do nothing then.
    QPointer<StudyPage> page(this);
    SnackBarHost::showFor(
        this, SnackBarRequest{text, SnackBarHost::defaultDurationMs, QStringLiteral("循环背词"), [page, source] {
                                  if (page)
                                      page->openLoopQuiz(source);
                              }});
}

void StudyPage::openLoopQuiz(LoopSource source)
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new LoopQuizPage(source));
}

void StudyPage::showWordDetail()
{
    const std::optional<Word> word = m_deck.currentWord();
    if (!word)
        return;
    // A word that has its detail, or has no id to read it by, opens at once.
    if (word->hasDetail || !word->id) {
        openDetailSheet(*word);
        return;
    }
    // The list holds words without their detail: read the whole row first.
    whenFinished(ProviderRegistry::instance().wordProvider().getWordById(*word->id), this,
                 [this, shown = *word](QFuture<std::optional<Word>> done) {
                     std::optional<Word> whole;
                     if (const auto failure = futureFailure(done))
                         qWarning().noquote() << "Reading the word's detail failed:" << failureText(failure);
                     else
                         whole = done.result();
                     // On a failure, or when no row is found, the sheet opens with the word as the
                     // list holds it.
                     openDetailSheet(whole.value_or(shown));
                 });
}

void StudyPage::openDetailSheet(const Word &word)
{
    // Adding the word to the word book from the sheet closes it and opens the word book.
    auto sheet = std::make_shared<QPointer<BottomSheet>>();
    auto *card = new WordCard(word, [this, sheet] {
        if (*sheet)
            (*sheet)->dismiss();
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new WordBookPage);
    });
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("wordDetailScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(new MaxWidthContent(alignedTop(card)));
    *sheet = BottomSheet::open(window(), scroll, 0.75);
}

// ----- search and switches -----

void StudyPage::onSearchChanged(const QString &text)
{
    // setQuery returns false when nothing changed, and then nothing else happens.
    if (!m_deck.setQuery(text))
        return;
    // An empty query stops any pending search and goes back to the list.
    if (m_deck.query().isEmpty()) {
        m_searchDebounce->stop();
        m_words->fetchChunk();
        refresh();
        return;
    }
    m_clearButton->setVisible(true);
    m_searchDebounce->start();
}

void StudyPage::runSearch(const QString &query)
{
    // A page pushed over this one, or another tab, leaves it in place: the
    // search still runs, so the box and the card agree on return.
    if (query.isEmpty() || m_deck.query() != query)
        return;
    whenFinished(ProviderRegistry::instance().wordProvider().searchSuggestions(query), this,
                 [this, query](QFuture<QList<Word>> done) {
                     // An answer for an older text is dropped.
                     if (m_deck.query() != query)
                         return;
                     if (const auto failure = futureFailure(done)) {
                         qWarning().noquote()
                             << "Searching the words failed, filtering the loaded ones:" << failureText(failure);
                         // A failed search falls back to matching the words already loaded.
                         m_deck.showResults(m_deck.localMatches(query));
                     } else {
                         m_deck.showResults(done.result());
                     }
                     refresh();
                 });
}

void StudyPage::clearSearch()
{
    m_searchEdit->clear();
    // clear() does not emit textEdited, so the emptied query is passed on by hand.
    onSearchChanged(QString());
}

void StudyPage::toggleSortMode()
{
    m_deck.toggleSortMode();
    refreshSwitches();
    // The new order takes effect through a reload from the first word.
    reloadFromStart();
}

void StudyPage::toggleDedup()
{
    m_words->setDedupEnabled(!m_words->dedupEnabled());
    refreshSwitches();
    reloadFromStart();
}

// ----- events -----

bool StudyPage::takesStudyKey(QObject *receiver, QKeyEvent *event)
{
    // Only the card's own body answers (not the empty state, not the spinner),
    // and only while the page is shown with nothing over it.
    if (!isVisible() || m_body->currentIndex() != CardPage || !receiver->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(receiver);
    // Keys for another window, or while a modal, a popup or a host overlay covers the page, are
    // left alone.
    if (target->window() != window() || QApplication::activeModalWidget() || QApplication::activePopupWidget()
        || HostOverlay::isCovering(this))
        return false;
    // Looked at once, where the key arrives first: the focused control, else
    // the window. A key sent to the card area itself (not passed up to it from
    // a control inside) is the card's too.
    QWidget *focused = QApplication::focusWidget();
    const auto inCard = [this](const QWidget *widget) {
        return widget && (widget == m_cardArea || m_cardArea->isAncestorOf(widget));
    };
    // True when the key was sent to the card area, or to something inside it, while focus is
    // outside the card.
    const bool sentToCard = inCard(target) && !inCard(focused);
    // The filter sees the event again at each widget it is passed up to; only the first receiver,
    // the focused widget or else the window, decides.
    if (target != (focused ? focused : window()) && !sentToCard)
        return false;
    QWidget *holder = sentToCard ? target : focused;
    // A control that takes typed text keeps the key.
    if (holder && takesTypedText(holder))
        return false;
    const std::optional<LogicalKey> key = LogicalKeys::fromQtKey(event->key());
    if (!key)
        return false;
    const std::optional<StudyAction> action = StudyShortcuts::instance().actionFor(*key);
    if (!action)
        return false;
    // A control the learner moved to with the keyboard (a tab of the rail, the
    // test nudge's button) keeps the keys that press it.
    if (isStudyActivationKey(event->key()) && holder && holder != m_cardArea && FocusMarks::reachedByKeyboard(holder))
        return false;
    // A held key acts once; its repeats go nowhere else either.
    if (!event->isAutoRepeat())
        runAction(*action);
    return true;
}

bool StudyPage::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes are only observed: the fit is queued and the event goes on.
    if (event->type() == QEvent::Resize && (watched == m_definitionView || watched == m_cardViewport)) {
        queueFitCard();
        return false;
    }
    if (event->type() == QEvent::KeyPress && takesStudyKey(watched, static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == m_card && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a left release inside the card opens the detail; dragging out before release
        // cancels it.
        if (mouse->button() == Qt::LeftButton && m_card->rect().contains(mouse->position().toPoint()))
            showWordDetail();
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void StudyPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_built)
        return;
    // A book picked elsewhere while the page was hidden reloads the list here.
    pickUpBookChange();
    // If cards were ready before the page first showed, the card takes the keyboard now.
    if (!m_words->isLoading() && !m_deck.isEmpty() && !m_focusAsked) {
        m_focusAsked = true;
        m_cardArea->setFocus(Qt::OtherFocusReason);
    }
}

void StudyPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Palette and style changes redraw the colours, the icons and the card.
    if (m_built && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
        if (m_sortButton)
            refreshSwitches();
        if (m_positionLabel)
            refreshCard();
        pickUpBookChange();
    }
}

void StudyPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Before the build finishes the widgets that applyWidth sizes may not exist.
    if (m_built)
        applyWidth();
}

void StudyPage::paintEvent(QPaintEvent *event)
{
    // Each paint schedules the next part; scheduleNextPart ignores calls once the build has
    // finished.
    QWidget::paintEvent(event);
    // The light frame is on screen: the rest of the page follows.
    scheduleNextPart();
}
