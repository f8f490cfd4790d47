#include "pages/ObjectDetectionPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

ObjectDetectionPage::ObjectDetectionPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("objectDetectionPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString ObjectDetectionPage::title()
{
    return QStringLiteral("拍照识物");
}
