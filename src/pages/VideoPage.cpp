#include "pages/VideoPage.h"

#include "pages/PlaceholderContent.h"

VideoPage::VideoPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("videoPage"));
    PlaceholderContent::fill(this, title());
}

QString VideoPage::title()
{
    return QStringLiteral("视频");
}
