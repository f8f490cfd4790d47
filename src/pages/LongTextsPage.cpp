#include "pages/LongTextsPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

LongTextsPage::LongTextsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("longTextsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString LongTextsPage::title()
{
    return QStringLiteral("长文");
}
