#include "pages/DailyExpressionPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

DailyExpressionPage::DailyExpressionPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dailyExpressionPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString DailyExpressionPage::title()
{
    return QStringLiteral("日常表达");
}
