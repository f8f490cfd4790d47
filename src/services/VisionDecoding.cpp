/*
 * Turns a vision model's raw text answer into recognised objects, and prepares the picture and the
 * learner's messages around a request. decodeJson tries the trimmed text first, then the span from
 * the first bracket to the last, then salvageObjects on a list that was cut off. buildObjects
 * accepts an array, an object holding a list, or a single entry, and passes each entry to
 * buildObject, which fills the names, the confidence and a pixel box from parseBox.
 * sortedAndLimited then orders and caps the list. isRefusal works on the raw answer, and
 * fallbackEnglish fills a missing English name from the dictionary and the keyword table.
 */
#include "services/VisionDecoding.h"

#include "utils/JsonValues.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace VisionDecoding {

namespace {

// The Markdown code-fence marker. decodeJson removes it from the start of the answer together with
// the rest of that line, such as a language tag, and from the end.
const QString fence = QStringLiteral("```");

// The first member of `names` that is present and not null; Undefined when none is.
QJsonValue firstPresent(const QJsonObject &object, std::initializer_list<QString> names)
{
    // Names are tried in the order given, so the first spelling listed wins when an entry carries
    // several. A key that is present but null counts as missing, and the next name is tried.
    for (const QString &name : names) {
        const QJsonValue value = object.value(name);
        if (!value.isUndefined() && !value.isNull())
            return value;
    }
    return QJsonValue(QJsonValue::Undefined);
}

// A number, or a text holding one; nullopt for anything else.
std::optional<double> asNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        // The text is trimmed before conversion, so " 0.8 " gives 0.8, while text such as "high"
        // falls through to nullopt.
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

// A missing or unreadable confidence counts as full confidence 1.0, and so does NaN, which
// std::clamp would not remove. Anything else is clamped to 0..1, so 1.7 becomes 1 and -0.2 becomes
// 0.
double parseConfidence(const QJsonValue &value)
{
    const double number = asNumber(value).value_or(1.0);
    if (std::isnan(number))
        return 1.0;
    return std::clamp(number, 0.0, 1.0);
}

// A box side; none for anything that is not a finite number (absent, text,
// "inf", "nan", a number too large for a double).
std::optional<double> boxValue(const QJsonObject &box, QLatin1String name)
{
    const std::optional<double> number = asNumber(box.value(name));
    // isfinite rejects both infinities and NaN, so parseBox never scales a non-finite fraction
    // into pixels.
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

std::optional<RecognizedObject> buildObject(const QJsonObject &entry, const QSize &pictureSize)
{
    RecognizedObject object;
    object.cn = JsonValues::text(firstPresent(entry,
                                              {QStringLiteral("name_cn"), QStringLiteral("nameCn"),
                                               QStringLiteral("zh"), QStringLiteral("中文")}))
                    .trimmed();
    // An entry with no Chinese name under any of the four keys, or with only whitespace there, is
    // dropped entirely. Every other field is optional.
    if (object.cn.isEmpty())
        return std::nullopt;
    object.en = JsonValues::text(firstPresent(entry,
                                              {QStringLiteral("name_en"), QStringLiteral("nameEn"),
                                               QStringLiteral("en"), QStringLiteral("英文")}))
                    .trimmed();
    // An English name that is missing or blank is looked up from the Chinese one, and the lookup
    // may still leave it empty.
    if (object.en.isEmpty())
        object.en = fallbackEnglish(object.cn);
    object.confidence = parseConfidence(firstPresent(entry, {QStringLiteral("confidence"), QStringLiteral("score")}));
    // Only the key "box" is read. With a picture size of (0, 0), parseBox gives no box.
    object.box = parseBox(entry.value(QLatin1String("box")), pictureSize);
    object.source = objectSource;
    return object;
}

} // namespace

PictureDecoding::Scaled decodePicture(const QByteArray &bytes, int longestEdge)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // The bytes are read through an in-memory QBuffer, which is opened read-only before readWithin
    // gets it, and they are decoded with Orientation::AsStored.
    buffer.open(QIODevice::ReadOnly);
    return PictureDecoding::readWithin(&buffer, longestEdge, PictureDecoding::Orientation::AsStored);
}

QString unreadablePicture(const QString &cause)
{
    // An empty cause gives the bare message; otherwise the cause follows a full-width colon.
    return cause.isEmpty() ? unreadablePictureMessage : unreadablePictureMessage + QStringLiteral("：") + cause;
}

QString fileCause(const LocalFileRead::Result &read)
{
    // None gives an empty cause, which unreadablePicture turns into the bare message. Unreadable,
    // and any value outside the listed cases, falls through to the generic text after the switch.
    switch (read.refusal) {
    case LocalFileRead::Refusal::None:
        return {};
    case LocalFileRead::Refusal::Missing:
        return QStringLiteral("找不到这个文件");
    case LocalFileRead::Refusal::NotRegular:
        return QStringLiteral("这不是普通文件");
    case LocalFileRead::Refusal::TooLarge:
        // The limit is shown in whole megabytes by integer division, so 128 MiB gives 128.
        return QStringLiteral("文件太大（超过 %1 MB）").arg(maxPictureFileBytes / (1024 * 1024));
    case LocalFileRead::Refusal::Unreadable:
        break;
    }
    return QStringLiteral("读不出这个文件");
}

QString imageMime(const QString &path)
{
    // Matching uses the lower-cased path, so "PHOTO.PNG" gives image/png.
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".png")))
        return QStringLiteral("image/png");
    if (lower.endsWith(QLatin1String(".gif")))
        return QStringLiteral("image/gif");
    if (lower.endsWith(QLatin1String(".webp")))
        return QStringLiteral("image/webp");
    if (lower.endsWith(QLatin1String(".bmp")))
        return QStringLiteral("image/bmp");
    // ".jpg", ".jpeg" and every ending without a type of its own.
    return QStringLiteral("image/jpeg");
}

bool isRefusal(const QString &answer)
{
    // The JSON-style flag matches anywhere in the answer, with any spacing around the colon, so a
    // flag inside otherwise valid JSON still counts.
    static const QRegularExpression refusedFlag(QStringLiteral("\"refused\"\\s*:\\s*true"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression refusalWords(
        QStringLiteral("无法(识别|协助|处理)|不能(识别|协助|处理)|不适宜|不适合|违规|色情|裸露|低俗|涉未成年人|"
                       "涉及未成年人|敏感内容|\"refused\"\\s*:\\s*true"),
        QRegularExpression::CaseInsensitiveOption);
    // A match of either pattern anywhere in the text is enough, so a single listed word inside an
    // otherwise normal answer also counts as a refusal.
    return refusedFlag.match(answer).hasMatch() || refusalWords.match(answer).hasMatch();
}

QJsonValue decodeJson(const QString &answer)
{
    QString text = answer.trimmed();
    // A leading fence loses its whole first line, so "```json\n[...]\n```" leaves "[...]". The
    // closing fence is removed only when it ends the text.
    if (text.startsWith(fence)) {
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
        if (lineEnd >= 0)
            text = text.mid(lineEnd + 1);
        if (text.endsWith(fence))
            text.chop(fence.size());
        text = text.trimmed();
    }
    if (const auto value = JsonValues::decode(text.toUtf8()))
        return *value;

    const qsizetype square = text.indexOf(QLatin1Char('['));
    const qsizetype curly = text.indexOf(QLatin1Char('{'));
    // This is the first opening bracket of either kind. When one kind is absent the other's index
    // is used, otherwise the earlier of the two; the result is -1 when neither occurs.
    const qsizetype first = square < 0 ? curly : (curly < 0 ? square : std::min(square, curly));
    // This is the last closing bracket of either kind. For "Result: [{...}] ok" the span runs from
    // '[' to ']' and leaves out the surrounding words.
    const qsizetype last = std::max(text.lastIndexOf(QLatin1Char(']')), text.lastIndexOf(QLatin1Char('}')));
    // first < last requires an opening bracket before a closing one. A lone bracket, or a closer
    // that comes before every opener, skips this attempt.
    if (first >= 0 && first < last) {
        if (const auto value = JsonValues::decode(QStringView(text).mid(first, last - first + 1).toUtf8()))
            return *value;
    }

    // The salvaged objects are returned as an array, so buildObjects treats them like a complete
    // list.
    const QList<QJsonValue> salvaged = salvageObjects(text);
    if (salvaged.isEmpty())
        return QJsonValue(QJsonValue::Null);
    QJsonArray list;
    for (const QJsonValue &value : salvaged)
        list.append(value);
    return list;
}

QList<QJsonValue> salvageObjects(const QString &text)
{
    qsizetype start = -1;
    // The list after an "objects" key is preferred. Without that key, or without a '[' after it,
    // the first '[' in the text is used, and text with no '[' gives nothing.
    const qsizetype named = text.indexOf(QLatin1String("\"objects\""));
    if (named >= 0)
        start = text.indexOf(QLatin1Char('['), named);
    if (start < 0)
        start = text.indexOf(QLatin1Char('['));
    if (start < 0)
        return {};

    QList<QJsonValue> found;
    bool inString = false;
    bool escaped = false;
    qsizetype depth = 0;
    qsizetype objectStart = -1;
    const qsizetype size = text.size();
    // One pass; only a closed top-level object is decoded, so the work stays
    // in proportion to the text however it is nested.
    for (qsizetype i = start; i < size; ++i) {
        const QChar c = text.at(i);
        // Inside a string only escapes and the closing quote matter. A backslash marks the next
        // character as escaped, so \" does not end the string, and braces inside strings never
        // change the depth.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (c == QLatin1Char('"'))
                inString = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inString = true;
        } else if (c == QLatin1Char('{')) {
            // Only the outermost brace of an entry marks where it starts; nested objects just
            // deepen the count.
            if (depth == 0)
                objectStart = i;
            ++depth;
        } else if (c == QLatin1Char('}')) {
            // A stray closing brace at depth 0, such as the one closing an enclosing object, is
            // ignored instead of driving the depth negative.
            if (depth == 0)
                continue;
            // Each closed top-level object is decoded on its own. One that does not parse is
            // skipped and scanning goes on, while one still open when the text ends is never
            // decoded.
            if (depth == 1 && objectStart >= 0) {
                if (const auto value = JsonValues::decode(
                        QStringView(text).mid(objectStart, i - objectStart + 1).toUtf8()))
                    found.append(*value);
                objectStart = -1;
            }
            --depth;
        }
    }
    return found;
}

QList<RecognizedObject> buildObjects(const QJsonValue &decoded, const QSize &pictureSize)
{
    QJsonArray entries;
    // A bare array is taken as the entries. For an object, the first of "objects", "items" and
    // "results" that is present supplies the list; if that value is not an array, the object
    // itself becomes the single entry. Any other value leaves no entries.
    if (decoded.isArray()) {
        entries = decoded.toArray();
    } else if (decoded.isObject()) {
        const QJsonObject object = decoded.toObject();
        const QJsonValue list = firstPresent(
            object, {QStringLiteral("objects"), QStringLiteral("items"), QStringLiteral("results")});
        if (list.isArray())
            entries = list.toArray();
        else
            entries.append(object);
    }

    QList<RecognizedObject> objects;
    for (const QJsonValue &entry : std::as_const(entries)) {
        // Entries that are not objects, and objects without a Chinese name, are skipped without
        // affecting the rest.
        if (!entry.isObject())
            continue;
        if (auto object = buildObject(entry.toObject(), pictureSize))
            objects.append(std::move(*object));
    }
    return objects;
}

std::optional<BBox> parseBox(const QJsonValue &box, const QSize &pictureSize)
{
    if (!box.isObject())
        return std::nullopt;
    const QJsonObject fractions = box.toObject();
    // The sides are fractions of the picture, read in the order left, top, width, height, which
    // the indices below rely on.
    const std::optional<double> sides[] = {
        boxValue(fractions, QLatin1String("left")), boxValue(fractions, QLatin1String("top")),
        boxValue(fractions, QLatin1String("width")), boxValue(fractions, QLatin1String("height"))};
    // One side that is not a number drops the box, never a box of null sides.
    for (const std::optional<double> &side : sides) {
        if (!side)
            return std::nullopt;
    }
    const double left = *sides[0];
    const double top = *sides[1];
    const double width = *sides[2];
    const double height = *sides[3];
    // A zero or negative size is dropped before cutting, and so is every box when the picture size
    // is unknown or has a side of 0.
    if (width <= 0 || height <= 0 || pictureSize.width() <= 0 || pictureSize.height() <= 0)
        return std::nullopt;
    // A box reaching outside the picture is cut to it, so every side stays a
    // finite number of pixels inside the picture; one wholly outside is none.
    // A box inside keeps its numbers exactly.
    const auto cut = [](double start, double length) -> std::optional<std::pair<double, double>> {
        if (start < 0) {
            length += start;
            start = 0;
        }
        if (start + length > 1)
            length = 1 - start;
        if (!(length > 0))
            return std::nullopt;
        return std::make_pair(start, length);
    };
    const auto across = cut(left, width);
    const auto down = cut(top, height);
    if (!across || !down)
        return std::nullopt;
    const double pictureWidth = pictureSize.width();
    const double pictureHeight = pictureSize.height();
    // Fractions become pixels by scaling with the picture size: left 0.25 and width 0.5 on an
    // 800-pixel-wide picture give left 200 and width 400.
    return BBox{across->first * pictureWidth, down->first * pictureHeight, across->second * pictureWidth,
                down->second * pictureHeight};
}

QList<RecognizedObject> sortedAndLimited(QList<RecognizedObject> objects, int limit)
{
    // stable_sort keeps the model's order among objects with equal box presence and confidence. A
    // boxed object always comes before an unboxed one, whatever their confidences.
    std::stable_sort(objects.begin(), objects.end(), [](const RecognizedObject &a, const RecognizedObject &b) {
        if (a.box.has_value() != b.box.has_value())
            return a.box.has_value();
        return a.confidence > b.confidence;
    });
    // A negative limit empties the list because resize gets max(limit, 0). A list at or under the
    // limit is left whole.
    if (objects.size() > limit)
        objects.resize(std::max(limit, 0));
    return objects;
}

QString fallbackEnglish(const QString &cn)
{
    const auto &dictionary = fallbackDictionary();
    // An exact dictionary match wins. Otherwise keywords are tried in table order and the first
    // one the name contains decides, so a name holding two keywords takes the earlier one's
    // English.
    const auto exact = dictionary.constFind(cn);
    if (exact != dictionary.constEnd())
        return exact.value();
    for (const auto &[keyword, english] : keywordTable()) {
        if (cn.contains(keyword))
            return english;
    }
    return {};
}

} // namespace VisionDecoding
