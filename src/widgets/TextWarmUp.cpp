#include "widgets/TextWarmUp.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

namespace TextWarmUp {

void draw(const QFont &font, const QString &text)
{
    // Small: only the faces and the glyph caches are wanted, not the pixels.
    // Opaque, as a window's backing store is: a transparent target draws its
    // glyphs in another form, into caches of their own that the window would
    // never use.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(QPointF(0, 0), text);
}

} // namespace TextWarmUp
