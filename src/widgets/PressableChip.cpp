#include "widgets/PressableChip.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// A left button let go over the chip, or Space or Return pressed (not held).
bool pressesChip(const QEvent *event, const QWidget *chip)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        return mouse->button() == Qt::LeftButton && chip->rect().contains(mouse->position().toPoint());
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        return !key->isAutoRepeat() && (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return);
    }
    return false;
}

} // namespace

PressableChip::PressableChip(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text);
}

bool PressableChip::event(QEvent *event)
{
    // A disabled chip gets no input, as QWidget::event would have it.
    if (isEnabled() && pressesChip(event, this)) {
        emit clicked();
        return true;
    }
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        update();
    return handled;
}
