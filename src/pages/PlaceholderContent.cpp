/*
 * Fills an empty page with one centred title label, in the placeholder text colour at 1.4 times
 * the default font size, inside a new vertical layout on the page.
 */
#include "pages/PlaceholderContent.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

void PlaceholderContent::fill(QWidget *page, const QString &title)
{
    auto *label = new QLabel(title, page);
    label->setObjectName(QStringLiteral("pageTitle"));
    label->setAlignment(Qt::AlignCenter);
    label->setForegroundRole(QPalette::PlaceholderText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    label->setFont(font);
    auto *column = new QVBoxLayout(page);
    column->addWidget(label);
}
