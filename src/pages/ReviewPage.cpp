#include "pages/ReviewPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

ReviewPage::ReviewPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("reviewPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString ReviewPage::title()
{
    return QStringLiteral("今日复习");
}
