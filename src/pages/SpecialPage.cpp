#include "pages/SpecialPage.h"

#include "pages/PlaceholderContent.h"

SpecialPage::SpecialPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("specialPage"));
    PlaceholderContent::fill(this, title());
}

QString SpecialPage::title()
{
    return QStringLiteral("特殊功能");
}
