#include "pages/WordBookPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

WordBookPage::WordBookPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("wordBookPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString WordBookPage::title()
{
    return QStringLiteral("生词本");
}
