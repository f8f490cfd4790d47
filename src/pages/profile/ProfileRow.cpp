/*
 * Lays out one menu row as an icon, a title over a subtitle and, at the end, a forward arrow or a
 * widget the caller supplies, and handles its own pointer and keyboard activation. The icon,
 * title, subtitle and arrow are transparent to the mouse so presses land on the row;
 * mousePressEvent marks it pressed and mouseReleaseEvent emits clicked only for a press that began
 * here, while the row is clickable and PressableWidget::takeClick accepts the release. Hover,
 * press and the focus mark drive paintEvent's tint and ring, and setClickable switches cursor,
 * focus and all of this together.
 */
#include "pages/profile/ProfileRow.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/PressableWidget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

ProfileRow::ProfileRow(const QString &iconName, const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(60);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(8, 8, 8, 8);
    m_row->setSpacing(14);
    // The icon's colour is given as a function of the scheme, picking its primary colour.
    m_icon = new IconGlyph(
        iconName, [](const ColorScheme &scheme) { return scheme.primary; }, 24, this);
    m_row->addWidget(m_icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new SchemeLabel(title, 15, QFont::Medium, this);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    m_title->setWordWrap(false);
    texts->addWidget(m_title);
    m_subtitle = new SchemeLabel(subtitle, 12, QFont::Normal, this);
    m_subtitle->setObjectName(QStringLiteral("rowSubtitle"));
    m_subtitle->setColor(SchemeColors::onSurfaceVariant());
    // An empty subtitle hides its label so the title sits alone; setSubtitle keeps the same rule.
    m_subtitle->setVisible(!subtitle.isEmpty());
    texts->addWidget(m_subtitle);
    m_row->addLayout(texts, 1);
    m_arrow = new IconGlyph(QStringLiteral("chevron_right"), SchemeColors::onSurfaceVariant(), 20, this);
    m_row->addWidget(m_arrow);
    // These four ignore the mouse so hover and presses reach the row anywhere over them; a
    // trailing widget set later is not among them and keeps its own clicks.
    for (QWidget *child : {static_cast<QWidget *>(m_icon), static_cast<QWidget *>(m_title),
                           static_cast<QWidget *>(m_subtitle), static_cast<QWidget *>(m_arrow)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString ProfileRow::title() const
{
    return m_title->text();
}

QString ProfileRow::subtitle() const
{
    return m_subtitle->text();
}

void ProfileRow::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void ProfileRow::setIcon(const QString &iconName, const SchemeColor &color)
{
    m_icon->setName(iconName);
    m_icon->setColor(color);
}

QString ProfileRow::iconName() const
{
    return m_icon->name();
}

void ProfileRow::setTrailing(QWidget *widget)
{
    // Passing the current widget again does nothing; without this check it would be scheduled for
    // deletion below and then re-added.
    if (widget == m_trailing)
        return;
    if (m_trailing) {
        m_row->removeWidget(m_trailing);
        // The old trailing widget is owned by the row, so it is taken out and scheduled for
        // deletion; a caller must not keep using it.
        m_trailing->deleteLater();
    }
    m_trailing = widget;
    // The arrow shows only while no trailing widget is set, which is how nullptr brings it back.
    m_arrow->setVisible(!widget);
    if (widget) {
        // Reparenting hands ownership to the row, so the widget goes with the row or with the next
        // setTrailing.
        widget->setParent(this);
        m_row->addWidget(widget, 0, Qt::AlignVCenter);
        widget->show();
    }
}

void ProfileRow::setClickable(bool clickable)
{
    m_clickable = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A row that is not clickable also leaves the tab order, so it can never show the focus ring.
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

void ProfileRow::paintEvent(QPaintEvent *)
{
    // Nothing is painted unless the row is clickable and is hovered, pressed or showing the
    // keyboard's focus mark.
    if (!m_clickable || (!m_hovered && !m_pressed && !FocusMarks::shows(this)))
        return;
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered || m_pressed) {
        painter.setPen(Qt::NoPen);
        // The tint is onSurface at 10% while pressed and 5% while only hovered.
        painter.setBrush(AppColors::withOpacity(scheme.onSurface, m_pressed ? 0.10 : 0.05));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    // The keyboard's row shows the app's ring, not only a tint that reads as the pointer's.
    FocusMarks::paintRing(painter, this, QRectF(rect()), 10);
}

void ProfileRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_clickable) {
        m_pressed = true;
        update();
    }
    // Accepted even when not clickable, so the press does not travel on to the parent card.
    event->accept();
}

void ProfileRow::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    // The press flag clears on every release, even one that will not click, so the pressed tint
    // never sticks.
    m_pressed = false;
    update();
    if (wasPressed && m_clickable && PressableWidget::takeClick(this, event))
        emit clicked();
}

void ProfileRow::keyPressEvent(QKeyEvent *event)
{
    // Keys that takeActivationKey accepts click the row; all others go to QWidget, so focus
    // navigation keeps working.
    if (m_clickable && PressableWidget::takeActivationKey(event)) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProfileRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void ProfileRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}
