#include "pages/StudyPage.h"

#include "pages/PlaceholderContent.h"

StudyPage::StudyPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("studyPage"));
    PlaceholderContent::fill(this, title());
}

QString StudyPage::title()
{
    return QStringLiteral("学习");
}
