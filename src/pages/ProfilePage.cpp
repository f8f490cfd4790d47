#include "pages/ProfilePage.h"

#include "pages/PlaceholderContent.h"

ProfilePage::ProfilePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("profilePage"));
    PlaceholderContent::fill(this, title());
}

QString ProfilePage::title()
{
    return QStringLiteral("我的");
}
