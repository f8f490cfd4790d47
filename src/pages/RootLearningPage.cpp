/*
 * Builds the page for learning one word root: a stacked widget holding a tree of the root's words,
 * flash cards and a fill-in quiz, with a row of three tabs under it. The practice state (current
 * tab, position, whether the current item is answered, the typed answer) lives in m_practice. Each
 * click first changes that state, then showTab rebuilds the current tab's widgets from it and
 * re-links the Tab chain. Rebuilds that would delete the widget whose click is still running are
 * put off with a zero-time single shot. The generator is seeded once, at construction, and the
 * same generator is handed to every startQuiz and ensureCards call.
 */
#include "pages/RootLearningPage.h"

#include "pages/roots/RootParts.h"
#include "providers/roots/EtymologyStories.h"
#include "providers/roots/RootsCatalog.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "theme/FillColors.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/PageFrame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns a style fragment without a selector; callers wrap it in "#name { ... }" so that only
// that object is styled, not its children. Colours are written as #AARRGGBB so their alpha is
// kept. The first arg fills %1 and %2 and the second fills %3: boxStyle(white, black) gives
// "background: #ffffffff; border: 1px solid #ff000000; border-radius: 12px;".
QString boxStyle(const QColor &background, const QColor &border, int radius = 12)
{
    return QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px;")
        .arg(background.name(QColor::HexArgb), border.name(QColor::HexArgb))
        .arg(radius);
}

// Side of the square floating play button in pixels, also added to the tree rows' right margin.
constexpr int kQuizButtonSide = 56;
// The bottom navigation's three tabs together at most this wide.
constexpr int kNavTabsWidth = 600;

// Wraps content in a frameless scroll area that sizes the widget to the viewport and never scrolls
// sideways, so the content only grows downward.
QScrollArea *scroller(QWidget *content, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    // The page's readable width on a wide window, in its middle.
    area->setWidget(new MaxWidthContent(content));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

// Returns the same label, so creating and centring a label fits in one expression.
QLabel *centredRootLabel(QLabel *label)
{
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A filled button with white text: its colour deepened as far as the text needs.
QPushButton *actionButton(const QString &text, const QString &name, const QColor &color, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setMinimumHeight(42);
    button->setCursor(Qt::PointingHandCursor);
    // The 2 px border is always there and only transparent until the focusMark property is "true",
    // so the button keeps its size when the focus ring appears.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid transparent; border-radius: 10px;"
                       " padding: 4px 16px; font-weight: 600; }"
                       " QPushButton[focusMark=\"true\"] { border-color: %2; }")
            .arg(FillColors::behind(color, Qt::white).name(), AppTheme::focusRing(AppTheme::schemeFor(parent)).name()));
    return button;
}

// The controls Tab stops at inside `content`, in its focus chain's order (shown or not yet).
QList<QWidget *> stopsOf(QWidget *content)
{
    // Walks the focus chain from the widget after content until the chain returns to content or
    // ends. It keeps descendants whose focus policy contains the TabFocus bit (Tab, Strong and
    // Wheel focus, but not ClickFocus), and skips any widget already taken.
    QList<QWidget *> stops;
    for (QWidget *w = content->nextInFocusChain(); w && w != content; w = w->nextInFocusChain()) {
        if (content->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !stops.contains(w))
            stops.append(w);
    }
    return stops;
}

} // namespace

// Without a seed, the generator is seeded from Qt's global random source, so the order differs
// from run to run.
RootLearningPage::RootLearningPage(const WordRootModel &root, QWidget *parent)
    : RootLearningPage(root, QRandomGenerator::global()->generate(), parent)
{
}

// A fixed seed gives startQuiz and ensureCards the same random sequence each time. The practice
// state is built from the root's word list.
RootLearningPage::RootLearningPage(const WordRootModel &root, quint32 seed, QWidget *parent)
    : QWidget(parent)
    , m_root(root)
    , m_practice(root.words())
    , m_random(seed)
{
    setObjectName(QStringLiteral("rootLearningPage"));
    auto *column = createPageColumn(this, QStringLiteral("词根 ") + m_root.root(), PageTitle::centred);

    // Its stretch of 1 gives the tabs all the height above the bottom navigation.
    m_tabs = new QStackedWidget(this);
    column->addWidget(m_tabs, 1);

    // Tree tab, with the floating play button over its list.
    auto *treePage = new QWidget(m_tabs);
    // A grid rather than a box layout, so that the scroll area and the play button can share cell
    // (0, 0), with the button drawn over the list.
    auto *treeGrid = new QGridLayout(treePage);
    treeGrid->setContentsMargins(0, 0, 0, 0);
    auto *treeContent = new QWidget(treePage);
    auto *treeColumn = new QVBoxLayout(treeContent);
    // The rows leave a lane on the right for the quiz button that floats over
    // them, so it never covers a row's chevron.
    treeColumn->setContentsMargins(16, 12, 16 + kQuizButtonSide, 80);
    treeColumn->setSpacing(12);
    auto *treeHead = new QWidget(treeContent);
    treeColumn->addWidget(treeHead);
    // Created without a parent. It joins treeContent when added to treeColumn, and from then on
    // buildTree takes its parentWidget() as the host of new rows.
    m_treeWords = new QVBoxLayout;
    m_treeWords->setSpacing(8);
    treeColumn->addLayout(m_treeWords);
    // Keeps the rows at the top when they are shorter than the viewport.
    treeColumn->addStretch(1);
    treeGrid->addWidget(scroller(treeContent, treePage), 0, 0);
    m_play = new QToolButton(treePage);
    m_play->setObjectName(QStringLiteral("startQuizButton"));
    m_play->setToolTip(QStringLiteral("填空测试"));
    m_play->setFixedSize(kQuizButtonSide, kQuizButtonSide);
    m_play->setIconSize(QSize(28, 28));
    m_play->setIcon(MaterialIcons::icon(QStringLiteral("play_arrow"), Qt::white));
    // The white play mark is the button's only label: the green deepened as far as it needs to show.
    m_play->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: 2px solid transparent; border-radius: 16px; }"
                       " QToolButton[focusMark=\"true\"] { border-color: %2; }")
            .arg(FillColors::behind(AccentColors::green, Qt::white, AppColors::iconRatio).name(),
                 AppTheme::focusRing(AppTheme::schemeFor(this)).name()));
    m_play->setCursor(Qt::PointingHandCursor);
    connect(m_play, &QToolButton::clicked, this, &RootLearningPage::startQuiz);
    // Same cell as the scroll area. The alignment pins the button to the bottom-right corner
    // instead of stretching it over the list.
    treeGrid->addWidget(m_play, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    // These margins inset both the list and the button 20 px from the right and bottom edges.
    treeGrid->setContentsMargins(0, 0, 20, 20);
    m_tabs->addWidget(treePage);

    // The tree header and story, built once.
    {
        // The header and story never change with the practice state, so they are built here and
        // buildTree only rebuilds the word rows.
        const ColorScheme &scheme = AppTheme::schemeFor(this);
        auto *headLayout = new QVBoxLayout(treeHead);
        headLayout->setContentsMargins(0, 0, 0, 0);
        headLayout->setSpacing(12);
        const TagColors tag = AppColors::tag(scheme, AccentColors::green);
        auto *header = new QFrame(treeHead);
        header->setObjectName(QStringLiteral("rootHeader"));
        // Border and background share the tag colour, so the border does not show.
        header->setStyleSheet(QStringLiteral("#rootHeader { %1 }").arg(boxStyle(tag.background, tag.background, 16)));
        auto *headerColumn = new QVBoxLayout(header);
        headerColumn->setContentsMargins(20, 18, 20, 18);
        // An empty root shows "?" instead of a blank header.
        auto *rootLabel = RootParts::plainLabel(m_root.root().isEmpty() ? QStringLiteral("?") : m_root.root().toLower(),
                                                header, 26, true);
        rootLabel->setStyleSheet(QStringLiteral("color: %1;").arg(tag.text.name()));
        headerColumn->addWidget(centredRootLabel(rootLabel));
        // The core image line is left out entirely when there is no first meaning.
        if (!m_root.firstMeaning().isEmpty()) {
            auto *image = RootParts::plainLabel(QStringLiteral("核心意象：") + m_root.firstMeaning(), header, 12);
            image->setObjectName(QStringLiteral("coreImageLabel"));
            // The tag's text colour is faded to 0.75 over the background, then passed through
            // AppColors::readable against that same background.
            image->setStyleSheet(
                QStringLiteral("color: %1;")
                    .arg(AppColors::readable(AppColors::composite(tag.text, 0.75, tag.background), tag.background)
                             .name()));
            headerColumn->addWidget(centredRootLabel(image));
        }
        headLayout->addWidget(header);

        auto *story = new QFrame(treeHead);
        story->setObjectName(QStringLiteral("storyBox"));
        story->setStyleSheet(
            QStringLiteral("#storyBox { %1 }")
                .arg(boxStyle(AppColors::blockSurface(scheme), AppColors::blockBorder(AccentColors::indigo))));
        auto *storyColumn = new QVBoxLayout(story);
        storyColumn->setContentsMargins(16, 12, 16, 12);
        auto *heading = RootParts::plainLabel(QStringLiteral("📖 词源小故事"), story, 12, true);
        heading->setStyleSheet(
            QStringLiteral("color: %1;")
                .arg(AppColors::readable(AccentColors::indigo, AppColors::blockSurface(scheme)).name()));
        storyColumn->addWidget(heading);
        auto *storyText = RootParts::plainLabel(EtymologyStories::storyFor(m_root.root()), story, 11);
        storyText->setObjectName(QStringLiteral("storyText"));
        storyColumn->addWidget(storyText);
        headLayout->addWidget(story);
    }

    // Stack index 1, after the tree page at 0. Its contents are made only in buildCards.
    auto *cardsContent = new QWidget(m_tabs);
    m_cards = new QVBoxLayout(cardsContent);
    m_cards->setContentsMargins(20, 16, 20, 16);
    m_cards->setSpacing(14);
    m_tabs->addWidget(scroller(cardsContent, m_tabs));

    // Stack index 2. showTab uses m_practice.tab() directly as the stack index, so the Tab values
    // must follow this order.
    auto *quizContent = new QWidget(m_tabs);
    m_quiz = new QVBoxLayout(quizContent);
    m_quiz->setContentsMargins(20, 16, 20, 16);
    m_quiz->setSpacing(14);
    m_tabs->addWidget(scroller(quizContent, m_tabs));

    // Bottom navigation.
    auto *nav = new QFrame(this);
    nav->setObjectName(QStringLiteral("rootNavBar"));
    nav->setStyleSheet(QStringLiteral("#rootNavBar { border-top: 1px solid %1; }")
                           .arg(AppTheme::schemeFor(this).outlineVariant.name()));
    auto *navLine = new QHBoxLayout(nav);
    navLine->setContentsMargins(8, 4, 8, 4);
    // The line runs the window's width; its three tabs keep together in the middle.
    auto *navButtons = new QWidget(nav);
    auto *navRow = new QHBoxLayout(navButtons);
    navRow->setContentsMargins(0, 0, 0, 0);
    // The nav line spans the window, while the buttons are held to kNavTabsWidth in its middle.
    navLine->addLayout(MaxWidthContent::centredRow(navButtons, kNavTabsWidth));
    // The row order must match the stack order: the index i is passed to selectTab and compared
    // with m_practice.tab().
    const struct
    {
        const char16_t *label;
        const char16_t *icon;
        const char16_t *name;
    } tabs[] = {{u"思维导图", u"account_tree", u"treeTabButton"},
                {u"卡片复习", u"style", u"cardsTabButton"},
                {u"填空测试", u"quiz", u"quizTabButton"}};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QToolButton(navButtons);
        button->setObjectName(QString::fromUtf16(tabs[i].name));
        button->setText(QString::fromUtf16(tabs[i].label));
        // The icon name is kept on the button so that showTab can redraw the icon in the selected
        // or unselected colour.
        button->setProperty("iconName", QString::fromUtf16(tabs[i].icon));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(24, 24));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        button->setCursor(Qt::PointingHandCursor);
        // i is captured by value, so each button selects its own tab.
        connect(button, &QToolButton::clicked, this, [this, i] { selectTab(i); });
        navRow->addWidget(button);
        m_navButtons.append(button);
    }
    column->addWidget(nav);

    // The tree rows are built once here; showTab rebuilds only the cards and quiz tabs.
    buildTree();
    // Checks the button of the starting tab, builds that tab if it is cards or quiz, and orders
    // the Tab stops.
    showTab();
}

// Empties the layout from the front until takeAt returns null. Widgets are hidden at once but
// deleted later, so a widget whose signal is still running is not destroyed under it. A nested
// layout is emptied first; because a layout is its own item, deleting the item then deletes the
// layout. For a widget, only its wrapping item is deleted.
void RootLearningPage::clear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout *child = item->layout()) {
            clear(child);
        }
        delete item;
    }
}

// Does nothing when index is out of range or the item there is a spacer or a layout.
void RootLearningPage::focusCardAt(QLayout *layout, int index)
{
    if (QLayoutItem *item = layout->itemAt(index); item && item->widget())
        takeFocus(item->widget());
}

void RootLearningPage::takeFocus(QWidget *widget)
{
    // A widget just laid out shows only at the next turn of the event loop,
    // and a widget not shown yet cannot take the focus.
    widget->show();
    widget->setFocus(Qt::OtherFocusReason);
}

// The quiz tab is never simply shown: any press on it, even when it is already current, goes
// through startQuiz.
void RootLearningPage::selectTab(int tab)
{
    if (tab == RootPractice::QuizTab) {
        startQuiz();
        return;
    }
    m_practice.showTab(static_cast<RootPractice::Tab>(tab));
    showTab();
}

// Reached both from the quiz tab and from the floating play button.
void RootLearningPage::startQuiz()
{
    m_practice.startQuiz(m_random);
    showTab();
}

void RootLearningPage::showTab()
{
    // Every nav button is restyled on each call, not just the one that changed, so exactly one
    // ends up checked and green.
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    for (int i = 0; i < m_navButtons.size(); ++i) {
        const bool selected = i == m_practice.tab();
        m_navButtons[i]->setChecked(selected);
        const QColor color = selected ? AppColors::readable(AccentColors::green, scheme.surface)
                                      : scheme.onSurfaceVariant;
        m_navButtons[i]->setIcon(MaterialIcons::icon(m_navButtons[i]->property("iconName").toString(), color));
        m_navButtons[i]->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; border: 2px solid transparent; border-radius: 10px;"
                           " font-weight: %2; }"
                           " QToolButton[focusMark=\"true\"] { border-color: %3; }")
                .arg(color.name(), selected ? QStringLiteral("600") : QStringLiteral("400"),
                     AppTheme::focusRing(scheme).name()));
    }
    // The tree tab is not rebuilt here; only a word toggle rebuilds it.
    if (m_practice.tab() == RootPractice::CardsTab)
        buildCards();
    else if (m_practice.tab() == RootPractice::QuizTab)
        buildQuiz();
    m_tabs->setCurrentIndex(m_practice.tab());
    orderTabStops();
}

void RootLearningPage::orderTabStops()
{
    // The tab's own controls are made after the bottom tabs; Tab reads them
    // first, then ▶ (over the word rows), then the bottom tabs.
    QList<QWidget *> chain = stopsOf(m_tabs->currentWidget());
    // The play button is a child of the tree page, so it is already in the list wherever the focus
    // chain had it; it is moved to the end of the page's own stops.
    if (m_practice.tab() == RootPractice::TreeTab) {
        chain.removeAll(m_play);
        chain.append(m_play);
    }
    for (QToolButton *button : std::as_const(m_navButtons))
        chain.append(button);
    // Links each neighbouring pair. For [row 0, row 1, ▶, tab 0, tab 1, tab 2] that makes five
    // setTabOrder calls. A list of zero or one entries sets nothing.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

// m_expanded holds word indices, and several rows can be open at once. A second click on a row
// removes its index again.
void RootLearningPage::toggleWord(int index)
{
    if (m_expanded.contains(index))
        m_expanded.removeAll(index);
    else
        m_expanded.append(index);
    buildTree();
}

void RootLearningPage::buildTree()
{
    // Every row is rebuilt, open or closed, so each row's chevron and detail always match
    // m_expanded.
    clear(m_treeWords);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QWidget *host = m_treeWords->parentWidget();
    for (int i = 0; i < m_root.words().size(); ++i) {
        const RootWord &word = m_root.words().at(i);
        const bool expanded = m_expanded.contains(i);
        auto *card = new ClickableFrame(host);
        card->setObjectName(QStringLiteral("wordCard"));
        // The expanded property is set on the row so it can be read from outside, for example by a
        // style or a test.
        card->setProperty("expanded", expanded);
        card->setStyleSheet(
            QStringLiteral("#wordCard { %1 }")
                .arg(boxStyle(scheme.surfaceContainerLow, AppColors::withOpacity(scheme.outlineVariant, 0.6))));
        auto *cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(14, 12, 14, 12);
        cardColumn->setSpacing(10);
        auto *top = new QHBoxLayout;
        top->setSpacing(12);
        // An empty word shows "?" as its badge; otherwise its first letter, upper-cased.
        auto *badge = RootParts::plainLabel(word.word().isEmpty() ? QStringLiteral("?") : word.word().left(1).toUpper(),
                                            card, 14, true);
        badge->setFixedSize(36, 36);
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 10px;")
                                 .arg(FillColors::behind(AccentColors::green, Qt::white).name()));
        top->addWidget(badge);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(RootParts::plainLabel(word.word(), card, 13, true));
        auto *trans = RootParts::plainLabel(word.trans(), card, 10);
        trans->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
        texts->addWidget(trans);
        top->addLayout(texts, 1);
        auto *chevron = new QLabel(card);
        chevron->setPixmap(MaterialIcons::icon(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                               scheme.onSurfaceVariant)
                               .pixmap(24, 24));
        top->addWidget(chevron);
        cardColumn->addLayout(top);
        if (expanded) {
            auto *line = new QFrame(card);
            line->setFixedHeight(1);
            line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(scheme.outlineVariant.name()));
            cardColumn->addWidget(line);
            cardColumn->addWidget(RootParts::panel(word, card));
            // addBox is called only inside this iteration, so its by-reference captures of card,
            // cardColumn and scheme are still live when it runs.
            auto addBox = [&](const QString &heading, const QColor &color, const QString &body, const QString &extra) {
                auto *box = new QFrame(card);
                box->setObjectName(QStringLiteral("detailBox"));
                box->setStyleSheet(
                    QStringLiteral("#detailBox { %1 }")
                        .arg(boxStyle(AppColors::blockSurface(scheme), AppColors::blockBorder(color), 10)));
                auto *boxColumn = new QVBoxLayout(box);
                boxColumn->setContentsMargins(12, 8, 12, 8);
                auto *title = RootParts::plainLabel(heading, box, 10, true);
                title->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
                boxColumn->addWidget(title);
                boxColumn->addWidget(RootParts::plainLabel(body, box, 11));
                if (!extra.isEmpty()) {
                    auto *more = RootParts::plainLabel(extra, box, 11);
                    more->setStyleSheet(QStringLiteral("color: %1;").arg(AccentColors::blue.name()));
                    boxColumn->addWidget(more);
                }
                cardColumn->addWidget(box);
            };
            // The morphology box has no extra line. The example box adds the translation after an
            // arrow.
            addBox(QStringLiteral("构词逻辑"), scheme.onSurfaceVariant, word.morphology(), {});
            addBox(QStringLiteral("例句"), AccentColors::blue, word.example(), QStringLiteral("→ ") + word.trans());
        }
        connect(card, &ClickableFrame::clicked, this, [this, i, card] {
            // Rebuilding deletes the card that sent the click; do it
            // afterwards, and hand a keyboard learner's focus to its successor.
            const bool focused = card->hasFocus();
            // Focus is read now, before the card is deleted. The timer's context is this, so the
            // call is dropped if the page is destroyed first. Rows are added in word order to an
            // emptied layout, so i is also the new row's layout index.
            QTimer::singleShot(0, this, [this, i, focused] {
                toggleWord(i);
                if (focused)
                    focusCardAt(m_treeWords, i);
            });
        });
        m_treeWords->addWidget(card);
    }
    // New rows replace the old ones in the focus chain, so the Tab order is linked again.
    orderTabStops();
}

void RootLearningPage::buildCards()
{
    clear(m_cards);
    QWidget *host = m_cards->parentWidget();
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    // The deal is made before current() is read. With no word, the tab shows only a centred "暂无单词"
    // between two stretches: no counter, card, hint or grades.
    m_practice.ensureCards(m_random);
    const RootWord *word = m_practice.current();
    if (!word) {
        auto *empty = centredRootLabel(RootParts::plainLabel(QStringLiteral("暂无单词"), host, 13));
        empty->setObjectName(QStringLiteral("emptyLabel"));
        m_cards->addStretch(1);
        m_cards->addWidget(empty);
        m_cards->addStretch(1);
        return;
    }
    m_cards->addWidget(centredRootLabel(RootParts::plainLabel(QStringLiteral("卡片复习"), host, 16, true)));
    // position() starts at 0, so the first of five words reads "第 1/5".
    auto *counter = centredRootLabel(RootParts::plainLabel(QStringLiteral("第 ")
                                                               + QString::number(m_practice.position() + 1) + u'/'
                                                               + QString::number(m_practice.practiceWords().size()),
                                                           host, 11));
    counter->setObjectName(QStringLiteral("cardCounter"));
    counter->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    m_cards->addWidget(counter);

    // Once the card is answered it shows its back: green box, smaller word (22 instead of 28),
    // translation and detail panel.
    const bool back = m_practice.answered();
    auto *card = new ClickableFrame(host);
    card->setObjectName(QStringLiteral("flashCard"));
    card->setMinimumHeight(240);
    const TagColors green = AppColors::tag(scheme, AccentColors::green);
    card->setStyleSheet(QStringLiteral("#flashCard { %1 }")
                            .arg(back ? boxStyle(green.background, AppColors::blockBorder(AccentColors::green), 20)
                                      : boxStyle(scheme.surfaceContainerLow, scheme.outlineVariant, 20)));
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(20, 24, 20, 24);
    cardColumn->setSpacing(12);
    cardColumn->addStretch(1);
    auto *wordLabel = centredRootLabel(RootParts::plainLabel(word->word(), card, back ? 22 : 28, true));
    wordLabel->setObjectName(QStringLiteral("cardWord"));
    cardColumn->addWidget(wordLabel);
    if (back) {
        auto *trans = centredRootLabel(RootParts::plainLabel(word->trans(), card, 13));
        trans->setObjectName(QStringLiteral("cardTrans"));
        trans->setStyleSheet(QStringLiteral("color: %1;").arg(green.text.name()));
        cardColumn->addWidget(trans);
        cardColumn->addWidget(RootParts::panel(*word, card));
    }
    cardColumn->addStretch(1);
    connect(card, &ClickableFrame::clicked, this, [this, card] {
        // The flip changes the state at once. The rebuild is put off because it deletes this card.
        m_practice.flipCard();
        const bool focused = card->hasFocus();
        QTimer::singleShot(0, this, [this, focused] {
            showTab();
            if (!focused)
                return;
            // The rebuilt card is a new widget, so it is found by its object name. Only one item
            // carries that name, so focus moves once.
            for (int i = 0; i < m_cards->count(); ++i) {
                QWidget *next = m_cards->itemAt(i)->widget();
                if (next && next->objectName() == QStringLiteral("flashCard"))
                    takeFocus(next);
            }
        });
    });
    m_cards->addWidget(card);
    auto *hint = centredRootLabel(RootParts::plainLabel(QStringLiteral("点击卡片查看释义"), host, 10));
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    m_cards->addWidget(hint);

    if (back) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        const struct
        {
            const char16_t *label;
            const char16_t *name;
            QColor color;
            MasteryLevel level;
        } ratings[] = {{u"认识", u"knowButton", AccentColors::green, MasteryLevel::mastered},
                       {u"模糊", u"vagueButton", AccentColors::yellow, MasteryLevel::learning},
                       {u"不认识", u"unknownButton", AccentColors::red, MasteryLevel::newRoot}};
        QPushButton *last = nullptr;
        // last ends as the final grade in the table, the lowest row of the layout, which is the
        // one scrolled into sight.
        for (const auto &rating : ratings) {
            auto *button = actionButton(QString::fromUtf16(rating.label), QString::fromUtf16(rating.name), rating.color,
                                        host);
            const MasteryLevel level = rating.level;
            connect(button, &QPushButton::clicked, this, [this, level] { rate(level); });
            row->addWidget(button);
            last = button;
        }
        m_cards->addLayout(row);
        // A flip on a low window leaves the ratings below the fold: they are scrolled into sight once laid out.
        QTimer::singleShot(0, last, [last] { FocusMarks::bringIntoView(last); });
    }
    m_cards->addStretch(1);
}

void RootLearningPage::rate(MasteryLevel level)
{
    // The level is stored under the root's name; no word is passed.
    RootsCatalog::storeLevel(m_root.root(), level);
    next();
}

void RootLearningPage::next()
{
    m_practice.next();
    // Deferred because the caller is a grade or "next" button that the rebuild deletes.
    QTimer::singleShot(0, this, &RootLearningPage::showTab);
}

void RootLearningPage::buildQuiz()
{
    clear(m_quiz);
    QWidget *host = m_quiz->parentWidget();
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    // No deal is made here, unlike buildCards. A missing word shows the same empty label and
    // stops.
    const RootWord *word = m_practice.current();
    if (!word) {
        auto *empty = centredRootLabel(RootParts::plainLabel(QStringLiteral("暂无单词"), host, 13));
        empty->setObjectName(QStringLiteral("emptyLabel"));
        m_quiz->addStretch(1);
        m_quiz->addWidget(empty);
        m_quiz->addStretch(1);
        return;
    }
    m_quiz->addWidget(centredRootLabel(RootParts::plainLabel(QStringLiteral("词根填空测试"), host, 16, true)));
    auto *counter = centredRootLabel(
        RootParts::plainLabel(QStringLiteral("第 ") + QString::number(m_practice.position() + 1) + u'/'
                                  + QString::number(m_practice.practiceWords().size()) + QStringLiteral(" 题"),
                              host, 11));
    counter->setObjectName(QStringLiteral("quizCounter"));
    counter->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    m_quiz->addWidget(counter);

    auto *card = new QFrame(host);
    card->setObjectName(QStringLiteral("quizCard"));
    card->setStyleSheet(
        QStringLiteral("#quizCard { %1 }").arg(boxStyle(scheme.surfaceContainerLow, scheme.outlineVariant, 20)));
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(20, 24, 20, 24);
    cardColumn->setSpacing(12);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    // The prefix chip gets a trailing hyphen; the prefix and suffix chips are only added when the
    // word has them.
    if (word->prefix())
        row->addWidget(RootParts::chip(*word->prefix() + u'-', RootParts::prefixColor, card));
    QLineEdit *edit = nullptr;
    if (!m_practice.answered()) {
        edit = new QLineEdit(card);
        edit->setObjectName(QStringLiteral("quizAnswerEdit"));
        edit->setPlaceholderText(QStringLiteral("?"));
        edit->setAlignment(Qt::AlignCenter);
        edit->setFixedWidth(120);
        edit->setMinimumHeight(40);
        QFont font = edit->font();
        font.setPointSizeF(15);
        font.setBold(true);
        edit->setFont(font);
        // The text is restored before textChanged is connected, so a rebuild keeps what was typed
        // without writing it back to the state.
        edit->setText(m_practice.typedAnswer());
        // Each keystroke is stored, since the next rebuild makes a new line edit from typedAnswer.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_practice.setTypedAnswer(text); });
        // Return and the submit button do the same thing: submit, then rebuild on the next turn of
        // the event loop.
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            m_practice.submit();
            QTimer::singleShot(0, this, &RootLearningPage::showTab);
        });
        row->addWidget(edit);
    } else {
        // A word without a root shows an empty chip, green when the answer was right and red
        // otherwise.
        auto *revealed = RootParts::chip(word->root().value_or(QString()),
                                         m_practice.correct() ? AccentColors::green : AccentColors::red, card);
        revealed->setObjectName(QStringLiteral("quizRevealed"));
        revealed->setMinimumWidth(80);
        row->addWidget(revealed);
    }
    if (word->suffix())
        row->addWidget(RootParts::chip(*word->suffix(), RootParts::suffixColor, card));
    row->addStretch(1);
    cardColumn->addLayout(row);
    auto *equals = centredRootLabel(RootParts::plainLabel(QStringLiteral("= ") + word->word(), card, 16, true));
    equals->setObjectName(QStringLiteral("quizWord"));
    cardColumn->addWidget(equals);
    auto *meaning = centredRootLabel(RootParts::plainLabel(QStringLiteral("释义: ") + word->trans(), card, 11));
    meaning->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    cardColumn->addWidget(meaning);
    m_quiz->addWidget(card);

    if (!m_practice.answered()) {
        auto *submit = actionButton(QStringLiteral("确认答案"), QStringLiteral("quizSubmitButton"),
                                    AccentColors::indigo, host);
        connect(submit, &QPushButton::clicked, this, [this] {
            m_practice.submit();
            QTimer::singleShot(0, this, &RootLearningPage::showTab);
        });
        m_quiz->addWidget(submit);
    } else {
        auto *result = centredRootLabel(RootParts::plainLabel(
            m_practice.correct() ? QStringLiteral("🎉 正确！") : QStringLiteral("❌ 错误"), host, 15, true));
        result->setObjectName(QStringLiteral("quizResult"));
        result->setStyleSheet(
            QStringLiteral("color: %1;")
                .arg(AppColors::readable(m_practice.correct() ? AccentColors::green : AccentColors::red, scheme.surface)
                         .name()));
        m_quiz->addWidget(result);
        // On the last word the button reads "完成测试" instead of "下一题". Both call next.
        auto *nextButton = actionButton(m_practice.isLast() ? QStringLiteral("完成测试") : QStringLiteral("下一题"),
                                        QStringLiteral("quizNextButton"), AccentColors::indigo, host);
        connect(nextButton, &QPushButton::clicked, this, &RootLearningPage::next);
        m_quiz->addWidget(nextButton);
    }
    m_quiz->addStretch(1);

    auto *dots = new QHBoxLayout;
    dots->setSpacing(6);
    dots->addStretch(1);
    for (int i = 0; i < m_practice.practiceWords().size(); ++i) {
        auto *dot = new QLabel(host);
        dot->setFixedSize(8, 8);
        // Words before the current one are green, the current one blue, the rest grey: at position
        // 2 of 5 the dots read green, green, blue, grey, grey.
        const QColor color = i < m_practice.position() ? AccentColors::green
            : i == m_practice.position()               ? AccentColors::blue
                                                       : scheme.outlineVariant;
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(color.name()));
        dots->addWidget(dot);
    }
    dots->addStretch(1);
    m_quiz->addLayout(dots);
    if (edit)
        QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
}
