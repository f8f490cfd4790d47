/*
 * Lays out a page's top bar. A horizontal row holds the back button, an optional leading widget, a
 * stretch, then the action buttons and trailing widgets. The title label, or a widget that
 * replaces it, is kept out of the row and placed by hand in placeTitle. Each change that can alter
 * the width taken on either side calls placeTitle again: title text, actions, leading or trailing
 * widgets, back-button visibility and resize. Back-button visibility comes from the Navigator
 * found for the bar and is checked again on each show, and icons are re-tinted on palette or style
 * changes.
 */
#include "widgets/AppBar.h"

#include "theme/AppTheme.h"
#include "widgets/MaterialIcons.h"
#include "widgets/Navigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
constexpr int kHeight = 56;
constexpr int kBarIconSize = 24;
} // namespace

AppBar::AppBar(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(4, 0, 8, 0);
    m_row->setSpacing(0);

    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setToolTip(QStringLiteral("返回"));
    m_back->setIconSize(QSize(kBarIconSize, kBarIconSize));
    m_back->setAutoRaise(true);
    m_back->setFocusPolicy(Qt::StrongFocus);
    m_back->hide();
    // The signal goes out first; the bar then asks its navigator to go back, and if no navigator
    // is found only the signal is sent.
    connect(m_back, &QToolButton::clicked, this, [this] {
        emit backRequested();
        if (Navigator *navigator = Navigator::of(this))
            navigator->back();
    });
    m_row->addWidget(m_back);
    m_row->addStretch(1);

    // Parented to the bar but not added to m_row, so it overlaps the row and placeTitle sets its
    // geometry.
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_title->setTextInteractionFlags(Qt::NoTextInteraction);
    // Clicks on the title fall through to the bar beneath.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Gives the back button its arrow icon; actions take their icon when they are added.
    refreshIcons();
}

QString AppBar::title() const
{
    return m_title->text();
}

void AppBar::setTitle(const QString &title)
{
    m_title->setText(title);
    placeTitle();
}

void AppBar::setTitleCentered(bool centered)
{
    m_centered = centered;
    placeTitle();
}

QToolButton *AppBar::addAction(const QString &iconName, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    // Clicks move the focus too, so its ring never lingers on another control.
    button->setFocusPolicy(Qt::StrongFocus);
    button->setIconSize(QSize(kBarIconSize, kBarIconSize));
    button->setIcon(MaterialIcons::icon(iconName, AppTheme::schemeFor(this).onSurface));
    // The icon name is kept so refreshIcons can redraw the icon in a new colour.
    m_actions.append({button, iconName});
    m_row->addWidget(button);
    placeTitle();
    return button;
}

void AppBar::addTrailingWidget(QWidget *widget)
{
    widget->setParent(this);
    // Held by QPointer, so placeTitle skips a trailing widget that was deleted elsewhere.
    m_trailing.append(widget);
    m_row->addWidget(widget);
    placeTitle();
}

void AppBar::setLeadingWidget(QWidget *widget)
{
    // Deletes the previous leading widget; passing null only removes it.
    delete m_leading;
    m_leading = widget;
    // Index 1 is right after the back button, which is the row's first item.
    if (widget)
        m_row->insertWidget(1, widget);
    placeTitle();
}

void AppBar::setTitleWidget(QWidget *widget)
{
    delete m_titleWidget;
    m_titleWidget = widget;
    if (widget)
        widget->setParent(this);
    // The text title is hidden while a title widget is set and comes back when null is passed.
    m_title->setVisible(!widget);
    placeTitle();
}

void AppBar::setBackAllowed(bool allowed)
{
    m_backAllowed = allowed;
    updateBackButton();
}

void AppBar::updateBackButton()
{
    const Navigator *navigator = Navigator::of(this);
    bool visible = false;
    if (m_backAllowed && navigator) {
        const QWidget *page = navigator->pageOf(this);
        // The back button shows only on the bar whose page is the navigator's current page, so a
        // bar on a page underneath stays clear.
        visible = page && page == navigator->currentPage() && navigator->canGoBack();
    }
    m_back->setVisible(visible);
    placeTitle();
}

void AppBar::placeTitle()
{
    // Leading width: the back button's width plus 4 when it is shown, otherwise a 16 px inset.
    // Example: with the back button hidden and a 40 px leading widget, 16 + 40 - 12 = 44.
    int leading = m_back->isVisible() ? m_back->sizeHint().width() + 4 : 16;
    if (m_leading)
        leading += m_leading->sizeHint().width() + (m_back->isVisible() ? 0 : -12);
    // 8 matches the row's right margin; actions count whether or not they are visible, while
    // hidden trailing widgets are skipped.
    int trailing = 8;
    for (const auto &action : m_actions)
        trailing += action.first->sizeHint().width();
    for (const QPointer<QWidget> &widget : m_trailing) {
        if (widget && !widget->isHidden())
            trailing += widget->sizeHint().width();
    }
    if (m_titleWidget) {
        const int widgetHeight = qMin(height(), m_titleWidget->sizeHint().height());
        // When centred, both sides reserve the wider side, so the widget sits on the bar's middle.
        const int side = m_centered ? qMax(leading, trailing) : 0;
        const int left = m_centered ? side : leading;
        const int right = m_centered ? side : trailing;
        // A title widget that keeps a readable width stands in the middle of its room.
        const int room = qMax(0, width() - left - right - 8);
        // Example: width 400, leading 48, trailing 88, centred gives side 88 and room 400 - 176 -
        // 8 = 216; a widget capped at 200 goes at x = 88 + 4 + 8 = 100.
        const int widgetWidth = qMin(room, m_titleWidget->maximumWidth());
        m_titleWidget->setGeometry(left + 4 + (room - widgetWidth) / 2, (height() - widgetHeight) / 2, widgetWidth,
                                   widgetHeight);
        return;
    }
    const int titleHeight = m_title->sizeHint().height();
    const int y = (height() - titleHeight) / 2;
    if (m_centered) {
        // Centred on the whole bar, clear of the buttons on the wider side.
        const int side = qMax(leading, trailing);
        // Example: width 360, leading 52, trailing 8 gives side 52 and a 256 px title starting at
        // 52.
        m_title->setGeometry(side, y, qMax(0, width() - 2 * side), titleHeight);
        m_title->setAlignment(Qt::AlignCenter);
    } else {
        m_title->setGeometry(leading, y, qMax(0, width() - leading - trailing), titleHeight);
        m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void AppBar::refreshIcons()
{
    const QColor color = AppTheme::schemeFor(this).onSurface;
    m_back->setIcon(MaterialIcons::icon(QStringLiteral("arrow_back"), color));
    for (const auto &action : m_actions)
        action.first->setIcon(MaterialIcons::icon(action.second, color));
}

void AppBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeTitle();
}

void AppBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Checked on show because which page the bar sits on, and whether the navigator can go back,
    // may change while it is hidden.
    updateBackButton();
}

void AppBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshIcons();
}
