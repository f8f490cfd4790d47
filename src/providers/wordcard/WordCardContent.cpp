/*
 * Turns a Word and its WordDetail into what the word card lays out, using static helpers that hold
 * no state. blocks decides which sections stand. For sentences and exam sentences it calls the
 * same shown* filters the sections later draw from, so those sections appear exactly when an entry
 * survives the filtering. The other helpers format single entries: accent labels and phonetics,
 * exam sources, choice letters, and the action buttons with their notices.
 */
#include "providers/wordcard/WordCardContent.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

template <typename T> QList<T> firstItems(const QList<T> &list, int limit)
{
    // Takes at most limit entries from the front; a shorter list is returned whole.
    return list.mid(0, std::min<qsizetype>(list.size(), limit));
}

} // namespace

QList<WordCardBlock> WordCardContent::blocks(const Word &word, bool hasHomophones)
{
    // Requires word.detail to hold a value.
    const WordDetail &detail = *word.detail;
    QList<WordCardBlock> shown{WordCardBlock::Title};
    // Structured definitions take precedence, and the plain definition block stands only when
    // there are none.
    if (!detail.definitions.isEmpty())
        shown.append(WordCardBlock::Definitions);
    else if (!word.definition.isEmpty())
        shown.append(WordCardBlock::PlainDefinition);
    if (hasHomophones)
        shown.append(WordCardBlock::Homophones);
    if (!detail.phrases.isEmpty())
        shown.append(WordCardBlock::Phrases);
    if (!detail.synonyms.isEmpty())
        shown.append(WordCardBlock::Synonyms);
    // A block stands only with something to show in it.
    if (!shownSentences(detail).isEmpty())
        shown.append(WordCardBlock::Sentences);
    if (!detail.relWords.isEmpty())
        shown.append(WordCardBlock::RelatedWords);
    if (detail.mnemonic && !detail.mnemonic->isEmpty())
        shown.append(WordCardBlock::Mnemonic);
    if (!shownExamSentences(detail).isEmpty())
        shown.append(WordCardBlock::ExamSentences);
    // An exam whose question text is blank does not count, so a detail in which every question is
    // blank shows no questions block.
    if (std::any_of(detail.exams.cbegin(), detail.exams.cend(),
                    [](const ExamEntry &exam) { return !exam.question.trimmed().isEmpty(); }))
        shown.append(WordCardBlock::ExamQuestions);
    shown.append(WordCardBlock::Actions);
    return shown;
}

QString WordCardContent::accentLabel(bool usAccent)
{
    return usAccent ? QStringLiteral("美") : QStringLiteral("英");
}

QString WordCardContent::phonetic(const Word &word, bool usAccent)
{
    const std::optional<QString> &stored = usAccent ? word.usPhonetic : word.ukPhonetic;
    // A missing phonetic for the chosen accent gives an empty string rather than the other
    // accent's phonetic.
    return stored.value_or(QString());
}

QList<PhraseEntry> WordCardContent::shownPhrases(const WordDetail &detail)
{
    return firstItems(detail.phrases, maxPhrases);
}

QString WordCardContent::phraseText(const PhraseEntry &phrase)
{
    return phrase.en + QStringLiteral("  ") + phrase.cn;
}

QString WordCardContent::synonymLabel(const SynonymGroup &group)
{
    // With an empty pos the joining space would lead the label; trimming removes it, so pos "" and
    // tran "give" give "give".
    return QString(group.pos + QLatin1Char(' ') + group.tran).trimmed();
}

QList<BilingualSentence> WordCardContent::shownSentences(const WordDetail &detail)
{
    // A sentence without its English text has nothing to show.
    QList<BilingualSentence> kept;
    // Blank or space-only English texts are filtered out before the cap, so up to five usable
    // sentences still show when earlier ones are blank.
    for (const BilingualSentence &sentence : detail.sentences) {
        if (!sentence.en.trimmed().isEmpty())
            kept.append(sentence);
    }
    return firstItems(kept, maxSentences);
}

QString WordCardContent::sentencesHeading(const QList<BilingualSentence> &shown)
{
    for (const BilingualSentence &sentence : shown) {
        // A single translated sentence is enough for the bilingual heading.
        if (!sentence.cn.trimmed().isEmpty())
            return QStringLiteral("双语例句");
    }
    // The shipped books hold English sentences only: no promise of a translation.
    return QStringLiteral("例句");
}

QString WordCardContent::numberPrefix(int number)
{
    return QString::number(number) + QStringLiteral(". ");
}

QString WordCardContent::relatedWordText(const RelWordEntry &entry)
{
    // An empty translation leaves the bare word, with no trailing space.
    return entry.tran.isEmpty() ? entry.word : QString(entry.word + QLatin1Char(' ') + entry.tran);
}

QList<RealExamEntry> WordCardContent::shownExamSentences(const WordDetail &detail)
{
    QList<RealExamEntry> kept;
    // This uses the same filter as the sentences, so the three kept are the first entries that
    // have English text.
    for (const RealExamEntry &entry : detail.realExamSentences) {
        if (!entry.en.trimmed().isEmpty())
            kept.append(entry);
    }
    return firstItems(kept, maxExamSentences);
}

QString WordCardContent::examSource(const RealExamEntry &entry)
{
    QStringList parts;
    // Parts that are absent or empty are skipped, so level "A", no year and type "B" give "A · B"
    // with no doubled separator.
    if (entry.level && !entry.level->isEmpty())
        parts.append(*entry.level);
    if (entry.year)
        parts.append(QString::number(*entry.year));
    if (entry.type && !entry.type->isEmpty())
        parts.append(*entry.type);
    return parts.join(QStringLiteral(" · "));
}

QString WordCardContent::choiceLetter(int position)
{
    // Out-of-range positions are clamped: position 0 gives A and position 10 gives H, the last of
    // letterCount letters.
    const int index = std::clamp(position, 1, letterCount) - 1;
    return QString(QChar(u'A' + index));
}

int WordCardContent::rightChoice(const ExamEntry &exam)
{
    // With four choices, a correct value of 3 gives 3, while 0 or 5 name no choice and give 0.
    return exam.correct >= 1 && exam.correct <= exam.choices.size() ? exam.correct : 0;
}

QString WordCardContent::cleanChoiceStr(const QString &choice)
{
    // Only text that opens with a brace is parsed; a brace text without "choice:" also comes back
    // unchanged.
    if (!choice.startsWith(QLatin1Char('{')))
        return choice;
    static const QRegularExpression pattern(QStringLiteral("choice:\\s*([^}]+)"));
    const QRegularExpressionMatch match = pattern.match(choice);
    // The capture stops at the first closing brace and is trimmed of the spaces after the colon.
    return match.hasMatch() ? match.captured(1).trimmed() : choice;
}

QList<WordCardActionInfo> WordCardContent::actions(const Word &word)
{
    // The word-book button switches between add and remove according to the word's flag; the add
    // notice uses the shorter addedNoticeMs, and every other notice uses noticeMs.
    const WordCardActionInfo wordBook = word.isInWordBook
        ? WordCardActionInfo{WordCardAction::RemoveFromWordBook, QStringLiteral("wordBookButton"),
                             QStringLiteral("bookmark"),         QStringLiteral("移出生词本"),
                             QStringLiteral("已移出生词本"),     noticeMs}
        : WordCardActionInfo{WordCardAction::AddToWordBook,     QStringLiteral("wordBookButton"),
                             QStringLiteral("bookmark_border"), QStringLiteral("加入生词本"),
                             QStringLiteral("已加入生词本"),    addedNoticeMs};
    return {
        wordBook,
        {WordCardAction::AddToReview, QStringLiteral("reviewButton"), QStringLiteral("replay"),
         QStringLiteral("加入复习"), QStringLiteral("已加入复习计划"), noticeMs},
        {WordCardAction::Remember, QStringLiteral("rememberButton"), QStringLiteral("check_circle_outline"),
         QStringLiteral("记住"), QStringLiteral("已标记为已记住"), noticeMs},
        {WordCardAction::Master, QStringLiteral("masterButton"), QStringLiteral("star"), QStringLiteral("熟练"),
         QStringLiteral("已标记为已熟练"), noticeMs},
    };
}
