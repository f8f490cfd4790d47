#include "pages/WordSearchPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

WordSearchPage::WordSearchPage(const QString &initialQuery, QWidget *parent)
    : QWidget(parent)
    , m_initialQuery(initialQuery)
{
    setObjectName(QStringLiteral("wordSearchPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString WordSearchPage::title()
{
    return QStringLiteral("搜索单词");
}
