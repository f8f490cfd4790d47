/*
 * Parses the roots dictionary from JSON into WordRootModel values, each holding a root spelling,
 * its meanings and its words, and splits each word's morphology text into an optional prefix, root
 * and suffix. listFromJson parses the whole document and hands each array element to
 * WordRootModel::fromJson, which hands each word object to RootWord::fromJson. The RootWord
 * constructor runs parseMorphology, so the parts are fixed once, when the word is made. Any shape
 * error throws JsonRecordError out of the whole load, so no partial list is returned.
 */
#include "models/WordRoot.h"

#include "models/StudyPlan.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

// Endings that make a piece with "-(" count as a suffix, compared as written.
constexpr std::array kSuffixEndings{u")-",   u"able", u"ion", u"ment", u"ure", u"er",  u"or",  u"ist", u"ful",
                                    u"less", u"ly",   u"ive", u"ous",  u"al",  u"ity", u"ize", u"fy",  u"ate"};

// Only a to z count, so a capital, digit or non-ASCII letter ends the leading run that
// parseMorphology reads as a prefix.
bool isLowerAscii(QChar c)
{
    return c >= u'a' && c <= u'z';
}

// Absent and null both give empty text, the same as an empty string; any other non-string value
// throws, naming the key.
QString rootOptionalString(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        throw JsonRecordError("\"" + key.toStdString() + "\" is not a string");
    return value.toString();
}

// Only the array itself is checked here; each caller checks the type of every element as it walks
// it.
QJsonArray requiredArray(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isArray())
        throw JsonRecordError("\"" + key.toStdString() + "\" is missing or not an array");
    return value.toArray();
}

} // namespace

RootWord::RootWord(QString word, QString trans, QString morphology, QString example)
    : m_word(std::move(word))
    , m_trans(std::move(trans))
    , m_morphology(std::move(morphology))
    , m_example(std::move(example))
{
    // Runs after m_morphology is set, so the parts follow the given text; a default-made RootWord
    // never runs it and has all three parts absent.
    parseMorphology();
}

RootWord RootWord::fromJson(const QJsonObject &json)
{
    return RootWord(JsonRecord::requiredString(json, QStringLiteral("word")),
                    JsonRecord::requiredString(json, QStringLiteral("trans")),
                    rootOptionalString(json, QStringLiteral("morphology")),
                    rootOptionalString(json, QStringLiteral("example")));
}

QMap<QString, std::optional<QString>> RootWord::getParts() const
{
    // QMap keeps its keys sorted, so iteration always yields prefix, root, suffix in that order.
    return {
        {QStringLiteral("prefix"), m_prefix}, {QStringLiteral("root"), m_root}, {QStringLiteral("suffix"), m_suffix}};
}

QString RootWord::morphologyHead() const
{
    // For example "re-(back)+port = carry back" gives "re-(back)+port".
    const qsizetype equals = m_morphology.indexOf(u'=');
    return (equals < 0 ? m_morphology : m_morphology.left(equals)).trimmed();
}

void RootWord::parseMorphology()
{
    // Empty morphology leaves prefix, root and suffix all nullopt.
    if (m_morphology.isEmpty())
        return;
    static const QRegularExpression suffixRun(QStringLiteral("\\)-?([a-z]+)$"));
    // Pieces are handled left to right; a later piece can overwrite or clear an earlier prefix or
    // suffix, but the root is set only once.
    const QStringList pieces = m_morphology.split(u'+');
    for (const QString &raw : pieces) {
        const QString piece = raw.trimmed();
        // A piece without "-(" is a root candidate: the first one without "=" becomes the root
        // with parentheses, hyphens and dots stripped, so "(port)." gives "port"; later candidates
        // are ignored.
        if (!piece.contains(QStringLiteral("-("))) {
            if (!piece.contains(u'=') && !m_root) {
                QString root = piece;
                root.remove(u'(').remove(u')').remove(u'-').remove(u'.');
                m_root = root;
            }
            continue;
        }
        // Counts leading lowercase letters; "re-(back)" has two, followed by "-".
        qsizetype letters = 0;
        while (letters < piece.size() && isLowerAscii(piece.at(letters)))
            ++letters;
        // Letters then "-" is the prefix form: "re-(back)" sets the prefix "re"; a piece like
        // "re-x-(y)" clears any prefix an earlier piece set.
        if (letters > 0 && letters < piece.size() && piece.at(letters) == u'-') {
            if (piece.mid(letters, 2) == QStringLiteral("-("))
                m_prefix = piece.left(letters);
            else
                m_prefix.reset();
            continue;
        }
        // Any other piece with "-(" counts as a suffix only if it ends with one of kSuffixEndings,
        // compared case-sensitively.
        const bool counts = std::any_of(kSuffixEndings.begin(), kSuffixEndings.end(),
                                        [&](const char16_t *ending) { return piece.endsWith(QStringView(ending)); });
        if (!counts)
            continue;
        // "-(act)-ion" matches and gives "ion"; "-(x)-" fails the pattern but has ")-", so the
        // suffix becomes empty text rather than nullopt.
        const QRegularExpressionMatch match = suffixRun.match(piece);
        if (match.hasMatch())
            m_suffix = match.captured(1);
        else if (const qsizetype at = piece.lastIndexOf(QStringLiteral(")-")); at >= 0)
            m_suffix = piece.mid(at + 2);
        else
            m_suffix.reset();
    }
}

WordRootModel::WordRootModel(QString root, QStringList meanings, QList<RootWord> words)
    : m_root(std::move(root))
    , m_meanings(std::move(meanings))
    , m_words(std::move(words))
{
}

WordRootModel WordRootModel::fromJson(const QJsonObject &json)
{
    const QString root = JsonRecord::requiredString(json, QStringLiteral("root"));
    QStringList meanings;
    // A single non-string meaning throws, so a root is read whole or not at all.
    for (const QJsonValue &meaning : requiredArray(json, QStringLiteral("root_meaning"))) {
        if (!meaning.isString())
            throw JsonRecordError("\"root_meaning\" holds an element that is not a string");
        meanings.append(meaning.toString());
    }
    QList<RootWord> words;
    for (const QJsonValue &word : requiredArray(json, QStringLiteral("words"))) {
        if (!word.isObject())
            throw JsonRecordError("\"words\" holds an element that is not an object");
        words.append(RootWord::fromJson(word.toObject()));
    }
    return WordRootModel(root, meanings, words);
}

QList<WordRootModel> WordRootModel::listFromJson(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // Malformed JSON throws with Qt's parse error text.
    if (error.error != QJsonParseError::NoError)
        throw JsonRecordError(error.errorString().toStdString());
    if (!doc.isArray())
        throw JsonRecordError("the dictionary is not a JSON array");
    QList<WordRootModel> roots;
    const QJsonArray array = doc.array();
    roots.reserve(array.size());
    for (const QJsonValue &item : array) {
        if (!item.isObject())
            throw JsonRecordError("the dictionary holds an element that is not an object");
        // A bad root or word anywhere aborts the whole list.
        roots.append(fromJson(item.toObject()));
    }
    return roots;
}

QString WordRootModel::mainRoot() const
{
    const qsizetype slash = m_root.indexOf(u'/');
    // "spect/spic" gives "spect"; text without "/" comes back unchanged.
    return slash < 0 ? m_root : m_root.left(slash);
}

QString WordRootModel::variantRoot() const
{
    if (!m_root.contains(u'/'))
        return {};
    // "spect/spic" gives "/spic"; "a/b/c" gives "/b", dropping later spellings, and "spect/" gives
    // "/".
    return u'/' + m_root.section(u'/', 1, 1);
}
