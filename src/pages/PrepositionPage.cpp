#include "pages/PrepositionPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

PrepositionPage::PrepositionPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("prepositionPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString PrepositionPage::title()
{
    return QStringLiteral("介词指南");
}
