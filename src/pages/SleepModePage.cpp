#include "pages/SleepModePage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

SleepModePage::SleepModePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sleepModePage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString SleepModePage::title()
{
    return QStringLiteral("睡眠模式");
}
