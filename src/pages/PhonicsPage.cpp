#include "pages/PhonicsPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

PhonicsPage::PhonicsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("phonicsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString PhonicsPage::title()
{
    return QStringLiteral("自然拼读");
}
