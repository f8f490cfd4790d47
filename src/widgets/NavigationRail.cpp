/*
 * Builds the left navigation rail: the app mark and name above a column of hand-painted
 * RailDestination buttons. Each button has a pill indicator, an icon and a label. The rail keeps
 * its buttons in m_buttons in the order given. A click only emits destinationSelected with that
 * index; the highlight moves only when the caller then calls setSelectedIndex. warmUps repeats the
 * fonts and texts the first paint uses, through the same appName, nameFont and labelFont helpers,
 * so the two stay in step.
 */
#include "widgets/NavigationRail.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/AppMark.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"
#include "widgets/TextWarmUp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// This width fixes both the rail and each destination's size hint, so the buttons fill the rail
// exactly.
constexpr int railWidth = 88;
constexpr int railIconSize = 24;
constexpr int indicatorWidth = 56;
constexpr int indicatorHeight = 32;
constexpr qreal focusRingWidth = 2;

QString appName()
{
    // The name under the mark and its warm-up both take the text from here.
    return QStringLiteral("岚序单词");
}

QFont nameFont(QFont base)
{
    base.setBold(true);
    base.setPixelSize(13);
    return base;
}

QFont labelFont(QFont base, bool selected)
{
    base.setPixelSize(12);
    // Selected labels use DemiBold and the others Medium; warmUps draws both weights.
    base.setWeight(selected ? QFont::DemiBold : QFont::Medium);
    return base;
}
} // namespace

RailDestination::RailDestination(const QString &label, const QString &iconName, const QString &selectedIconName,
                                 QWidget *parent)
    : QAbstractButton(parent)
    , m_iconName(iconName)
    , m_selectedIconName(selectedIconName)
{
    // text() is what paintEvent draws under the icon.
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    // A click moves the focus here too, so the focus mark never stays behind
    // on a destination the user has left.
    setFocusPolicy(Qt::StrongFocus);
}

void RailDestination::setSelected(bool selected)
{
    // Setting the same state again skips the repaint.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QRectF RailDestination::indicatorRect() const
{
    // The pill is centred horizontally and sits 4 pixels from the top: in the 88-wide rail it
    // spans x 16..72 and y 4..36.
    return QRectF((width() - indicatorWidth) / 2.0, 4, indicatorWidth, indicatorHeight);
}

QRectF RailDestination::focusRingRect() const
{
    // Drawn with a pen centred on the path: keep a one-pixel gap to the pill.
    const qreal out = 1 + focusRingWidth / 2.0;
    // out is 1 + 2 / 2 = 2, so the ring rect is 60 x 36 at (14, 2), and the pen's inner half ends
    // 1 pixel outside the pill.
    return indicatorRect().adjusted(-out, -out, out, out);
}

QSize RailDestination::sizeHint() const
{
    // At 64 pixels tall the pill takes 4..36 and the label band 40..58.
    return {railWidth, 64};
}

void RailDestination::keyPressEvent(QKeyEvent *event)
{
    // Arrows belong to the page beside the rail (the study card steps with
    // them); a button would otherwise take them to move the focus like Tab.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // An ignored key press travels on to the parent widget.
        event->ignore();
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

void RailDestination::enterEvent(QEnterEvent *event)
{
    // paintEvent reads m_hovered to draw the hover layer, so the flag changes before the repaint.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RailDestination::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void RailDestination::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor brand = AppTheme::brand();
    const QColor color = m_selected ? brand : scheme.onSurfaceVariant;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF indicator = indicatorRect();
    // Only the selected destination gets the brand pill; focus is a ring
    // around the pill's place, so it never reads as a second selection.
    if (m_selected || m_hovered) {
        QPainterPath pill;
        pill.addRoundedRect(indicator, indicatorHeight / 2.0, indicatorHeight / 2.0);
        // The selected pill is brand at 14% opacity; a hovered unselected one is onSurface at 8%.
        const QColor layer = m_selected ? AppColors::withOpacity(brand, 0.14)
                                        : AppColors::withOpacity(scheme.onSurface, 0.08);
        painter.fillPath(pill, layer);
    }
    if (FocusMarks::shows(this)) {
        const QRectF ring = focusRingRect();
        painter.setPen(QPen(AppTheme::focusRing(scheme), focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        // A radius of half the ring's height gives it fully round ends, matching the pill's shape.
        painter.drawRoundedRect(ring, ring.height() / 2.0, ring.height() / 2.0);
        painter.setPen(Qt::NoPen);
    }
    // The icon is centred on the pill, not on the whole button.
    const QRectF iconRect(indicator.center().x() - railIconSize / 2.0, indicator.center().y() - railIconSize / 2.0,
                          railIconSize, railIconSize);
    MaterialIcons::paint(painter, iconRect, currentIconName(), color);

    painter.setFont(labelFont(font(), m_selected));
    painter.setPen(color);
    // The label takes an 18-pixel band starting 4 pixels below the pill, across the full button
    // width.
    painter.drawText(QRectF(0, indicator.bottom() + 4, width(), 18), Qt::AlignHCenter | Qt::AlignTop, text());
}

NavigationRail::NavigationRail(const QList<Destination> &destinations, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navigationRail"));
    setFixedWidth(railWidth);

    auto *column = new QVBoxLayout(this);
    // 16 pixels of room at top and bottom, and 4 between items.
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(4);

    column->addWidget(new AppMark(40, 12, this), 0, Qt::AlignHCenter);
    auto *name = new QLabel(appName(), this);
    name->setObjectName(QStringLiteral("railAppName"));
    name->setFont(nameFont(name->font()));
    column->addWidget(name, 0, Qt::AlignHCenter);
    column->addSpacing(20);

    for (int i = 0; i < destinations.size(); ++i) {
        const Destination &d = destinations.at(i);
        auto *button = new RailDestination(d.label, d.iconName, d.selectedIconName, this);
        button->setObjectName(d.objectName);
        // i is captured by value, so each button reports its own position. The signal fires even
        // for the selected button, and selection does not change here.
        connect(button, &QAbstractButton::clicked, this, [this, i] { emit destinationSelected(i); });
        m_buttons.append(button);
        column->addWidget(button);
    }
    // The stretch keeps the destinations packed under the name rather than spread over the rail's
    // height.
    column->addStretch(1);
}

QList<std::function<void()>> NavigationRail::warmUps(const QList<Destination> &destinations)
{
    // All labels are joined into one string, so a single draw per weight loads every glyph they
    // use.
    QString labels;
    for (const Destination &destination : destinations)
        labels += destination.label;
    return {
        [] { MaterialIcons::warmUp(); },
        [] { TextWarmUp::draw(nameFont(QApplication::font("QLabel")), appName()); },
        [labels] { TextWarmUp::draw(labelFont(QApplication::font("RailDestination"), true), labels); },
        [labels] { TextWarmUp::draw(labelFont(QApplication::font("RailDestination"), false), labels); },
    };
}

void NavigationRail::setSelectedIndex(int index)
{
    if (index == m_selected)
        return;
    m_selected = index;
    // Any index matching no button, -1 for one, leaves every destination unselected.
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setSelected(i == index);
}

void NavigationRail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A plain QWidget paints no background by default, so the surface colour is filled here.
    painter.fillRect(rect(), AppTheme::schemeFor(this).surface);
}
