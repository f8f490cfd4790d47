#include "pages/MahjongPage.h"

#include "theme/AppColors.h"
#include "widgets/AppBar.h"
#include "widgets/SnackBar.h"
#include "widgets/WordListParts.h"

#include <QToolButton>
#include <QVBoxLayout>

MahjongPage::MahjongPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mahjongPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new AppBar(title(), this);
    // With no web view there is nothing to reload: refreshing only says so again.
    QToolButton *refresh = bar->addAction(QStringLiteral("refresh"), QStringLiteral("刷新"));
    refresh->setObjectName(QStringLiteral("mahjongRefresh"));
    connect(refresh, &QToolButton::clicked, this, [this] { SnackBarHost::showFor(this, unavailableTitle(), 2000); });
    column->addWidget(bar);
    auto *notice = new EmptyListState(QStringLiteral("casino"), AccentColors::deepGreen, unavailableTitle(),
                                      unavailableHint(), this);
    notice->setObjectName(QStringLiteral("mahjongUnavailable"));
    // Stretch factor 1 gives the notice all the height left below the bar.
    column->addWidget(notice, 1);
}

QString MahjongPage::title()
{
    return QStringLiteral("麻将英语");
}

QString MahjongPage::unavailableTitle()
{
    return QStringLiteral("桌面版暂不支持麻将英语");
}

QString MahjongPage::unavailableHint()
{
    return QStringLiteral(
        "麻将英语是四人在线的字母麻将，需要在应用内嵌的网页中进行；\n当前桌面版没有内嵌网页组件，暂时无法打开。");
}
