#include "widgets/TextWarmUp.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

namespace TextWarmUp {

void draw(const QFont &font, const QString &text)
{
    // Small: only the faces and the glyph caches are wanted, not the pixels.
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(QPointF(0, 0), text);
}

} // namespace TextWarmUp
