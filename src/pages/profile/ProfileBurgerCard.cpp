/*
 * Profile section that shows the learner's burger from BurgerService: a level, the mascot, count
 * and next-layer lines, calories, a side-scrolling strip of owned fillings, a claim button, two
 * action buttons and a progress bar. refresh() runs once in the constructor and again on each
 * BurgerService::changed; while the service loads, only the busy ring is visible. Button presses
 * and the mascot's callback are only re-emitted as signals, so the widget itself only reads the
 * service. The text getters read back what refresh put on the labels.
 */
#include "pages/profile/ProfileBurgerCard.h"

#include "models/Burger.h"
#include "providers/BurgerService.h"
#include "providers/profile/ProfileTexts.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/BurgerMascot.h"
#include "widgets/BusyRing.h"
#include "widgets/Card.h"
#include "widgets/FillingViews.h"
#include "widgets/LessonKit.h"
#include "widgets/MaterialIcons.h"
#include "widgets/ReadableAccent.h"
#include "widgets/SideScrollArrows.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const QColor kBarColor(0xFFFF8A65);
// Side of each filling preview; the strip's fixed height adds 34 pixels to it for the name below.
constexpr int kStripSide = 48;
// Width of each strip item; names longer than this are elided to fit it.
constexpr int kStripItemWidth = 64;

// The thin orange bar of the current block of 300 learned words.
class BlockBar : public QWidget
{
public:
    explicit BlockBar(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(6);
    }
    void setValue(double value)
    {
        // Out-of-range values are clamped, e.g. 1.3 draws a full bar and -0.2 an empty track.
        m_value = std::clamp(value, 0.0, 1.0);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF track = rect();
        // Half the height as radius gives fully rounded ends: 3 pixels on the 6-pixel bar.
        const qreal radius = track.height() / 2;
        QColor back = kBarColor;
        back.setAlphaF(0.2);
        painter.setBrush(back);
        painter.drawRoundedRect(track, radius, radius);
        // At zero only the faint track is drawn.
        if (m_value <= 0)
            return;
        QRectF done = track;
        // E.g. a 200-pixel track at 0.25 fills its left 50 pixels.
        done.setWidth(track.width() * m_value);
        painter.setBrush(kBarColor);
        painter.drawRoundedRect(done, radius, radius);
    }

private:
    double m_value = 0;
};

// One layer of the strip: the filling's side view over its Chinese name.
QWidget *stripItem(FillingType type, QWidget *parent)
{
    auto *item = new QWidget(parent);
    item->setFixedWidth(kStripItemWidth);
    auto *column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(new FillingPreview(type, kStripSide, item), 0, Qt::AlignHCenter);
    const QString name = fillingMeta(type).nameZh.toString();
    auto *label = new SchemeLabel(QString(), 11, QFont::Normal, item);
    label->setObjectName(QStringLiteral("stripName"));
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignHCenter);
    // The label shows the elided text; the full name stays in the tooltip and in the fullName
    // property, which stripNames reads back.
    label->setText(label->fontMetrics().elidedText(name, Qt::ElideRight, kStripItemWidth));
    label->setToolTip(name);
    label->setProperty("fullName", name);
    label->setColor(SchemeColors::onSurfaceVariant());
    column->addWidget(label);
    return item;
}

} // namespace

ProfileBurgerCard::ProfileBurgerCard(BurgerService &service, QWidget *parent)
    : QWidget(parent)
    , m_service(service)
{
    setObjectName(QStringLiteral("burgerSection"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_ring = new BusyRing(28, this);
    m_ring->setObjectName(QStringLiteral("burgerLoading"));
    outer->addWidget(m_ring, 0, Qt::AlignHCenter);

    m_card = new Card(this);
    outer->addWidget(m_card);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(Card::margin + 12, Card::margin + 8, Card::margin + 12, Card::margin + 10);
    column->setSpacing(8);

    auto *head = new QHBoxLayout;
    auto *title = new SchemeLabel(QStringLiteral("我的汉堡"), 17, QFont::Bold, m_card);
    head->addWidget(title, 1);
    m_level = new SchemeLabel(QString(), 15, QFont::Bold, m_card);
    m_level->setObjectName(QStringLiteral("burgerLevel"));
    // Given as a function of the scheme, so the level is drawn in the primary colour of whichever
    // scheme applies.
    m_level->setColor([](const ColorScheme &scheme) { return scheme.primary; });
    head->addWidget(m_level);
    column->addLayout(head);

    // The mascot starts from the current state and later gets each new one from refresh via
    // setBurger; its callback only re-emits faceCustomizerRequested.
    m_mascot = new BurgerMascot(
        service.state(), [this] { emit faceCustomizerRequested(); }, m_card);
    m_mascot->setObjectName(QStringLiteral("burgerMascot"));
    m_mascot->setToolTip(QStringLiteral("点一下给汉堡换个样子"));
    // Room for the sparkles and eye tops that reach past the bun's top.
    m_mascot->setArtRoom(14);
    column->addWidget(m_mascot, 0, Qt::AlignHCenter);

    m_count = new SchemeLabel(QString(), 14, QFont::Medium, m_card);
    m_count->setObjectName(QStringLiteral("burgerCount"));
    m_count->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_count);
    m_next = new SchemeLabel(QString(), 13, QFont::Normal, m_card);
    m_next->setObjectName(QStringLiteral("burgerNextLayer"));
    m_next->setAlignment(Qt::AlignHCenter);
    m_next->setColor(SchemeColors::onSurfaceVariant());
    column->addWidget(m_next);

    auto *caloriesRow = new QHBoxLayout;
    caloriesRow->setSpacing(4);
    caloriesRow->addStretch(1);
    // The flame is the bar's colour, adjusted by readableAccent for icons.
    caloriesRow->addWidget(new IconGlyph(QStringLiteral("local_fire_department"),
                                         SchemeColors::readableAccent(kBarColor, 0.0, AppColors::iconRatio), 18,
                                         m_card));
    m_calories = new SchemeLabel(QString(), 13, QFont::Normal, m_card);
    m_calories->setObjectName(QStringLiteral("burgerCalories"));
    m_calories->setWordWrap(false);
    m_calories->setColor(SchemeColors::onSurfaceVariant());
    caloriesRow->addWidget(m_calories);
    caloriesRow->addStretch(1);
    column->addLayout(caloriesRow);

    m_strip = new QScrollArea(m_card);
    m_strip->setObjectName(QStringLiteral("burgerStrip"));
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setWidgetResizable(true);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SideScrollArrows::attach(m_strip);
    // Fixed height: the preview side plus 34 pixels for the name and spacing, with no vertical
    // scrolling.
    m_strip->setFixedHeight(kStripSide + 34);
    auto *stripContent = new QWidget;
    m_stripRow = new QHBoxLayout(stripContent);
    m_stripRow->setContentsMargins(0, 0, 0, 0);
    m_stripRow->setSpacing(8);
    m_strip->setWidget(stripContent);
    // setWidget() turns the filling on; the strip shows the card's own colour.
    stripContent->setAutoFillBackground(false);
    // The viewport paints its own background too, so both must be turned off for the card colour
    // to show.
    m_strip->viewport()->setAutoFillBackground(false);
    column->addWidget(m_strip);

    // Earned layers wait here until the learner claims them, also after the
    // picker was closed: closing it is no answer for good.
    m_claim = new QPushButton(m_card);
    m_claim->setObjectName(QStringLiteral("claimLayerButton"));
    m_claim->setCursor(Qt::PointingHandCursor);
    m_claim->setIconSize(QSize(18, 18));
    connect(m_claim, &QPushButton::clicked, this, &ProfileBurgerCard::claimRequested);
    column->addWidget(m_claim);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(12);
    m_add = new QPushButton(QStringLiteral("添加馅料（测试）"), m_card);
    m_add->setObjectName(QStringLiteral("manualAddFilling"));
    m_section = new QPushButton(QStringLiteral("配料剖面图"), m_card);
    m_section->setObjectName(QStringLiteral("burgerSectionButton"));
    // Both buttons share the outlined style, cursor and icon size, and stretch 1 each so they
    // split the row equally.
    for (QPushButton *button : {m_add, m_section}) {
        button->setProperty("variant", QStringLiteral("outlined"));
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(18, 18));
        actions->addWidget(button, 1);
    }
    connect(m_add, &QPushButton::clicked, this, &ProfileBurgerCard::manualAddRequested);
    connect(m_section, &QPushButton::clicked, this, &ProfileBurgerCard::sectionRequested);
    column->addLayout(actions);

    auto *bar = new BlockBar(m_card);
    bar->setObjectName(QStringLiteral("burgerBlockBar"));
    m_bar = bar;
    column->addWidget(bar);

    connect(&m_service, &BurgerService::changed, this, &ProfileBurgerCard::refresh);
    refresh();
}

void ProfileBurgerCard::refresh()
{
    // While loading, nothing below runs, so the labels keep their old text until the service has
    // finished.
    const bool loading = m_service.isLoading();
    m_ring->setVisible(loading);
    m_card->setVisible(!loading);
    if (loading)
        return;

    const BurgerState &burger = m_service.state();
    const int unlocked = m_service.unlockedLayerCount();
    m_level->setText(ProfileTexts::burgerLevel(unlocked));
    m_mascot->setBurger(burger);
    m_count->setText(ProfileTexts::burgerCountLine(m_service.learnedCount(), unlocked));
    m_next->setText(ProfileTexts::burgerNextLayerLine(m_service.wordsUntilNextLayer()));
    m_calories->setText(ProfileTexts::burgerCaloriesLine(burger));
    rebuildStrip();
    // The cross-section needs at least one filling to show.
    m_section->setEnabled(!burger.fillings.isEmpty());
    const int owed = m_service.pendingUnlocks();
    // With every filling owned there is nothing left to choose.
    const bool claimable = owed > 0 && burger.fillings.size() < kFillingTypeCount;
    m_claim->setText(ProfileTexts::burgerClaimButton(owed));
    m_claim->setVisible(claimable);
    m_progress = ProfileTexts::burgerBlockProgress(m_service.learnedCount());
    // m_bar is created as a BlockBar in the constructor, which is what makes this cast hold.
    static_cast<BlockBar *>(m_bar)->setValue(m_progress);
    // Icons are redone on each refresh as well as on a palette change.
    refreshIcons();
}

void ProfileBurgerCard::refreshIcons()
{
    // MaterialIcons::icon is given colours from the scheme at call time, so changeEvent calls this
    // again when the palette changes.
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_add->setIcon(MaterialIcons::icon(QStringLiteral("add"), scheme.primary));
    m_claim->setIcon(MaterialIcons::icon(QStringLiteral("card_giftcard"), scheme.onPrimary));
    m_section->setIcon(MaterialIcons::icon(QStringLiteral("list"), scheme.primary));
}

void ProfileBurgerCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refreshIcons();
}

void ProfileBurgerCard::rebuildStrip()
{
    const QList<FillingType> &fillings = m_service.state().fillings;
    // The strip is hidden when empty; an unchanged count below then returns with nothing rebuilt.
    m_strip->setVisible(!fillings.isEmpty());
    // Layers are only ever added, so the same count means the same strip.
    if (fillings.size() == m_stripCount)
        return;
    m_stripCount = fillings.size();
    // takeAt(0) empties the row, the previous stretch included; each item's widget is deleted
    // before the item, and the stretch has no widget.
    while (QLayoutItem *item = m_stripRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (FillingType type : fillings)
        m_stripRow->addWidget(stripItem(type, m_strip->widget()));
    // The trailing stretch keeps a short strip packed to the left.
    m_stripRow->addStretch(1);
}

QString ProfileBurgerCard::levelText() const
{
    return m_level->text();
}

QString ProfileBurgerCard::countText() const
{
    return m_count->text();
}

QString ProfileBurgerCard::nextLayerText() const
{
    return m_next->text();
}

QString ProfileBurgerCard::caloriesText() const
{
    return m_calories->text();
}

// Returns the full names from the fullName property, not the elided text the labels show.
QStringList ProfileBurgerCard::stripNames() const
{
    QStringList names;
    for (const QLabel *label : m_strip->widget()->findChildren<QLabel *>(QStringLiteral("stripName")))
        names.append(label->property("fullName").toString());
    return names;
}

bool ProfileBurgerCard::isStripShown() const
{
    // isHidden reflects only the strip's own flag, so the answer does not depend on whether its
    // ancestors are shown.
    return !m_strip->isHidden();
}

bool ProfileBurgerCard::isLoadingShown() const
{
    // True only for the pair refresh sets while loading: ring not hidden and card hidden.
    return !m_ring->isHidden() && m_card->isHidden();
}
