#include "pages/RootsBrowsePage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

RootsBrowsePage::RootsBrowsePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("rootsBrowsePage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString RootsBrowsePage::title()
{
    return QStringLiteral("词根学习");
}
