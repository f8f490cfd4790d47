#include "pages/ProfilePage.h"

#include "pages/PlaceholderContent.h"
#include "providers/CheckinProvider.h"
#include "providers/ProviderRegistry.h"

ProfilePage::ProfilePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("profilePage"));
    PlaceholderContent::fill(this, title());
    // The first read creates the check-in holder, which checks in for today.
    if (ProviderRegistry::isInstalled())
        ProviderRegistry::instance().checkinProvider();
}

QString ProfilePage::title()
{
    return QStringLiteral("我的");
}
