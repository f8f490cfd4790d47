#include "pages/LongSentencePage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

LongSentencePage::LongSentencePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("longSentencePage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString LongSentencePage::title()
{
    return QStringLiteral("长句记忆");
}
