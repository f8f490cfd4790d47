#include "pages/MahjongPage.h"

#include "widgets/AppBar.h"
#include "widgets/WordListParts.h"

#include <QVBoxLayout>

namespace {
const QColor kMahjongGreen(0xFF16A34A);
} // namespace

MahjongPage::MahjongPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mahjongPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // No refresh action: with nothing loaded there is nothing to reload.
    column->addWidget(new AppBar(title(), this));
    auto *notice = new EmptyListState(QStringLiteral("casino"), kMahjongGreen, unavailableTitle(), unavailableHint(),
                                      this);
    notice->setObjectName(QStringLiteral("mahjongUnavailable"));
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
