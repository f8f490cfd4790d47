#include "pages/BookSelectorPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

BookSelectorPage::BookSelectorPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bookSelectorPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString BookSelectorPage::title()
{
    return QStringLiteral("选择词库");
}
