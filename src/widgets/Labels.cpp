/*
 * Helpers that build and style labels and fonts. They fix pixel sizes and weights, and set text
 * colour either through the palette or through a style sheet keyed by a role property. They also
 * clip text to a number of lines by measuring it in a font.
 */
#include "widgets/Labels.h"

#include "widgets/MaterialIcons.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>

QFont sizedFont(QFont font, int pixelSize, QFont::Weight weight)
{
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

void setSizedFont(QWidget *widget, int pixelSize, QFont::Weight weight)
{
    widget->setFont(sizedFont(widget->font(), pixelSize, weight));
}

void setLabelColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QLabel *createSizedLabel(const QString &text, int pixelSize, QFont::Weight weight, QWidget *parent, bool wordWrap)
{
    auto *label = new QLabel(text, parent);
    setSizedFont(label, pixelSize, weight);
    label->setWordWrap(wordWrap);
    return label;
}

QLabel *createIconLabel(const QString &iconName, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(MaterialIcons::pixmap(iconName, color, size));
    label->setFixedSize(size, size);
    return label;
}

QLabel *createPlainTextLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    return label;
}

QLabel *createNamedLabel(const QString &name, const QString &text, int pixelSize, bool bold, Qt::Alignment alignment)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QString clampToLines(const QFont &font, const QString &text, int lines, int width)
{
    const QFontMetrics metrics(font);
    QString rest = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QStringList kept;
    while (!rest.isEmpty() && kept.size() < lines) {
        // The line grows one character at a time while the longer prefix still fits, so a line
        // always takes at least one character even when that alone is wider than width; breaks
        // fall mid-word, not at spaces.
        int fit = 1;
        while (fit < rest.size() && metrics.horizontalAdvance(rest.left(fit + 1)) <= width)
            ++fit;
        // On the last allowed line with text still left over, the whole rest is elided to width
        // instead, so the ellipsis marks the cut.
        if (kept.size() == lines - 1 && fit < rest.size()) {
            kept.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        kept.append(rest.left(fit));
        rest = rest.mid(fit);
    }
    return kept.join(QLatin1Char('\n'));
}

QFont scaledFont(QFont font, qreal scale, QFont::Weight weight)
{
    // A font set in pixels reports a point size of -1, so this picks whichever unit was set; a 14
    // px font at scale 1.5 becomes qRound(21.0) = 21 px.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else
        font.setPixelSize(qRound(font.pixelSize() * scale));
    font.setWeight(weight);
    return font;
}

QLabel *withColorRole(QLabel *label, const char *role)
{
    // The role is kept as a dynamic property, which applyRoleColors reads back from every label it
    // finds under its root.
    label->setProperty("colorRole", QByteArray(role));
    return label;
}

void applyRoleColors(QWidget *root, const std::function<QColor(const QByteArray &role)> &colorOf)
{
    for (QLabel *label : root->findChildren<QLabel *>()) {
        const QByteArray role = label->property("colorRole").toByteArray();
        if (!role.isEmpty())
            label->setStyleSheet(QStringLiteral("color: %1;").arg(colorOf(role).name()));
    }
}
