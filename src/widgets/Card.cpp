#include "widgets/Card.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

Card::Card(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("card"));
    // The margin keeps the shadow inside the widget; the style sheet paints the
    // surface within the contents rectangle.
    setContentsMargins(margin, margin, margin, margin);
}

void Card::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF surface = QRectF(contentsRect());
    // Elevation 2: a soft shadow a little below the surface, built from a few
    // faint rounded rectangles that spread outwards.
    const QColor shadow = AppTheme::schemeFor(this).shadow;
    painter.setPen(Qt::NoPen);
    for (int i = 1; i <= 3; ++i) {
        painter.setBrush(AppColors::withOpacity(shadow, 0.05));
        painter.drawRoundedRect(surface.adjusted(-i + 1, -i + 2, i - 1, i), radius + i, radius + i);
    }
    QStyleOption option;
    option.initFrom(this);
    option.rect = contentsRect();
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

Divider::Divider(Qt::Orientation orientation, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("divider"));
    setAttribute(Qt::WA_StyledBackground);
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}
