#pragma once

#include "models/ShowGuide.h"
#include "models/Slang.h"

#include <QList>

#include <optional>

class QWidget;

// The four bodies under the slang page's tab switch, each built from the
// state the slang library holds at that moment. All but the relations view
// take the height of their content, so the page scrolls as a whole.
namespace SlangGuideTabs {

// Summary, setting, cast and themes cards, or "暂无故事介绍".
QWidget *overviewBody(const std::optional<ShowOverview> &overview, const QList<ShowTheme> &themes, QWidget *parent);
// A new relation graph in a box of `height`, or "暂无角色关系数据".
QWidget *relationsView(const std::optional<CharacterRelationData> &relations, int height, QWidget *parent);
// One slang card per row, or "当前集数暂无俚语".
QWidget *slangView(const QList<Slang> &slangs, QWidget *parent);
// The slang tab of a season that has guides but no slang rows yet.
QWidget *seasonWithoutSlang(QWidget *parent);
// One quote card per quote, or "暂无金句数据".
QWidget *quotesView(const QList<ShowQuote> &quotes, QWidget *parent);

// A centred icon over a faint message.
QWidget *centredNote(const QString &icon, const QString &text, const QString &objectName, QWidget *parent);

} // namespace SlangGuideTabs
