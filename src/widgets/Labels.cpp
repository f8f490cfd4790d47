#include "widgets/Labels.h"

#include <QLabel>

QLabel *createSizedLabel(const QString &text, int pixelSize, QFont::Weight weight, QWidget *parent, bool wordWrap)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    label->setWordWrap(wordWrap);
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
