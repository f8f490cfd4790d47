/*
 * Lists the word roots for browsing, with a search field and filter chips that feed a
 * RootsCatalog. Whenever the catalog reports a change, render switches between the loading pane
 * and the list, refills the RootListModel with the roots the catalog shows and restyles the chips.
 * A click or a key on a card either pushes a RootLearningPage onto the enclosing Navigator or
 * opens a menu whose choice sets the root's level through the catalog. render runs once before
 * load, so the page starts on the loading pane.
 */
#include "pages/RootsBrowsePage.h"

#include "pages/RootLearningPage.h"
#include "pages/roots/RootCardDelegate.h"
#include "pages/roots/RootListModel.h"
#include "pages/roots/RootMarks.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "theme/FillColors.h"
#include "widgets/CentredListView.h"
#include "widgets/LoadingPane.h"
#include "widgets/MaterialIcons.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/Navigator.h"
#include "widgets/PageFrame.h"
#include "widgets/SideScrollArrows.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// One filter chip: the filter it selects, its visible label and its object name.
struct ChipSpec
{
    RootFilterType filter;
    const char16_t *label;
    const char16_t *name;
};
// styleChips pairs m_chips[i] with kChips[i], so the chips must be created in this array's order
// and neither list may be reordered alone.
constexpr ChipSpec kChips[] = {
    {RootFilterType::all, u"全部", u"filterAllChip"},
    {RootFilterType::newRoot, u"未学习", u"filterNewChip"},
    {RootFilterType::learning, u"学习中", u"filterLearningChip"},
    {RootFilterType::mastered, u"已掌握", u"filterMasteredChip"},
};

} // namespace

RootsBrowsePage::RootsBrowsePage(QWidget *parent)
    : QWidget(parent)
    , m_catalog(new RootsCatalog(this))
{
    setObjectName(QStringLiteral("rootsBrowsePage"));
    auto *column = createPageColumn(this, title(), PageTitle::centred);

    auto *controls = new QVBoxLayout;
    controls->setContentsMargins(16, 8, 16, 4);
    controls->setSpacing(8);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("searchEdit"));
    m_search->setPlaceholderText(QStringLiteral("搜索词根或含义..."));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(40);
    m_search->addAction(MaterialIcons::icon(QStringLiteral("search"), AppTheme::schemeFor(this).onSurfaceVariant),
                        QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, m_catalog, &RootsCatalog::setSearch);
    controls->addLayout(MaxWidthContent::centredRow(m_search));

    auto *chipRow = new QWidget(this);
    auto *chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    for (const ChipSpec &spec : kChips) {
        auto *chip = new QPushButton(QString::fromUtf16(spec.label), chipRow);
        chip->setObjectName(QString::fromUtf16(spec.name));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        const RootFilterType filter = spec.filter;
        // A checkable button has already toggled when clicked fires, so clicking the selected chip
        // again gives checked == false and falls back to the "all" filter.
        connect(chip, &QPushButton::clicked, this,
                [this, filter](bool checked) { m_catalog->setFilter(checked ? filter : RootFilterType::all); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch(1);
    auto *chipScroll = new QScrollArea(this);
    chipScroll->setWidget(chipRow);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SideScrollArrows::attach(chipScroll);
    // The vertical scroll bar is off, so the area is fixed to the chip row's own height plus a
    // little room, keeping the row from being clipped or stretched.
    chipScroll->setFixedHeight(chipRow->sizeHint().height() + 4);
    chipScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    controls->addLayout(MaxWidthContent::centredRow(chipScroll));
    column->addLayout(controls);

    m_body = new QStackedWidget(this);
    // render switches by the BusyPage and ListPage indexes, so the loading pane and the list must
    // be added in the order those indexes expect.
    m_body->addWidget(createLoadingPane(m_body));
    m_model = new RootListModel(this);
    m_list = new CentredListView(12, m_body);
    m_list->setObjectName(QStringLiteral("rootsList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new RootCardDelegate(this));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Mouse events land on the viewport, not on the view, so clicks are caught here; key presses
    // are caught on the view itself.
    m_list->viewport()->installEventFilter(this);
    // Return, Enter or Space opens the root the keyboard is on.
    m_list->installEventFilter(this);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_body->addWidget(m_list);
    // Stays busy until the catalog has loaded and render picks the list.
    m_body->setCurrentIndex(BusyPage);
    column->addWidget(m_body, 1);

    connect(m_catalog, &RootsCatalog::changed, this, &RootsBrowsePage::render);
    connect(m_catalog, &RootsCatalog::loaded, this, &RootsBrowsePage::loaded);
    // Shows the current state before load starts, so the page never appears empty while loading.
    render();
    m_catalog->load();
}

QString RootsBrowsePage::title()
{
    return QStringLiteral("词根记忆");
}

QString RootsBrowsePage::dictionaryAsset()
{
    return RootsCatalog::dictionaryAsset();
}

void RootsBrowsePage::render()
{
    m_body->setCurrentIndex(m_catalog->isLoading() ? BusyPage : ListPage);
    // The model is refilled on every change, including search and filter edits, not only at load.
    m_model->setRoots(m_catalog->shown());
    styleChips();
}

void RootsBrowsePage::styleChips()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor selectedFill = FillColors::behind(AccentColors::materialGreen, Qt::white);
    for (int i = 0; i < m_chips.size(); ++i) {
        // A chip is drawn selected only when its filter is the catalog's; this also corrects the
        // checked state a click toggled.
        const bool selected = kChips[i].filter == m_catalog->filter();
        m_chips[i]->setChecked(selected);
        // With the focus mark the border grows from 1px to 2px while the padding drops from 6px
        // 16px to 5px 15px, so the chip keeps its size.
        m_chips[i]->setStyleSheet(
            QStringLiteral("QPushButton { border-radius: 16px; padding: 6px 16px; border: 1px solid %1;"
                           " background: %2; color: %3; font-weight: %4; }"
                           " QPushButton[focusMark=\"true\"] { border: 2px solid %5; padding: 5px 15px; }")
                .arg(selected ? selectedFill.name() : scheme.outlineVariant.name(),
                     selected ? selectedFill.name() : scheme.surfaceContainerLow.name(),
                     selected ? QStringLiteral("white") : scheme.onSurface.name(),
                     selected ? QStringLiteral("600") : QStringLiteral("400"), AppTheme::focusRing(scheme).name()));
    }
}

void RootsBrowsePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The scheme colours are baked into each chip's style sheet, so a palette or style change must
    // rebuild those sheets.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        styleChips();
}

bool RootsBrowsePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QModelIndex index = m_list->currentIndex();
        // The key is consumed even when no Navigator is found, so Space never reaches the view's
        // own handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && index.isValid()) {
            if (Navigator *navigator = Navigator::of(this))
                navigator->push(new RootLearningPage(m_model->rootAt(index.row())));
            return true;
        }
        // The keyboard's way to the card's ⋮ menu: the menu key, or Shift+F10.
        const Qt::KeyboardModifiers modifiers = static_cast<QKeyEvent *>(event)->modifiers();
        if (index.isValid() && (key == Qt::Key_Menu || (key == Qt::Key_F10 && (modifiers & Qt::ShiftModifier)))) {
            // The menu opens under the card's ⋮ button, at the bottom-left corner of that button's
            // area mapped from viewport to screen coordinates.
            const QRect button = RootCardDelegate::menuButtonRect(m_list->visualRect(index));
            openLevelMenu(index.row(), m_list->viewport()->mapToGlobal(button.bottomLeft()));
            return true;
        }
    }
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->position().toPoint();
        const QModelIndex index = m_list->indexAt(pos);
        // Acting on release rather than press; a release inside the ⋮ button opens the menu at the
        // pointer, anywhere else on a card opens that root.
        if (mouse->button() == Qt::LeftButton && index.isValid()) {
            if (RootCardDelegate::menuButtonRect(m_list->visualRect(index)).contains(pos))
                openLevelMenu(index.row(), m_list->viewport()->mapToGlobal(pos));
            else if (Navigator *navigator = Navigator::of(this))
                navigator->push(new RootLearningPage(m_model->rootAt(index.row())));
            return true;
        }
    }
    // Events not handled above, including presses and other keys, go on as usual.
    return QWidget::eventFilter(watched, event);
}

void RootsBrowsePage::openLevelMenu(int row, const QPoint &globalPos)
{
    // The root's name is captured by value, so an action still targets the right root even if the
    // model is refilled while the menu is open.
    const QString root = m_model->rootAt(row).root();
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("rootLevelMenu"));
    // A new menu is built on every opening; deleting it on close keeps these menus from piling up
    // under the page.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    // One entry per level, each with its mark and label from RootMarks.
    for (MasteryLevel level : {MasteryLevel::newRoot, MasteryLevel::learning, MasteryLevel::mastered}) {
        QAction *action = menu->addAction(RootMarks::icon(level, scheme), RootMarks::label(level));
        connect(action, &QAction::triggered, m_catalog, [this, root, level] { m_catalog->setLevel(root, level); });
    }
    // popup returns at once; the chosen level reaches the catalog later through the action's
    // triggered signal.
    menu->popup(globalPos);
    // Opened by keys, the first level is where the arrows start.
    if (!menu->actions().isEmpty())
        menu->setActiveAction(menu->actions().constFirst());
}
