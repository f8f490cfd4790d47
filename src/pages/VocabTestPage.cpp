#include "pages/VocabTestPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

VocabTestPage::VocabTestPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("vocabTestPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString VocabTestPage::title()
{
    return QStringLiteral("词汇量测评");
}
