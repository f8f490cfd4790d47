#include "pages/BattlePage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

BattlePage::BattlePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("battlePage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString BattlePage::title()
{
    return QStringLiteral("对战");
}
