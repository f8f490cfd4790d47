#include "pages/ProfilePage.h"

#include "pages/FeatureSettingsPage.h"
#include "pages/LegalCenterPage.h"
#include "pages/ShortcutSettingsPage.h"
#include "providers/CheckinProvider.h"
#include "providers/ProviderRegistry.h"
#include "widgets/Card.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/NavRow.h"
#include "widgets/Navigator.h"

#include <QDebug>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

namespace {

struct MenuRow
{
    const char *objectName;
    const char *icon;
    const char *title;
    const char *subtitle;
    std::function<QWidget *()> create;
};

Card *menuCard(const QList<MenuRow> &rows, QWidget *parent, const std::function<void(QWidget *)> &open)
{
    auto *card = new Card(parent);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(Card::margin + 4, Card::margin + 4, Card::margin + 4, Card::margin + 4);
    column->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0)
            column->addWidget(new Divider(Qt::Horizontal, card));
        const MenuRow &entry = rows[i];
        auto *row = new NavRow(QString::fromUtf8(entry.icon), QString::fromUtf8(entry.title),
                               QString::fromUtf8(entry.subtitle), card);
        row->setObjectName(QString::fromUtf8(entry.objectName));
        QObject::connect(row, &NavRow::clicked, card, [open, create = entry.create] { open(create()); });
        column->addWidget(row);
    }
    return card;
}

} // namespace

ProfilePage::ProfilePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("profilePage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const auto open = [this](QWidget *page) { this->open(page); };
    column->addWidget(menuCard(
        {
            {"featureSettingsRow", "tune", "特殊功能管理", "自定义显示/隐藏特殊功能",
             [] { return new FeatureSettingsPage; }},
            {"shortcutSettingsRow", "keyboard", "键盘快捷键", "自定义学习页的上一个 / 下一个等按键",
             [] { return new ShortcutSettingsPage; }},
        },
        content, open));
    column->addWidget(menuCard(
        {
            {"legalCenterRow", "gavel", "法律与安全", "用户协议 · 隐私政策", [] { return new LegalCenterPage; }},
        },
        content, open));
    column->addStretch(1);
    scroll->setWidget(new MaxWidthContent(content, QMargins(8, 16, 8, 24)));

    // The first read creates the check-in holder, which checks in for today.
    if (ProviderRegistry::isInstalled())
        ProviderRegistry::instance().checkinProvider();
}

QString ProfilePage::title()
{
    return QStringLiteral("我的");
}

void ProfilePage::open(QWidget *page)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator) {
        qWarning().noquote() << "profile: no navigator to open" << page->objectName();
        delete page;
        return;
    }
    navigator->push(page);
}
