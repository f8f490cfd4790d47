#include "pages/CetEssayPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

CetEssayPage::CetEssayPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cetEssayPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString CetEssayPage::title()
{
    return QStringLiteral("作文助手");
}
