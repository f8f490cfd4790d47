/*
 * Builds a three-page stack (busy, error, shelf) and drives it from a small state machine. The
 * constructor reads the book counts asynchronously; a failure fills the error page, whose retry
 * reads them again, while a success rebuilds the shelf's group headers and card grids from the
 * snapshot. A pick selects the book at once, opens the long-sentence page, or first imports the
 * book behind the busy page. Selecting writes straight to the word provider's current book and
 * redraws the cards, the coloured selection bar and the start button. Every resize of the scroll
 * area recomputes one column count shared by all groups.
 */
#include "pages/BookSelectorPage.h"

#include "pages/LongSentencePage.h"
#include "pages/bookselector/BookCard.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "services/ErrorText.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/FillColors.h"
#include "utils/FutureWatch.h"
#include "widgets/Labels.h"
#include "widgets/LoadingPane.h"
#include "widgets/MaterialIcons.h"
#include "widgets/Navigator.h"
#include "widgets/PageFrame.h"
#include "widgets/SnackBar.h"

#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The narrowest cap on the groups column and the start button; placeCards raises it only when its
// columns need more room. With 4 columns they need 4*172+3*10 = 718, so 720 stays.
constexpr int kMaxShelfWidth = 720;
// The scroll area's margins around the groups.
constexpr QMargins kShelfMargins{16, 12, 16, 16};

} // namespace

BookSelectorPage::BookSelectorPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bookSelectorPage"));
    auto *column = createPageColumn(this, title());

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("bookSelectorBody"));
    // Added in BodyPage order (busy 0, error 1, shelf 2), which setState picks by index;
    // reordering these lines would show the wrong page.
    m_body->addWidget(buildBusy());
    m_body->addWidget(buildError());
    m_body->addWidget(buildShelf());
    column->addWidget(m_body, 1);

    // Styles the just-built widgets before anything is shown; loadCounts then switches to the busy
    // page straight away.
    applyStyle();
    loadCounts();
}

BookSelectorPage::~BookSelectorPage() = default;

QString BookSelectorPage::title()
{
    return QStringLiteral("选择词库");
}

// ----- building -----

QWidget *BookSelectorPage::buildBusy()
{
    // One busy page serves both loading and importing; setState writes the text that tells them
    // apart.
    auto *busy = new QWidget(m_body);
    busy->setObjectName(QStringLiteral("busyState"));
    auto *column = new QVBoxLayout(busy);
    column->addStretch(1);
    column->addWidget(createLoadingBar(busy), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    m_busyText = new QLabel(busy);
    m_busyText->setObjectName(QStringLiteral("busyText"));
    m_busyText->setAlignment(Qt::AlignCenter);
    column->addWidget(m_busyText);
    column->addStretch(1);
    return busy;
}

QWidget *BookSelectorPage::buildError()
{
    auto *error = new QWidget(m_body);
    error->setObjectName(QStringLiteral("errorState"));
    auto *column = new QVBoxLayout(error);
    column->setContentsMargins(32, 24, 32, 24);
    column->addStretch(1);
    m_errorIcon = new QLabel(error);
    m_errorIcon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_errorIcon);
    auto *heading = new QLabel(QStringLiteral("词库数据加载失败"), error);
    heading->setObjectName(QStringLiteral("errorHeading"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setFont(scaledFont(heading->font(), 1.15, QFont::Bold));
    column->addWidget(heading);
    m_errorText = new QLabel(error);
    m_errorText->setObjectName(QStringLiteral("errorText"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    // Selectable, so the failure message can be copied.
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_errorText);
    column->addSpacing(12);
    m_retryButton = new QPushButton(QStringLiteral("重试"), error);
    m_retryButton->setObjectName(QStringLiteral("retryButton"));
    m_retryButton->setCursor(Qt::PointingHandCursor);
    // Retry reruns the whole load, which first returns to the busy page.
    connect(m_retryButton, &QPushButton::clicked, this, &BookSelectorPage::loadCounts);
    column->addWidget(m_retryButton, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return error;
}

QWidget *BookSelectorPage::buildShelf()
{
    auto *shelf = new QWidget(m_body);
    shelf->setObjectName(QStringLiteral("shelf"));
    auto *column = new QVBoxLayout(shelf);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_selectionBar = new QFrame(shelf);
    m_selectionBar->setObjectName(QStringLiteral("selectionBar"));
    m_selectionBar->setAttribute(Qt::WA_StyledBackground);
    auto *barRow = new QHBoxLayout(m_selectionBar);
    barRow->setContentsMargins(16, 10, 16, 10);
    barRow->setSpacing(8);
    m_selectionIcon = new QLabel(m_selectionBar);
    barRow->addWidget(m_selectionIcon);
    m_selectionText = new QLabel(m_selectionBar);
    m_selectionText->setObjectName(QStringLiteral("selectionText"));
    m_selectionText->setFont(scaledFont(m_selectionText->font(), 1.0, QFont::DemiBold));
    barRow->addWidget(m_selectionText, 1);
    // Hidden until refreshSelection finds a selected book.
    m_selectionBar->hide();
    column->addWidget(m_selectionBar);

    auto *scroll = new QScrollArea(shelf);
    scroll->setObjectName(QStringLiteral("bookSelectorList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The cards keep their proportions, so a wide window gets a centred
    // column rather than very tall cards.
    auto *region = new QWidget;
    auto *regionRow = new QHBoxLayout(region);
    regionRow->setContentsMargins(kShelfMargins);
    auto *groups = new QWidget(region);
    groups->setObjectName(QStringLiteral("bookGroups"));
    groups->setMaximumWidth(kMaxShelfWidth);
    m_groups = new QVBoxLayout(groups);
    m_groups->setContentsMargins(0, 0, 0, 0);
    m_groups->setSpacing(8);
    // Stretches of 1 either side of the groups at 100 give the groups nearly all the width until
    // they reach their maximum, and centre them after that.
    regionRow->addStretch(1);
    regionRow->addWidget(groups, 100);
    regionRow->addStretch(1);
    scroll->setWidget(region);
    m_shelfScroll = scroll;
    // Lets eventFilter re-place the cards each time the scroll area is resized.
    scroll->installEventFilter(this);
    column->addWidget(scroll, 1);

    auto *bottom = new QFrame(shelf);
    bottom->setObjectName(QStringLiteral("startBar"));
    bottom->setAttribute(Qt::WA_StyledBackground);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(16, 10, 16, 14);
    m_startButton = new QPushButton(bottom);
    m_startButton->setObjectName(QStringLiteral("startButton"));
    m_startButton->setFixedHeight(50);
    m_startButton->setMaximumWidth(kMaxShelfWidth);
    m_startButton->setCursor(Qt::PointingHandCursor);
    m_startButton->setFont(scaledFont(m_startButton->font(), 1.1, QFont::DemiBold));
    // The button only pops the page: select already made the book current, so leaving by any route
    // keeps the pick.
    connect(m_startButton, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->back();
    });
    bottomRow->addWidget(m_startButton);
    column->addWidget(bottom);
    return shelf;
}

// ----- loading -----

void BookSelectorPage::loadCounts()
{
    setState(State::loading);
    whenFinished(BookShelf::load(ProviderRegistry::instance().wordProvider(), this), this,
                 [this](QFuture<BookShelfSnapshot> done) {
                     // On failure the message is logged and shown on the error page; a shelf built
                     // earlier stays behind it in the stack.
                     if (const auto failure = futureFailure(done)) {
                         qWarning().noquote() << "book selector: reading the counts failed:" << failureText(failure);
                         m_errorText->setText(describeError(failure));
                         setState(State::failed);
                         return;
                     }
                     showShelf(done.result());
                 });
}

void BookSelectorPage::showShelf(const BookShelfSnapshot &snapshot)
{
    // Replaces the whole shelf: old headers and grids are deleted with their layout items, and
    // m_cards is cleared so it holds no pointers to deleted cards.
    m_availableBooks = snapshot.availableBooks;
    // takeAt(0) until null empties the layout, the trailing stretch included; its widget() is
    // null, and deleting a null pointer does nothing.
    while (QLayoutItem *item = m_groups->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_cards.clear();

    QWidget *groups = m_groups->parentWidget();
    for (const BookCategory &category : snapshot.categories) {
        auto *header = new QWidget(groups);
        header->setObjectName(QStringLiteral("groupHeader"));
        auto *headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(4, 12, 4, 4);
        headerRow->setSpacing(8);
        auto *icon = new QLabel(header);
        icon->setObjectName(QStringLiteral("groupIcon"));
        icon->setProperty("iconName", category.icon);
        headerRow->addWidget(icon);
        auto *name = new QLabel(category.name, header);
        name->setObjectName(QStringLiteral("groupName"));
        name->setFont(scaledFont(name->font(), 1.15, QFont::Bold));
        headerRow->addWidget(name);
        auto *count = new QLabel(BookCatalogue::groupCountText(int(category.books.size())), header);
        count->setObjectName(QStringLiteral("groupCount"));
        count->setFont(scaledFont(count->font(), 0.85));
        headerRow->addWidget(count);
        headerRow->addStretch(1);
        m_groups->addWidget(header);

        auto *grid = new QWidget(groups);
        grid->setObjectName(QStringLiteral("bookGrid"));
        auto *cells = new QGridLayout(grid);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setHorizontalSpacing(gridSpacing);
        cells->setVerticalSpacing(gridSpacing);
        // Added without positions; placeCards takes them back out and puts them in rows and
        // columns.
        for (qsizetype i = 0; i < category.books.size(); ++i) {
            auto *card = new BookCard(category.books.at(i), grid);
            connect(card, &BookCard::clicked, this, &BookSelectorPage::pick);
            cells->addWidget(card);
            m_cards << card;
        }
        m_groups->addWidget(grid);
    }
    m_groups->addStretch(1);
    // The cards are made after the bar below them: Tab reads them first, then "开始学习".
    if (!m_cards.isEmpty())
        QWidget::setTabOrder(m_cards.last(), m_startButton);
    // No real count is 0 (placeCards never goes below minColumns), so this forces placeCards to
    // lay out the new grids.
    m_columns = 0;
    placeCards();
    // Paints the new group icons and counts, which did not exist when applyStyle last ran.
    applyStyle();
    refreshSelection();
    setState(State::showing);
    // Emitted after the state is showing, so a listener already sees isShowingBooks() as true.
    emit booksShown();
}

// ----- picking -----

void BookSelectorPage::pick(const QString &key)
{
    // Taps count only while the shelf is showing, so a tap during an import or load starts
    // nothing.
    if (m_state != State::showing)
        return;
    // The long-sentence entry opens its own page and never becomes the selection.
    if (key == BookKeys::longSentence) {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new LongSentencePage);
        return;
    }
    // A book that needs no import, or was imported already, is selected at once.
    if (!BookKeys::isImportable(key) || m_availableBooks.contains(key)) {
        select(key);
        return;
    }
    setState(State::importing);
    whenFinished(BookShelf::importBook(key, this), this, [this, key](QFuture<void> done) {
        // The shelf comes back before the result is checked, so success and failure both return to
        // the cards.
        setState(State::showing);
        if (const auto failure = futureFailure(done)) {
            // The previous selection and current book stay as they were.
            SnackBarHost::showFor(this, describeError(failure), SnackBarHost::defaultDurationMs);
            return;
        }
        // Remembered as available, so picking it again skips the import.
        m_availableBooks << key;
        select(key);
    });
}

void BookSelectorPage::select(const QString &key)
{
    m_selected = key;
    // The pick becomes the provider's current book right away; there is no separate confirm step.
    ProviderRegistry::instance().wordProvider().setCurrentBook(key);
    refreshSelection();
}

// ----- showing -----

void BookSelectorPage::setState(State state)
{
    m_state = state;
    switch (state) {
    case State::loading:
    case State::importing:
        m_busyText->setText(state == State::importing ? QStringLiteral("正在导入词书...")
                                                      : QStringLiteral("正在加载词库数据..."));
        m_body->setCurrentIndex(BusyPage);
        break;
    case State::failed:
        m_body->setCurrentIndex(ErrorPage);
        break;
    case State::showing:
        m_body->setCurrentIndex(ShelfPage);
        break;
    }
}

void BookSelectorPage::refreshSelection()
{
    // A card is marked only when there is a selection and its book id matches it; with none, every
    // card is cleared.
    for (BookCard *card : std::as_const(m_cards))
        card->setSelected(m_selected && card->book().id == *m_selected);
    if (!m_selected) {
        m_selectionBar->hide();
        m_startButton->setEnabled(false);
        m_startButton->setText(QStringLiteral("请选择词库"));
        return;
    }
    const QString name = BookKeys::displayName(*m_selected);
    const QColor color = BookKeys::bookColor(*m_selected);
    // Tag colours come from the book's colour under this widget's scheme: text colour for the
    // label and tick, background for the bar.
    const TagColors colors = AppColors::tag(this, color);
    m_selectionText->setText(QStringLiteral("已选择: ") + name);
    m_selectionText->setStyleSheet(QStringLiteral("color: %1;").arg(colors.text.name()));
    m_selectionIcon->setPixmap(MaterialIcons::pixmap(QStringLiteral("check_circle"), colors.text, 20));
    m_selectionBar->setStyleSheet(QStringLiteral("#selectionBar { background: %1; }").arg(colors.background.name()));
    m_selectionBar->show();
    m_startButton->setEnabled(true);
    m_startButton->setText(QStringLiteral("开始学习 ") + name);
}

void BookSelectorPage::applyStyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_busyText->setStyleSheet(QStringLiteral("color: %1;").arg(AccentColors::grey.name()));
    m_errorIcon->setPixmap(MaterialIcons::pixmap(QStringLiteral("error_outline"), scheme.error, 56));
    m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    if (auto *spinner = findChild<QProgressBar *>(QStringLiteral("loadingIndicator")))
        tintLoadingBar(spinner, AccentColors::indigo);
    m_startButton->setStyleSheet(
        QStringLiteral("#startButton { background: %1; color: white; border: none; border-radius: 12px; }"
                       " #startButton:disabled { background: %2; color: %3; }"
                       " #startButton[focusMark=\"true\"] { border: 2px solid %4; }")
            .arg(FillColors::brand().name(), AppColors::disabledFill(scheme).name(),
                 AppColors::disabledText(scheme).name(), AppTheme::focusRing(scheme).name()));
    if (auto *bottom = findChild<QFrame *>(QStringLiteral("startBar")))
        bottom->setStyleSheet(QStringLiteral("#startBar { background: %1; border-top: 1px solid %2; }")
                                  .arg(scheme.surface.name(), scheme.outlineVariant.name()));
    for (QLabel *icon : findChildren<QLabel *>(QStringLiteral("groupIcon")))
        icon->setPixmap(MaterialIcons::pixmap(icon->property("iconName").toString(), AccentColors::indigo, 22));
    for (QLabel *count : findChildren<QLabel *>(QStringLiteral("groupCount")))
        count->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    // refreshSelection re-derives the bar's colours from the new scheme; it is only needed when
    // something is selected.
    if (m_selected)
        refreshSelection();
}

int BookSelectorPage::columnsFor(int width)
{
    // Each column takes a card plus one spacing, and the last needs no trailing spacing, hence the
    // extra gridSpacing on the width. Width 900 gives 910/182 = 5; 500 gives 2, clamped to 4; 2000
    // gives 11, clamped to 7.
    return std::clamp((width + gridSpacing) / (maxCardWidth + gridSpacing), minColumns, maxColumns);
}

// Lays every group's cards out in the same columns (a group with fewer books
// than a row leaves the rest of its row empty), as many as the view holds.
void BookSelectorPage::placeCards()
{
    // Counted as if the scroll bar were shown, so that its coming and going
    // never changes the columns.
    const int bar = m_shelfScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_shelfScroll);
    // For example, a 1000-pixel scroll area with a 16-pixel bar leaves 1000 − 16 − 32 = 952 for
    // the cards.
    const int available = m_shelfScroll->width() - bar - kShelfMargins.left() - kShelfMargins.right();
    // No more columns than the largest group fills: a wider shelf would only
    // leave the same columns empty in every group.
    int largestGroup = minColumns;
    // Starting at minColumns keeps at least four columns even when every group is small.
    for (QWidget *grid : m_groups->parentWidget()->findChildren<QWidget *>(QStringLiteral("bookGrid")))
        largestGroup = std::max(largestGroup, int(grid->findChildren<BookCard *>().size()));
    // 952 pixels give (952+10)/182 = 5 columns; if the largest group has 6 books, 5 stay.
    const int columns = std::min(columnsFor(available), largestGroup);
    // The width cap grows with the columns: 5 columns need 5*172+4*10 = 900, above 720, so the
    // groups and the start button may be 900 wide.
    m_groups->parentWidget()->setMaximumWidth(
        std::max(kMaxShelfWidth, columns * maxCardWidth + (columns - 1) * gridSpacing));
    m_startButton->setMaximumWidth(m_groups->parentWidget()->maximumWidth());
    // An unchanged count skips the rebuild, so most resizes only update the widths.
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (QWidget *grid : m_groups->parentWidget()->findChildren<QWidget *>(QStringLiteral("bookGrid"))) {
        auto *cells = qobject_cast<QGridLayout *>(grid->layout());
        QList<QWidget *> cards;
        // Empties each grid, keeping the real cards in order and dropping the fillers made by the
        // last layout.
        while (cells->count() > 0) {
            QLayoutItem *item = cells->takeAt(0);
            if (QWidget *widget = item->widget()) {
                if (widget->objectName() == u"bookCellFiller")
                    widget->deleteLater();
                else
                    cards << widget;
            }
            delete item;
        }
        // Only the used columns stretch; the rest go back to 0, because a layout with more columns
        // left stretch on them.
        for (int column = 0; column < maxColumns; ++column)
            cells->setColumnStretch(column, column < columns ? 1 : 0);
        // 6 cards in 4 columns take (0,0) to (0,3), then (1,0) and (1,1).
        for (int i = 0; i < cards.size(); ++i)
            cells->addWidget(cards[i], i / columns, i % columns);
        // An empty cell takes no room in a grid: blank fillers keep the
        // columns of a short row as wide as everywhere else.
        for (int i = int(cards.size()); i % columns != 0 || i < columns; ++i) {
            auto *filler = new QWidget(grid);
            filler->setObjectName(QStringLiteral("bookCellFiller"));
            cells->addWidget(filler, i / columns, i % columns);
        }
    }
}

bool BookSelectorPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only the scroll area's resizes, and only once cards exist, since before the first shelf
    // there is nothing to place.
    if (watched == m_shelfScroll && event->type() == QEvent::Resize && !m_cards.isEmpty())
        placeCards();
    return QWidget::eventFilter(watched, event);
}

void BookSelectorPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The m_startButton check skips palette or style changes that arrive before buildShelf, the
    // last builder, has made the widgets that applyStyle touches.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && m_startButton)
        applyStyle();
}
