#include "pages/TestPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

TestPage::TestPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("testPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString TestPage::title()
{
    return QStringLiteral("单词测试");
}
