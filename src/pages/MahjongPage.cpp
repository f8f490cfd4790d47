#include "pages/MahjongPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

MahjongPage::MahjongPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mahjongPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString MahjongPage::title()
{
    return QStringLiteral("麻将英语");
}
