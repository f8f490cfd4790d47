#include "pages/StatsPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

StatsPage::StatsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString StatsPage::title()
{
    return QStringLiteral("学习统计");
}
