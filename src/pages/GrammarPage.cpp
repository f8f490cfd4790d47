#include "pages/GrammarPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

GrammarPage::GrammarPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("grammarPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString GrammarPage::title()
{
    return QStringLiteral("语法学习");
}
