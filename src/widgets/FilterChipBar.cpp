/*
 * Draws pill-shaped filter chips and holds them in one row that scrolls sideways. The chip whose
 * key matches the bar's selected key is highlighted. setEntries rebuilds the chips ahead of a
 * trailing stretch in the row's layout. A click on a chip goes through setSelectedKey and then
 * emits selected, while a direct call to setSelectedKey only restyles the chips. The selection is
 * kept both as a key string in the bar and as a flag on each chip; setEntries and setSelectedKey
 * keep the two in step.
 */
#include "widgets/FilterChipBar.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/SideScrollArrows.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
constexpr int kFilterChipPadX = 14;
constexpr int kChipBarHeight = 34;
constexpr int kSpacing = 8;
constexpr int kBarPadding = 6;
} // namespace

FilterChip::FilterChip(const QString &key, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_key(key)
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Selection also switches the weight to DemiBold. Because sizeHint always measures DemiBold,
// selecting a chip does not change its width.
void FilterChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    QFont f = font();
    f.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    setFont(f);
    update();
}

QColor FilterChip::fillColor() const
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    if (m_selected)
        return AppTheme::brand();
    // The hover colour relies on WA_Hover, set in the constructor, which makes the chip repaint
    // when the pointer enters or leaves.
    return underMouse() ? scheme.surfaceContainerHighest : scheme.surfaceContainerHigh;
}

QColor FilterChip::textColor() const
{
    return m_selected ? QColor(Qt::white) : AppTheme::schemeFor(this).onSurface;
}

QSize FilterChip::sizeHint() const
{
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    // Width is the text's DemiBold advance plus 14 px on each side; height is the fixed chip
    // height.
    return QSize(QFontMetrics(bold).horizontalAdvance(text()) + 2 * kFilterChipPadX, kChipBarHeight);
}

void FilterChip::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPen border = m_selected ? QPen(Qt::NoPen) : QPen(scheme.outlineVariant, 1);
    // The focus ring replaces the usual border, whether the chip is selected or not.
    if (FocusMarks::shows(this))
        border = QPen(AppTheme::focusRing(scheme), 2);
    painter.setPen(border);
    painter.setBrush(fillColor());
    // A corner radius of half the height makes both ends fully round.
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void FilterChip::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Colours are read from the scheme at paint time, so a palette change only needs a repaint.
    if (event->type() == QEvent::PaletteChange)
        update();
}

FilterChipBar::FilterChipBar(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("filterChipBar"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Arrows at the ends show when the chips do not fit; the wheel scrolls the row sideways too.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_arrows = SideScrollArrows::attach(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("filterChipRow"));
    m_layout = new QHBoxLayout(m_row);
    // The 6 px of padding above and below makes sizeHint's height 34 + 12 = 46.
    m_layout->setContentsMargins(0, kBarPadding, 0, kBarPadding);
    m_layout->setSpacing(kSpacing);
    // The stretch stays last; chips are inserted before it, so they pack to the left.
    m_layout->addStretch(1);
    setWidget(m_row);
    // setWidget() turns the row's fill on; the bar shows whatever it lies on.
    m_row->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void FilterChipBar::setEntries(const QList<Entry> &entries)
{
    // The old chips are deleted outright, so pointers taken earlier from chips() or chip() no
    // longer point to live chips.
    qDeleteAll(m_chips);
    m_chips.clear();
    bool keep = false;
    for (const Entry &entry : entries) {
        auto *chip = new FilterChip(entry.key, entry.label, m_row);
        // count() − 1 is the stretch's slot, so each new chip lands just before it, in entry
        // order.
        m_layout->insertWidget(m_layout->count() - 1, chip);
        m_chips.append(chip);
        keep = keep || entry.key == m_selected;
        connect(chip, &QAbstractButton::clicked, this, [this, key = entry.key] {
            setSelectedKey(key);
            emit selected(key);
        });
    }
    // With "b" selected, new keys a and c select "a"; an empty list leaves an empty key. No
    // selected signal is emitted for this change.
    if (!keep)
        m_selected = m_chips.isEmpty() ? QString() : m_chips.first()->key();
    for (FilterChip *chip : std::as_const(m_chips))
        chip->setSelected(chip->key() == m_selected);
    updateGeometry();
}

void FilterChipBar::setLabel(const QString &key, const QString &label)
{
    // Only an actual text change triggers a size update, since the chip's width hint depends on
    // its text.
    if (FilterChip *c = chip(key); c && c->text() != label) {
        c->setText(label);
        c->setAccessibleName(label);
        c->updateGeometry();
    }
}

// Does not emit selected; a key that no chip has leaves every chip unselected.
void FilterChipBar::setSelectedKey(const QString &key)
{
    m_selected = key;
    for (FilterChip *c : std::as_const(m_chips))
        c->setSelected(c->key() == key);
}

FilterChip *FilterChipBar::chip(const QString &key) const
{
    for (FilterChip *c : m_chips)
        if (c->key() == key)
            return c;
    return nullptr;
}

QStringList FilterChipBar::labels() const
{
    QStringList texts;
    for (const FilterChip *c : m_chips)
        texts << c->text();
    return texts;
}

QSize FilterChipBar::sizeHint() const
{
    return QSize(QScrollArea::sizeHint().width(), kChipBarHeight + 2 * kBarPadding);
}

void FilterChipBar::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // Uses the horizontal wheel delta if there is one, else the vertical, and scrolls by half of
    // it: a standard 120-unit notch moves 60 px, and rolling up moves the row left.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step / 2);
    event->accept();
}

QSize FilterChipBar::minimumSizeHint() const
{
    // A zero minimum width lets the bar shrink below its chips and scroll, while its height stays
    // fixed.
    return QSize(0, sizeHint().height());
}
