#include "pages/ShortcutSettingsPage.h"

#include "widgets/AppBar.h"

#include <QVBoxLayout>

ShortcutSettingsPage::ShortcutSettingsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("shortcutSettingsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    column->addStretch(1);
}

QString ShortcutSettingsPage::title()
{
    return QStringLiteral("键盘快捷键");
}
