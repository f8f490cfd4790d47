/*
 * Defines the mascot's lookup tables, each indexed by its enumeration's stored value, and the
 * accessors that read them by casting that value to a position. BurgerState is changed only by
 * copying (copyWith) and is written either as a QJsonObject or as ordered text. Reading goes the
 * other way: fromJsonText first quotes any number with a fraction or exponent, then parses, then
 * hands the object to fromJson, which checks each field and throws BurgerJsonError on the strict
 * ones. The calorie functions add the bun's and each layer's kcal from the tables and grade the
 * total.
 */
#include "models/Burger.h"

#include "utils/OrderedJsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <string>

// clang-format off
const std::array<FillingMeta, kFillingTypeCount> kFillingMeta{{
    {FillingType::beefPatty, u"牛肉饼", u"beef patty", 250, 0xFF8B4513, 0xFFA0522D, u"🥩"},
    {FillingType::pork, u"猪肉", u"pork", 240, 0xFFC48B6E, 0xFFD7A68E, u"🍖"},
    {FillingType::egg, u"鸡蛋", u"egg", 90, 0xFFFFFDE7, 0xFFFFD54F, u"🍳"},
    {FillingType::lettuce, u"生菜", u"lettuce", 3, 0xFF66BB6A, 0xFF81C784, u"🥬"},
    {FillingType::tomato, u"番茄", u"tomato", 5, 0xFFE53935, 0xFFEF5350, u"🍅"},
    {FillingType::cheese, u"芝士", u"cheese", 70, 0xFFFDD835, 0xFFFFEE58, u"🧀"},
    {FillingType::bacon, u"培根", u"bacon", 45, 0xFFC0392B, 0xFFF5E6CA, u"🥓"},
    {FillingType::onion, u"洋葱", u"onion", 6, 0xFF7B1FA2, 0xFFAB47BC, u"🧅"},
    {FillingType::pickle, u"酸黄瓜", u"pickle", 3, 0xFF8D9B6A, 0xFFA5B87A, u"🥒"},
    {FillingType::cucumber, u"黄瓜", u"cucumber", 3, 0xFF81C784, 0xFF4CAF50, u"🥒"},
    {FillingType::fishFillet, u"鱼排", u"fish fillet", 180, 0xFFD4A056, 0xFFE8C07A, u"🐟"},
    {FillingType::chicken, u"鸡肉", u"chicken", 200, 0xFFFFECD2, 0xFFE8C9A0, u"🍗"},
    {FillingType::purpleCabbage, u"紫甘蓝", u"red cabbage", 5, 0xFF7B1FA2, 0xFF9C27B0, u"🥬"},
    {FillingType::redOnion, u"红洋葱", u"red onion", 6, 0xFFD32F2F, 0xFFE57373, u"🧅"},
    {FillingType::mushroom, u"蘑菇", u"mushroom", 10, 0xFF8D6E63, 0xFFBCAAA4, u"🍄"},
    {FillingType::jalapeno, u"辣椒", u"jalape\u00f1o", 3, 0xFF388E3C, 0xFF66BB6A, u"🌶️"},
    {FillingType::avocado, u"牛油果", u"avocado", 60, 0xFF558B2F, 0xFF8BC34A, u"🥑"},
    {FillingType::bellPepper, u"彩椒", u"bell pepper", 5, 0xFFFFA726, 0xFFFFCC02, u"🫑"},
    {FillingType::ketchup, u"番茄酱", u"ketchup", 20, 0xFFD3302A, 0xFFE9574F, u"🍅"},
    {FillingType::mayo, u"蛋黄酱", u"mayonnaise", 90, 0xFFF7F1DC, 0xFFFFFBF0, u"🥚"},
    {FillingType::mustard, u"黄芥末", u"mustard", 10, 0xFFE0A81C, 0xFFF5C542, u"🌭"},
    {FillingType::bbqSauce, u"烧烤酱", u"BBQ sauce", 25, 0xFF7A3B1E, 0xFF9A5230, u"🍖"},
    {FillingType::thousandIsland, u"千岛酱", u"thousand island", 70, 0xFFE88B72, 0xFFF4A98F, u"🥗"},
    {FillingType::cheddar, u"切达芝士", u"cheddar", 80, 0xFFE88B1E, 0xFFF5A83C, u"🧀"},
    {FillingType::blueCheese, u"蓝纹芝士", u"blue cheese", 80, 0xFF8C9AA6, 0xFFB8C4CE, u"🧀"},
    {FillingType::ham, u"火腿", u"ham", 60, 0xFFE9989E, 0xFFF6BFC3, u"🍖"},
    {FillingType::sausage, u"香肠", u"sausage", 90, 0xFFC4674E, 0xFFD98A70, u"🌭"},
    {FillingType::onionRings, u"炸洋葱圈", u"onion rings", 120, 0xFFE0A03C, 0xFFF4BE63, u"🧅"},
    {FillingType::hashBrown, u"薯饼", u"hash brown", 140, 0xFFD9A24E, 0xFFEDBC72, u"🥔"},
    {FillingType::pineapple, u"菠萝", u"pineapple", 20, 0xFFF2C13C, 0xFFFBDC7A, u"🍍"},
    {FillingType::shrimp, u"炸虾排", u"shrimp", 150, 0xFFE8B96A, 0xFFF7D294, u"🍤"},
    {FillingType::coleslaw, u"卷心菜丝", u"coleslaw", 35, 0xFFC9D9A8, 0xFFE4EED0, u"🥗"},
    {FillingType::corn, u"甜玉米", u"corn", 15, 0xFFF2C63C, 0xFFFFE082, u"🌽"},
    {FillingType::blackOlive, u"黑橄榄", u"black olive", 15, 0xFF4A423C, 0xFF6E645C, u"🫒"},
}};

// Row i must describe BunStyle value i, because bunStyleMeta reads a row by the enum's index and
// never looks at the row's style field; each row ends with hasSesame and the bun's kcal.
const std::array<BunStyleMeta, kBunStyleCount> kBunStyleMeta{{
    {BunStyle::classic, u"经典芝麻胚", u"sesame bun", u"🍔", 0xFFF0C078, 0xFFDFA24E, 0xFFC1862F, 0xFFE7B77B, 0xFFCB9755, 0xFFFFF4DC, true, 230},
    {BunStyle::wholeWheat, u"全麦胚", u"whole wheat bun", u"🌾", 0xFFD8A870, 0xFFB9884E, 0xFF96682F, 0xFFC89A62, 0xFFA87A44, 0xFFEDDDBA, true, 240},
    {BunStyle::charcoal, u"竹炭胚", u"charcoal bun", u"🖤", 0xFF6E6E72, 0xFF4A4A4E, 0xFF303034, 0xFF5A5A5E, 0xFF3E3E42, 0xFFF5F5F0, true, 235},
    {BunStyle::spinach, u"菠菜胚", u"spinach bun", u"🥬", 0xFFA8CF8E, 0xFF84B368, 0xFF5F8C46, 0xFF9AC17E, 0xFF7AA35C, 0xFFF7F0D8, false, 225},
    {BunStyle::beetroot, u"甜菜红胚", u"beetroot bun", u"💗", 0xFFE8A0AC, 0xFFD47888, 0xFFAC5464, 0xFFD98E9C, 0xFFB86C7A, 0xFFFDF0F2, false, 225},
    {BunStyle::purpleRice, u"紫米胚", u"purple rice bun", u"💜", 0xFFB49BD8, 0xFF9378BE, 0xFF6E5494, 0xFFA48CC8, 0xFF8268AA, 0xFFF3EDFA, false, 235},
}};
// clang-format on

const std::array<FaceStyleMeta, kEyeStyleCount> kEyeStyleMeta{{
    {u"圆圆眼", u"👀"},
    {u"星星眼", u"✨"},
    {u"眨眨眼", u"😉"},
    {u"墨镜", u"🕶\uFE0F"},
    {u"爱心眼", u"😍"},
    {u"眯眯眼", u"😴"},
    {u"瞪大眼", u"😳"},
}};

// These rows follow NoseStyle's order, as the eye and mouth rows follow theirs: the accessors
// index the arrays by the enum value.
const std::array<FaceStyleMeta, kNoseStyleCount> kNoseStyleMeta{{
    {u"圆点鼻", u"🔵"},
    {u"三角鼻", u"🔺"},
    {u"没有鼻", u"❌"},
}};

const std::array<FaceStyleMeta, kMouthStyleCount> kMouthStyleMeta{{
    {u"微笑", u"🙂"},
    {u"大笑", u"😄"},
    {u"吐舌", u"😛"},
    {u"淡定", u"😐"},
    {u"惊讶", u"😮"},
    {u"猫嘴", u"😺"},
}};

// The table is read at the enum's index, so the value must be one of the declared ones; fromJson
// only builds fillings inside 0..kFillingTypeCount-1.
const FillingMeta &fillingMeta(FillingType type)
{
    return kFillingMeta[static_cast<size_t>(type)];
}

const BunStyleMeta &bunStyleMeta(BunStyle style)
{
    return kBunStyleMeta[static_cast<size_t>(style)];
}

const FaceStyleMeta &eyeStyleMeta(EyeStyle style)
{
    return kEyeStyleMeta[static_cast<size_t>(style)];
}

const FaceStyleMeta &noseStyleMeta(NoseStyle style)
{
    return kNoseStyleMeta[static_cast<size_t>(style)];
}

const FaceStyleMeta &mouthStyleMeta(MouthStyle style)
{
    return kMouthStyleMeta[static_cast<size_t>(style)];
}

// Starts from a copy of this burger and overwrites only the fields the changes set; for example,
// changes with only bunStyle set keep the fillings, the word count and the face.
BurgerState BurgerState::copyWith(const BurgerStateChanges &changes) const
{
    BurgerState next = *this;
    if (changes.fillings)
        next.fillings = *changes.fillings;
    if (changes.wordsAtLastCheck)
        next.wordsAtLastCheck = *changes.wordsAtLastCheck;
    if (changes.eyeStyle)
        next.eyeStyle = *changes.eyeStyle;
    if (changes.noseStyle)
        next.noseStyle = *changes.noseStyle;
    if (changes.mouthStyle)
        next.mouthStyle = *changes.mouthStyle;
    if (changes.bunStyle)
        next.bunStyle = *changes.bunStyle;
    return next;
}

// Enumerations are written as their indexes, the form fromJson reads back; this object keeps its
// keys in sorted order, which toJsonText avoids.
QJsonObject BurgerState::toJson() const
{
    QJsonArray layers;
    for (FillingType type : fillings)
        layers.append(static_cast<int>(type));
    QJsonObject json;
    json.insert(QStringLiteral("fillings"), layers);
    json.insert(QStringLiteral("wordsAtLastCheck"), wordsAtLastCheck);
    json.insert(QStringLiteral("eyeStyle"), static_cast<int>(eyeStyle));
    json.insert(QStringLiteral("noseStyle"), static_cast<int>(noseStyle));
    json.insert(QStringLiteral("mouthStyle"), static_cast<int>(mouthStyle));
    json.insert(QStringLiteral("bunStyle"), static_cast<int>(bunStyle));
    return json;
}

QString BurgerState::toJsonText() const
{
    // QJsonObject sorts its keys; the stored text keeps the record's order.
    OrderedJsonWriter w;
    // The filling indexes come first, in layer order: layers beefPatty then cheese give
    // "fillings":[0,5].
    w.beginObject().key(u"fillings").beginArray();
    for (FillingType type : fillings)
        w.value(static_cast<int>(type));
    w.endArray();
    w.field(u"wordsAtLastCheck", wordsAtLastCheck);
    w.field(u"eyeStyle", static_cast<int>(eyeStyle));
    w.field(u"noseStyle", static_cast<int>(noseStyle));
    w.field(u"mouthStyle", static_cast<int>(mouthStyle));
    w.field(u"bunStyle", static_cast<int>(bunStyle));
    w.endObject();
    return w.take();
}

namespace {

// Every read error leaves through this exception, so the parsing functions never return a partly
// filled state.
[[noreturn]] void fail(BurgerJsonError::Kind kind, const QString &what)
{
    throw BurgerJsonError(kind, what.toStdString());
}

// An enumeration index: absent or null is index 0; anything but an integer
// is a type error, an integer outside 0..count-1 a range error.
int strictIndex(const QJsonObject &json, const QString &key, int count)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return 0;
    if (!JsonKind::isInteger(value))
        fail(BurgerJsonError::Kind::Type, u'"' + key + u"\" is not an integer");
    // Example with count 7 (eyes): 3 gives 3, while 7 or -1 raise a range error; a string "3" has
    // already failed as a type error.
    const qint64 index = value.toInteger();
    if (index < 0 || index >= count)
        fail(BurgerJsonError::Kind::Range, u'"' + key + u"\" is out of range: " + QString::number(index));
    return static_cast<int>(index);
}

// Wraps every number written with a fraction or an exponent in quotes, so
// that after Qt's reader it is a string and no longer passes for an integer.
QString quoteRealNumbers(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    // Inside a JSON string every character is copied unchanged, so digits in a quoted text are
    // never taken for a number.
    bool inString = false;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (inString) {
            out.append(c);
            // A backslash is copied together with the character after it, so an escaped quote does
            // not end the string.
            if (c == u'\\' && i + 1 < text.size()) {
                out.append(text[i + 1]);
                i += 2;
                continue;
            }
            if (c == u'"')
                inString = false;
            ++i;
            continue;
        }
        if (c == u'"') {
            inString = true;
            out.append(c);
            ++i;
            continue;
        }
        // Outside a string, a minus sign or a digit starts a number; the run goes on over digits,
        // signs, '.', 'e' and 'E', and counts as real if any of the last three appears.
        if (c == u'-' || c.isDigit()) {
            qsizetype end = i + 1;
            bool real = false;
            while (end < text.size()) {
                const QChar d = text[end];
                if (d == u'.' || d == u'e' || d == u'E')
                    real = true;
                else if (!(d.isDigit() || d == u'+' || d == u'-'))
                    break;
                ++end;
            }
            const QStringView number = text.sliced(i, end - i);
            // Example: {"wordsAtLastCheck":600.0} becomes {"wordsAtLastCheck":"600.0"}, which
            // fromJson then rejects as a type error, while 600 stays a bare number.
            if (real)
                out.append(u'"' + number.toString() + u'"');
            else
                out.append(number);
            i = end;
            continue;
        }
        // Punctuation, whitespace and the letters of true, false and null pass through unchanged.
        out.append(c);
        ++i;
    }
    return out;
}

} // namespace

// Starts from the default burger, so any absent or null field keeps its default value.
BurgerState BurgerState::fromJson(const QJsonObject &json)
{
    BurgerState state;

    // Absent or null leaves no layers; a present non-array, any non-integer element or an index
    // outside the filling table throws, so one bad layer rejects the whole burger.
    const QJsonValue layers = json.value(QStringLiteral("fillings"));
    if (!layers.isUndefined() && !layers.isNull()) {
        if (!layers.isArray())
            fail(BurgerJsonError::Kind::Type, QStringLiteral("\"fillings\" is not a list"));
        for (const QJsonValue &element : layers.toArray()) {
            if (!JsonKind::isInteger(element))
                fail(BurgerJsonError::Kind::Type, QStringLiteral("a filling is not an integer"));
            const qint64 index = element.toInteger();
            if (index < 0 || index >= kFillingTypeCount)
                fail(BurgerJsonError::Kind::Range, u"filling out of range: " + QString::number(index));
            state.fillings.append(static_cast<FillingType>(index));
        }
    }

    // No range check is made here: any integer, negative ones included, is kept as the word count.
    const QJsonValue words = json.value(QStringLiteral("wordsAtLastCheck"));
    if (!words.isUndefined() && !words.isNull()) {
        if (!JsonKind::isInteger(words))
            fail(BurgerJsonError::Kind::Type, QStringLiteral("\"wordsAtLastCheck\" is not an integer"));
        state.wordsAtLastCheck = words.toInteger();
    }

    // Eyes, nose and mouth go through strictIndex, so a missing one becomes its first value and a
    // bad one throws.
    state.eyeStyle = static_cast<EyeStyle>(strictIndex(json, QStringLiteral("eyeStyle"), kEyeStyleCount));
    state.noseStyle = static_cast<NoseStyle>(strictIndex(json, QStringLiteral("noseStyle"), kNoseStyleCount));
    state.mouthStyle = static_cast<MouthStyle>(strictIndex(json, QStringLiteral("mouthStyle"), kMouthStyleCount));

    // The bun never fails a burger: an unknown one is the classic bun.
    const QJsonValue bun = json.value(QStringLiteral("bunStyle"));
    // Anything but an integer from 0 to 5 leaves the default classic bun; for example 6, -1 or the
    // string "2" all give classic.
    if (JsonKind::isInteger(bun) && bun.toInteger() >= 0 && bun.toInteger() < kBunStyleCount)
        state.bunStyle = static_cast<BunStyle>(bun.toInteger());
    return state;
}

BurgerState BurgerState::fromJsonText(QStringView text)
{
    QJsonParseError error;
    // The quoting must run on the raw text before Qt's parser, which would otherwise fold 600.0
    // into an integer.
    const QJsonDocument doc = QJsonDocument::fromJson(quoteRealNumbers(text).toUtf8(), &error);
    // Text that does not parse is a syntax error; valid JSON that is an array or a scalar is the
    // separate not-object error.
    if (error.error != QJsonParseError::NoError)
        fail(BurgerJsonError::Kind::Syntax, u"not JSON: " + error.errorString());
    if (!doc.isObject())
        fail(BurgerJsonError::Kind::NotObject, QStringLiteral("not a JSON object"));
    return fromJson(doc.object());
}

qint64 bunCaloriesOf(BunStyle style)
{
    return bunStyleMeta(style).kcal;
}

// Each layer's kcal comes from the filling table, so every repeated layer adds again; an empty
// list gives 0.
qint64 fillingsCalories(const QList<FillingType> &fillings)
{
    qint64 sum = 0;
    for (FillingType type : fillings)
        sum += fillingMeta(type).kcal;
    return sum;
}

// Example: beefPatty and cheese on the classic bun give 230 + 250 + 70 = 550.
qint64 burgerCalories(const QList<FillingType> &fillings, BunStyle bun)
{
    return bunCaloriesOf(bun) + fillingsCalories(fillings);
}

// Each bound is exclusive: 399 falls in the first grade, 400 and 550 in the second, 1000 in the
// last.
QString calorieGradeLabel(qint64 kcal)
{
    if (kcal < 400)
        return QStringLiteral("轻食");
    if (kcal < 700)
        return QStringLiteral("标准");
    if (kcal < 1000)
        return QStringLiteral("扎实");
    return QStringLiteral("巨无霸");
}
