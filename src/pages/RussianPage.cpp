#include "pages/RussianPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

RussianPage::RussianPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("russianPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString RussianPage::title()
{
    return QStringLiteral("俄语入门");
}
