/*
 * Converts between a Slang and a row map of table slangs, and splits the context for display.
 * Reading goes through RowValues: the required columns throw SlangMapError when absent. Any
 * RowValues::WrongKind raised by a reader is caught in fromMap and rethrown as a SlangMapError
 * naming the column, so callers only ever see one error type. Writing sends every plain text
 * column through RowValues::nonNull, and a true NULL only for the id and the two optional texts.
 */
#include "models/Slang.h"

#include "models/RowValues.h"

namespace {

const QString kId = QStringLiteral("id");
const QString kShowName = QStringLiteral("show_name");
const QString kSeason = QStringLiteral("season");
const QString kEpisode = QStringLiteral("episode");
const QString kEpisodeTitle = QStringLiteral("episode_title");
const QString kEpisodePlot = QStringLiteral("episode_plot");
const QString kPhrase = QStringLiteral("phrase");
const QString kMeaning = QStringLiteral("meaning");
const QString kContext = QStringLiteral("context");
const QString kCultureNote = QStringLiteral("culture_note");
const QString kCharacterIntro = QStringLiteral("character_intro");

// A missing key and a NULL value both count as absent here and throw. A value of another kind
// comes out of optionalText as WrongKind instead.
QString requiredText(const QVariantMap &row, const QString &key)
{
    const std::optional<QString> text = RowValues::optionalText(row, key);
    if (!text)
        throw SlangMapError("slang row without \"" + key.toStdString() + "\"");
    return *text;
}

int requiredInt(const QVariantMap &row, const QString &key)
{
    const std::optional<qint64> number = RowValues::optionalInteger(row, key);
    if (!number)
        throw SlangMapError("slang row without \"" + key.toStdString() + "\"");
    return int(*number);
}

// An absent optional becomes an invalid QVariant, which is the NULL form the row maps use.
QVariant nullable(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

Slang Slang::fromMap(const QVariantMap &row)
{
    try {
        Slang slang;
        slang.id = RowValues::optionalInteger(row, kId);
        slang.showName = requiredText(row, kShowName);
        slang.season = requiredInt(row, kSeason);
        slang.episode = requiredInt(row, kEpisode);
        slang.episodeTitle = RowValues::optionalText(row, kEpisodeTitle).value_or(QString());
        slang.episodePlot = RowValues::optionalText(row, kEpisodePlot).value_or(QString());
        slang.phrase = requiredText(row, kPhrase);
        slang.meaning = RowValues::optionalText(row, kMeaning).value_or(QString());
        slang.context = RowValues::optionalText(row, kContext).value_or(QString());
        slang.cultureNote = RowValues::optionalText(row, kCultureNote);
        slang.characterIntro = RowValues::optionalText(row, kCharacterIntro);
        return slang;
    } catch (const RowValues::WrongKind &wrong) {
        throw SlangMapError("slang column \"" + wrong.key.toStdString() + "\" holds a value of another kind");
    }
}

QVariantMap Slang::toMap() const
{
    return {
        {kId, id ? QVariant(*id) : QVariant()},
        {kShowName, RowValues::nonNull(showName)},
        {kSeason, season},
        {kEpisode, episode},
        {kEpisodeTitle, RowValues::nonNull(episodeTitle)},
        {kEpisodePlot, RowValues::nonNull(episodePlot)},
        {kPhrase, RowValues::nonNull(phrase)},
        {kMeaning, RowValues::nonNull(meaning)},
        {kContext, RowValues::nonNull(context)},
        {kCultureNote, nullable(cultureNote)},
        {kCharacterIntro, nullable(characterIntro)},
    };
}

Slang::ContextParts Slang::contextParts() const
{
    // Only the first bar splits the text. "Nice one | at the bar | later" gives the example "Nice
    // one" and the scene "at the bar | later".
    const qsizetype bar = context.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {QString(), context.trimmed()};
    return {context.left(bar).trimmed(), context.mid(bar + 1).trimmed()};
}

QString Slang::contextForDisplay() const
{
    const ContextParts parts = contextParts();
    // This branch covers both a context without a bar and one with nothing before its bar.
    if (parts.example.isEmpty())
        return parts.scene;
    if (parts.scene.isEmpty())
        return parts.example;
    // With both parts present, example "See you" and scene "leaving" become "See you", a line
    // break, then "场景：leaving".
    return parts.example + QLatin1Char('\n') + QStringLiteral("场景：") + parts.scene;
}
