#pragma once

#include "models/CetEssay.h"

#include <QList>
#include <QStringList>

// The constant tables of the exam essay page, built once on first use.
namespace CetEssayData {

// 33 entries, grouped by the word they replace.
const QList<HighScoreWord> &highScoreWords();
// 42 entries, in section order.
const QList<TransitionWord> &transitionWords();
// 7 model essays.
const QList<EssayArticle> &essays();

// The essay types offered as filters (one of them has no essay yet).
QStringList essayCategories();
// The fixed order of the transition sections.
QStringList transitionSections();

// The essays of `category` ("全部" for all): the bookmarked ones first, then
// the others, each part in list order.
QList<EssayArticle> essaysFor(const QString &category, const QStringList &bookmarks);
// The plain words in order of first appearance.
QStringList vocabularyGroups();
// The words that replace `group`, in list order; all of them for "全部" or a
// name that is no group.
QList<HighScoreWord> wordsFor(const QString &group);
// What a phrase's speaker says: the phrase up to its first comma.
QString spokenPart(const QString &phrase);
// The chip and tag text of a group: 代替 "good".
QString replacesLabel(const QString &group);

} // namespace CetEssayData
