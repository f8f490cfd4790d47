#include "pages/SlangPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

SlangPage::SlangPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("slangPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString SlangPage::title()
{
    return QStringLiteral("美剧俚语");
}
