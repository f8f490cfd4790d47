#include "pages/CareerVocabPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

CareerVocabPage::CareerVocabPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("careerVocabPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString CareerVocabPage::title()
{
    return QStringLiteral("职业词汇");
}
