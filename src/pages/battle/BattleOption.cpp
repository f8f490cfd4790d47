/*
 * Implements a keyboard- and mouse-operable answer row for battle questions, drawing its own
 * rounded box, letter circle and result mark around a word-wrapped text label. Mark and lock are
 * separate: the mark picks the green or red fill, border, letter tint and icon, while the lock
 * stops clicks and hover tinting. Hover and focus are tracked through events and only trigger
 * repaints. The label's text colour is set through a style sheet by restyle, which runs at
 * construction, on each mark change and on palette changes.
 */
#include "pages/battle/BattleOption.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/MaterialIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

const QColor BattleOption::green = AccentColors::green;
const QColor BattleOption::red = AccentColors::red;

namespace {
constexpr qreal kBattleOptionRadius = 12;
constexpr int kLetterSize = 30;
constexpr int kMarkSize = 24;
} // namespace

BattleOption::BattleOption(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(56);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto *row = new QHBoxLayout(this);
    // Room for the letter on the left and the mark on the right.
    row->setContentsMargins(16 + kLetterSize + 14, 12, 16 + kMarkSize + 8, 12);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("optionText"));
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    // The label lets mouse events through, so presses and releases land on the option itself and
    // reach mouseReleaseEvent.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = m_label->font();
    font.setPixelSize(16);
    m_label->setFont(font);
    row->addWidget(m_label);
    restyle();
}

void BattleOption::setLetter(const QString &letter)
{
    m_letter = letter;
    update();
}

QString BattleOption::text() const
{
    return m_label->text();
}

void BattleOption::setText(const QString &text)
{
    m_label->setText(text);
    // The accessible name is built from the letter held at this moment, so it carries the letter
    // only if setLetter ran first.
    setAccessibleName(m_letter + QStringLiteral(". ") + text);
}

void BattleOption::setMark(Mark mark)
{
    if (mark == m_mark)
        return;
    m_mark = mark;
    restyle();
    update();
}

void BattleOption::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    setCursor(locked ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

void BattleOption::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor base = scheme.isDark() ? scheme.surfaceContainerHigh : scheme.surfaceContainerLowest;
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal tint = scheme.isDark() ? 0.22 : 0.12;
    QColor fill = base;
    QPen border(scheme.outlineVariant, 1);
    // A mark overrides hover: a marked option keeps its green or red look even under the cursor,
    // and its 2 px border replaces the 1 px outline.
    if (m_mark == Mark::correct) {
        fill = AppColors::composite(green, tint, base);
        border = QPen(green, 2);
    } else if (m_mark == Mark::wrong) {
        fill = AppColors::composite(red, tint, base);
        border = QPen(red, 2);
    } else if (m_hovered && !m_locked) {
        fill = AppColors::composite(scheme.onSurface, 0.05, base);
    }
    painter.setBrush(fill);
    painter.setPen(border);
    painter.drawRoundedRect(box, kBattleOptionRadius, kBattleOptionRadius);
    // The focus ring is drawn over the same box as the border, so it covers the mark colour while
    // the option has focus.
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(AppTheme::focusRing(scheme), 2));
        painter.drawRoundedRect(box, kBattleOptionRadius, kBattleOptionRadius);
    }

    const QColor letterTone = m_mark == Mark::correct ? green : (m_mark == Mark::wrong ? red : AppTheme::brand());
    const QRectF letterBox(16, (height() - kLetterSize) / 2.0, kLetterSize, kLetterSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::composite(letterTone, scheme.isDark() ? 0.3 : 0.16, fill));
    painter.drawEllipse(letterBox);
    QFont letterFont = font();
    letterFont.setPixelSize(14);
    letterFont.setBold(true);
    painter.setFont(letterFont);
    // In dark mode the letter is lightened 45 % towards white to stay readable on the darker
    // circle.
    painter.setPen(scheme.isDark() ? AppColors::lerp(letterTone, Qt::white, 0.45) : letterTone);
    painter.drawText(letterBox, Qt::AlignCenter, m_letter);

    if (m_mark != Mark::none) {
        const QRectF markBox(width() - 16 - kMarkSize, (height() - kMarkSize) / 2.0, kMarkSize, kMarkSize);
        MaterialIcons::paint(painter, markBox,
                             m_mark == Mark::correct ? QStringLiteral("check_circle") : QStringLiteral("cancel"),
                             m_mark == Mark::correct ? green : red);
    }
}

void BattleOption::mouseReleaseEvent(QMouseEvent *event)
{
    // A click counts only if the release is still inside the option, so dragging off before
    // releasing cancels it.
    if (!m_locked && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void BattleOption::keyPressEvent(QKeyEvent *event)
{
    // Space, Return and Enter are consumed even while locked, so they never reach the parent;
    // other keys go on to QWidget.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!m_locked)
            emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BattleOption::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void BattleOption::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void BattleOption::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void BattleOption::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void BattleOption::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change can mean the scheme switched, and the label's style sheet would otherwise
    // keep the old text colour.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void BattleOption::restyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(scheme.onSurface.name()));
}
