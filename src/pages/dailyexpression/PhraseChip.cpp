#include "pages/dailyexpression/PhraseChip.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kPadX = 16;
constexpr int kPadY = 8;
} // namespace

PhraseChip::PhraseChip(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setObjectName(QStringLiteral("phraseChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text);
}

void PhraseChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QFont PhraseChip::labelFont(bool selected) const
{
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    return f;
}

QSize PhraseChip::sizeHint() const
{
    const QFontMetrics metrics(labelFont(true));
    return {metrics.horizontalAdvance(m_text) + 2 * kPadX, metrics.height() + 2 * kPadY};
}

void PhraseChip::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(m_selected ? AccentColors::indigo : scheme.outlineVariant, 1));
    painter.setBrush(m_selected ? AccentColors::indigo : scheme.surfaceContainerLow);
    painter.drawRoundedRect(box, 10, 10);
    if (hasFocus()) {
        painter.setPen(QPen(m_selected ? QColor(Qt::white) : AppTheme::focusRing(scheme), 1.2, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), 7, 7);
    }
    painter.setFont(labelFont(m_selected));
    painter.setPen(m_selected ? QColor(Qt::white) : scheme.onSurface);
    painter.drawText(box, Qt::AlignCenter, m_text);
}

void PhraseChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void PhraseChip::keyPressEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PhraseChip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        update();
}
