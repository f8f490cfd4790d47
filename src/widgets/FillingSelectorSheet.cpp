/*
 * Builds a sheet where the learner picks one filling for a newly earned layer, and hands the pick
 * back through a future. show() wraps a FillingSelectorSheet in a BottomSheet. The sheet fills its
 * owned-flag array first, because the header's burger, the subtitle, the group counts and every
 * tile read it. Each group gets one FillingTile per member, and a tile's chosen signal is
 * forwarded as the sheet's selected. All groups share one column count, which placeTiles derives
 * from the sheet's width. Owned tiles are drawn dimmed with a tick and cannot be chosen.
 */
#include "widgets/FillingSelectorSheet.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/BottomSheet.h"
#include "widgets/BurgerMascot.h"
#include "widgets/FillingViews.h"
#include "widgets/FocusMarks.h"
#include "widgets/Labels.h"
#include "widgets/LessonKit.h"
#include "widgets/MaterialIcons.h"
#include "widgets/OnceFuture.h"
#include "widgets/PressableWidget.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

using F = FillingType;

// Colour of the check mark drawn on owned tiles.
const QColor kTick(0xFF43A047);
constexpr qreal kFillingTileRadius = 14;
constexpr int kFillingGridSpacing = 10;
constexpr int kTileMinWidth = 96;
// Wide enough for six tiles to a row on a desktop window.
constexpr int kSheetMaxWidth = 880;
// A tile's width the columns aim at: three to a row on the narrowest sheet,
// up to six on a wide one, each as wide as a tile reads well.
constexpr int kTileAimWidth = 126;
// columnsForWidth clamps its result to this range, so even a zero or negative width lays tiles out
// three to a row.
constexpr int kMinColumns = 3;
constexpr int kMaxColumns = 6;

// Starts from the widget's own font so its family and other settings carry over; only pixel size
// and weight change.
QFont sized(const QWidget *widget, int pixelSize, QFont::Weight weight)
{
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QLabel *sheetGreyLabel(const QString &text, int pixelSize, QWidget *parent)
{
    auto *label = new SchemeLabel(text, pixelSize, QFont::Normal, parent);
    label->setColor(AccentColors::materialGrey);
    return label;
}

} // namespace

// Owned tiles start at ownedOpacity with no fade; only setOwned animates the change.
FillingTile::FillingTile(FillingType type, bool owned, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_owned(owned)
    , m_opacity(owned ? ownedOpacity : 1.0)
{
    setObjectName(QStringLiteral("fillingTile"));
    setAccessibleName(fillingMeta(type).nameZh.toString());
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumWidth(kTileMinWidth);
    // Only free tiles get the pointing cursor and keyboard focus; an owned tile keeps QWidget's
    // default NoFocus policy, so Tab skips it.
    if (!owned) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    // One fade per tile, reused by every setOwned call; each value step writes m_opacity and
    // repaints.
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(180);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
}

void FillingTile::setOwned(bool owned)
{
    if (owned == m_owned)
        return;
    m_owned = owned;
    setCursor(owned ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setFocusPolicy(owned ? Qt::NoFocus : Qt::StrongFocus);
    // Starting from the current m_opacity rather than a fixed end lets a change reversed mid-fade
    // turn back smoothly, e.g. from 0.7 straight toward 1.0 instead of jumping to 0.45 first.
    m_fade->stop();
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(owned ? ownedOpacity : 1.0);
    m_fade->start();
    update();
}

// With the height-for-width policy set in the constructor, layouts use this to keep the tile's
// shape, e.g. a 112 px wide tile is 140 px tall.
int FillingTile::heightForWidth(int width) const
{
    return qRound(1.25 * width);
}

// The preferred width is 112, so the hint is 112 × 140.
QSize FillingTile::sizeHint() const
{
    return QSize(112, heightForWidth(112));
}

void FillingTile::paintEvent(QPaintEvent *)
{
    const FillingMeta &meta = fillingMeta(m_type);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor tint = QColor::fromRgba(meta.color);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);

    // The half-pixel inset puts the 1 px border on pixel centres so it is not clipped at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    // The fill runs from a faint wash of the filling's colour at the top to a stronger one at the
    // bottom, both composited over the scheme's surface so it follows the active colour scheme.
    fill.setColorAt(0, AppColors::composite(tint, 0.06, scheme.surface));
    fill.setColorAt(1, AppColors::composite(tint, 0.20, scheme.surface));
    painter.setBrush(fill);
    painter.setPen(QPen(
        m_owned ? AppColors::withOpacity(AccentColors::materialGrey, 0.6) : AppColors::withOpacity(tint, 0.55), 1));
    painter.drawRoundedRect(box, kFillingTileRadius, kFillingTileRadius);
    // The focus ring is drawn 1 px inside the edge, over the plain border, and only when
    // FocusMarks says focus should show.
    if (FocusMarks::shows(this)) {
        painter.setPen(QPen(AppTheme::focusRing(scheme), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kFillingTileRadius, kFillingTileRadius);
    }

    const QFont zhFont = sized(this, 13, QFont::DemiBold);
    const QFont enFont = sized(this, 11, QFont::Normal);
    const QFont kcalFont = sized(this, 11, QFont::DemiBold);
    const QFontMetricsF zh(zhFont);
    const QFontMetricsF en(enFont);
    const QFontMetricsF kcal(kcalFont);
    // Total height of the plate, the three text lines and their gaps. The column is centred
    // vertically but never starts closer than 6 px to the top, so on a short tile it overflows at
    // the bottom rather than the top.
    const qreal columnHeight = plateSide + 6 + zh.height() + 2 + en.height() + 3 + kcal.height();
    qreal y = std::max<qreal>(6, (height() - columnHeight) / 2);
    const qreal textLeft = 6;
    // Text gets 6 px of padding on each side; names wider than this are elided on the right.
    const qreal textWidth = width() - 12;

    painter.save();
    // Centres the plate horizontally; save/restore keeps this translation from shifting the text
    // drawn below.
    painter.translate((width() - plateSide) / 2.0, y);
    FillingTopViewPainter{m_type}.paint(painter, QSizeF(plateSide, plateSide));
    painter.restore();
    y += plateSide + 6;

    painter.setFont(zhFont);
    painter.setPen(m_owned ? AccentColors::materialGrey : scheme.onSurface);
    painter.drawText(QRectF(textLeft, y, textWidth, zh.height()), Qt::AlignCenter,
                     zh.elidedText(meta.nameZh.toString(), Qt::ElideRight, textWidth));
    y += zh.height() + 2;
    painter.setFont(enFont);
    painter.setPen(m_owned ? AccentColors::materialGrey : scheme.onSurfaceVariant);
    painter.drawText(QRectF(textLeft, y, textWidth, en.height()), Qt::AlignCenter,
                     en.elidedText(meta.nameEn.toString(), Qt::ElideRight, textWidth));
    y += en.height() + 3;
    painter.setFont(kcalFont);
    // The tint's own colour, darkened (or lightened) until it reads on the tile's tint.
    const QColor kcalInk = AppColors::readable(AppColors::readable(AppColors::lerp(tint, scheme.onSurface, 0.4),
                                                                   AppColors::composite(tint, 0.20, scheme.surface)),
                                               AppColors::composite(tint, 0.06, scheme.surface));
    // kcalInk has passed through AppColors::readable against the 0.20 stop and then the 0.06 stop,
    // so it is judged against both ends of the gradient. Owned tiles use grey for every text line
    // instead.
    painter.setPen(m_owned ? AccentColors::materialGrey : kcalInk);
    painter.drawText(QRectF(textLeft, y, textWidth, kcal.height()), Qt::AlignCenter,
                     QString::number(meta.kcal) + QStringLiteral(" kcal"));

    // The tick is drawn at full opacity on top of the dimmed tile: an 18 px mark 5 px in from the
    // top-right corner, over a white disc inset by 3 px so the inside of the icon is filled.
    if (m_owned) {
        const qreal tick = 18;
        painter.setOpacity(1.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        const QRectF mark(width() - tick - 5, 5, tick, tick);
        painter.drawEllipse(mark.adjusted(3, 3, -3, -3));
        MaterialIcons::paint(painter, mark, QStringLiteral("check_circle"), kTick);
    }
}

void FillingTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The release is always accepted, so it never reaches the grid or sheet below. A choice needs
    // a left-button release that is still inside the tile, so dragging off before letting go
    // cancels it.
    event->accept();
    if (!m_owned && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit chosen(m_type);
}

void FillingTile::keyPressEvent(QKeyEvent *event)
{
    // Keys that PressableWidget counts as activation choose a free tile; other keys, and every key
    // on an owned tile, go to QWidget's own handling.
    if (!m_owned && PressableWidget::isActivationKey(event)) {
        event->accept();
        emit chosen(m_type);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Built once on first call and shared by every sheet; the order here fixes the on-screen order of
// groups and of tiles within them.
const QList<FillingSelectorSheet::Group> &FillingSelectorSheet::groups()
{
    static const QList<Group> list{
        {QStringLiteral("肉禽蛋"), {F::beefPatty, F::pork, F::egg, F::bacon, F::fishFillet, F::chicken}},
        {QStringLiteral("蔬菜"),
         {F::lettuce, F::tomato, F::onion, F::pickle, F::cucumber, F::purpleCabbage, F::redOnion, F::mushroom}},
        {QStringLiteral("风味"), {F::jalapeno, F::avocado, F::bellPepper}},
        {QStringLiteral("芝士与酱料"),
         {F::cheese, F::cheddar, F::blueCheese, F::ketchup, F::mayo, F::mustard, F::bbqSauce, F::thousandIsland}},
        {QStringLiteral("汉堡店经典"),
         {F::ham, F::sausage, F::onionRings, F::hashBrown, F::pineapple, F::shrimp, F::coleslaw, F::corn,
          F::blackOlive}},
    };
    return list;
}

// Owned types set flags by enum value, so each must be below kFillingTypeCount; a duplicate just
// sets the same flag again. This must run before everything below, since the preview, subtitle,
// available() and each tile read the flags.
FillingSelectorSheet::FillingSelectorSheet(const QList<FillingType> &owned, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fillingSelectorSheet"));
    setMaximumWidth(kSheetMaxWidth);
    for (FillingType type : owned)
        m_owned[std::size_t(type)] = true;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 0, 20, 10);
    column->setSpacing(0);

    // The header's burger: what is owned, in enum order, with the default look.
    BurgerState burger;
    for (int i = 0; i < kFillingTypeCount; ++i)
        if (m_owned[std::size_t(i)])
            burger.fillings.append(static_cast<FillingType>(i));
    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    m_preview = new BurgerMascot(burger, {}, this);
    m_preview->setObjectName(QStringLiteral("selectorBurger"));
    m_preview->setFixedSize(74, 96);
    header->addWidget(m_preview);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addStretch(1);
    QLabel *title = createSizedLabel(QStringLiteral("解锁新配料！"), 20, QFont::Bold, this);
    title->setObjectName(QStringLiteral("selectorTitle"));
    titles->addWidget(title);
    QLabel *sub = sheetGreyLabel(subtitle(), 13, this);
    sub->setObjectName(QStringLiteral("selectorSubtitle"));
    titles->addWidget(sub);
    titles->addStretch(1);
    header->addLayout(titles, 1);
    column->addLayout(header);
    column->addSpacing(12);

    // When no free filling is left, no scroll area or tiles are built, so list() stays null and
    // tile() finds nothing; only the message and the later button remain.
    if (available().isEmpty()) {
        QLabel *all = sheetGreyLabel(QStringLiteral("所有配料已解锁！"), 15, this);
        all->setObjectName(QStringLiteral("allUnlocked"));
        all->setAlignment(Qt::AlignCenter);
        column->addWidget(all, 1);
    } else {
        m_list = new QScrollArea(this);
        m_list->setObjectName(QStringLiteral("fillingList"));
        m_list->setWidgetResizable(true);
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // inner starts without a parent; setWidget below hands it to the scroll area.
        auto *inner = new QWidget;
        auto *groupsColumn = new QVBoxLayout(inner);
        groupsColumn->setContentsMargins(0, 0, 4, 8);
        groupsColumn->setSpacing(16);
        // Groups are built in order; each buildGroup call appends to m_grids and m_tiles and lays
        // out again every grid built so far.
        for (int i = 0; i < groups().size(); ++i)
            groupsColumn->addWidget(buildGroup(i, inner));
        groupsColumn->addStretch(1);
        m_list->setWidget(inner);
        // The sheet's own surface shows through.
        inner->setAutoFillBackground(false);
        m_list->viewport()->setAutoFillBackground(false);
        column->addWidget(m_list, 1);
    }

    column->addSpacing(6);
    auto *later = new QPushButton(QStringLiteral("下次再说"), this);
    later->setObjectName(QStringLiteral("laterButton"));
    later->setFlat(true);
    later->setCursor(Qt::PointingHandCursor);
    // The button only emits laterRequested; closing is left to whoever listens, as show() does.
    connect(later, &QPushButton::clicked, this, &FillingSelectorSheet::laterRequested);
    column->addWidget(later, 0, Qt::AlignHCenter);
}

QWidget *FillingSelectorSheet::buildGroup(int index, QWidget *parent)
{
    // index must be a valid position in groups().
    const Group &group = groups().at(index);
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("fillingGroup"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *heading = new QHBoxLayout;
    QLabel *title = addAccentHeading(heading, group.title, AccentColors::materialOrange, box);
    title->setObjectName(QStringLiteral("groupTitle"));
    QLabel *count = sheetGreyLabel(groupCountText(index), 12, box);
    count->setObjectName(QStringLiteral("groupCount"));
    count->setWordWrap(false);
    heading->addWidget(count);
    heading->addStretch(1);
    column->addLayout(heading);

    // The tiles' grid is laid out anew whenever the width takes another number of columns.
    auto *grid = new QWidget(box);
    // The grid is a plain widget whose QGridLayout placeTiles replaces. The tiles are parented to
    // this widget, so swapping the layout leaves them in place.
    grid->setObjectName(QStringLiteral("fillingGrid"));
    QList<FillingTile *> tiles;
    for (const FillingType type : group.members) {
        auto *tile = new FillingTile(type, m_owned[std::size_t(type)], grid);
        // Each tile's choice is passed on unchanged as the sheet's selected signal.
        connect(tile, &FillingTile::chosen, this, &FillingSelectorSheet::selected);
        tiles.append(tile);
        m_tiles.append(tile);
    }
    m_grids.append({grid, tiles});
    column->addWidget(grid);
    // Uses whatever width the sheet has at this point; resizeEvent redoes the layout once the
    // width gives a different column count.
    placeTiles();
    return box;
}

// The 40 taken off matches the sheet layout's 20 px side margins, and adding one spacing to the
// numerator counts n tiles with n−1 gaps. Width 600 gives (560 + 10) / 136 = 4 columns; width 880
// gives 850 / 136 = 6; width 0 gives 0, which is clamped to 3.
int FillingSelectorSheet::columnsForWidth(int width) const
{
    const int inner = width - 40;
    return std::clamp((inner + kFillingGridSpacing) / (kTileAimWidth + kFillingGridSpacing), kMinColumns, kMaxColumns);
}

void FillingSelectorSheet::placeTiles()
{
    const int columns = columnsForWidth(width());
    for (auto &[host, tiles] : m_grids) {
        // A grid keeps the columns it once had (and their spacing): a new one takes just these.
        delete host->layout();
        auto *grid = new QGridLayout(host);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(kFillingGridSpacing);
        grid->setVerticalSpacing(kFillingGridSpacing);
        for (int c = 0; c < columns; ++c)
            grid->setColumnStretch(c, 1);
        // Tiles fill row by row: with 3 columns, index 7 lands at row 2, column 1.
        for (int i = 0; i < tiles.size(); ++i)
            grid->addWidget(tiles.at(i), i / columns, i % columns);
    }
    m_columns = columns;
}

void FillingSelectorSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // m_columns holds the count last laid out, so resizes that keep the same count skip the
    // rebuild.
    if (columnsForWidth(width()) != m_columns)
        placeTiles();
}

// Walks every enum value, so the order follows FillingType rather than the groups.
QList<FillingType> FillingSelectorSheet::available() const
{
    QList<FillingType> free;
    for (int i = 0; i < kFillingTypeCount; ++i)
        if (!m_owned[std::size_t(i)])
            free.append(static_cast<FillingType>(i));
    return free;
}

QString FillingSelectorSheet::subtitle() const
{
    QList<FillingType> owned;
    for (int i = 0; i < kFillingTypeCount; ++i)
        if (m_owned[std::size_t(i)])
            owned.append(static_cast<FillingType>(i));
    // With nothing owned, a fixed prompt replaces the count-and-calories line.
    if (owned.isEmpty())
        return QStringLiteral("你的汉堡还只有面包，先挑第一层吧");
    // The line shows how many fillings are still free and the calories burgerCalories gives for
    // the owned list in enum order.
    return QStringLiteral("当前 ") + QString::number(available().size()) + QStringLiteral(" 种可选 · 这只汉堡 ")
        + QString::number(burgerCalories(owned)) + QStringLiteral(" kcal");
}

QString FillingSelectorSheet::groupCountText(int group) const
{
    const auto &members = groups().at(group).members;
    // Counts the group's members whose owned flag is clear.
    const auto left = std::count_if(members.begin(), members.end(),
                                    [this](FillingType type) { return !m_owned[std::size_t(type)]; });
    if (left == 0)
        return QStringLiteral("已集齐");
    return QStringLiteral("还有 ") + QString::number(left) + QStringLiteral(" 种");
}

// A linear search over every tile built; returns null when no tile has that type.
FillingTile *FillingSelectorSheet::tile(FillingType type) const
{
    for (FillingTile *tile : m_tiles)
        if (tile->type() == type)
            return tile;
    return nullptr;
}

QFuture<std::optional<FillingType>> FillingSelectorSheet::show(QWidget *host, const QList<FillingType> &owned)
{
    OnceFuture<std::optional<FillingType>> answer;
    // Without a host, the future is completed empty at once and nothing opens.
    if (!host) {
        qWarning() << "FillingSelectorSheet: no host to open over";
        answer.complete(std::optional<FillingType>{});
        return answer.future();
    }
    auto *content = new FillingSelectorSheet(owned);
    QWidget *centred = centredInSheet(content);

    BottomSheet *sheet = BottomSheet::open(host, centred, 0.72, {0.35, 0.92});
    // An earned layer is the learner's to claim: a stray click beside the
    // sheet (on the rail, say) must not answer "下次再说" for them.
    sheet->setHoldsScrimTaps(true);
    // The filling is handed to the answer before dismiss() runs, so this completion comes ahead of
    // the empty one the dismissed handler sends.
    connect(content, &FillingSelectorSheet::selected, sheet, [answer, sheet](FillingType type) {
        answer.complete(std::optional<FillingType>(type));
        sheet->dismiss();
    });
    // The later button only closes the sheet; the empty answer then comes from the dismissed
    // connection.
    connect(content, &FillingSelectorSheet::laterRequested, sheet, &BottomSheet::dismiss);
    connect(sheet, &BottomSheet::dismissed, sheet, [answer] { answer.complete(std::optional<FillingType>{}); });
    // If the sheet is destroyed before it is dismissed, the future is still completed, with
    // nothing.
    answer.completeWhenDestroyed(sheet, std::optional<FillingType>{});
    return answer.future();
}
