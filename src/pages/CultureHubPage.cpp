#include "pages/CultureHubPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

CultureHubPage::CultureHubPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cultureHubPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString CultureHubPage::title()
{
    return QStringLiteral("文化考察");
}
