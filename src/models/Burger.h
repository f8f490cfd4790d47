#pragma once

#include <QJsonObject>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <stdexcept>

// The burger mascot's record: what it can be made of, what the learner chose,
// how it is stored and what it weighs in calories. Each enumeration's value
// index is its stored form, so the order of the values must never change.

enum class FillingType {
    beefPatty,
    pork,
    egg,
    lettuce,
    tomato,
    cheese,
    bacon,
    onion,
    pickle,
    cucumber,
    fishFillet,
    chicken,
    purpleCabbage,
    redOnion,
    mushroom,
    jalapeno,
    avocado,
    bellPepper,
    ketchup,
    mayo,
    mustard,
    bbqSauce,
    thousandIsland,
    cheddar,
    blueCheese,
    ham,
    sausage,
    onionRings,
    hashBrown,
    pineapple,
    shrimp,
    coleslaw,
    corn,
    blackOlive,
};
inline constexpr int kFillingTypeCount = 34;

enum class BunStyle { classic, wholeWheat, charcoal, spinach, beetroot, purpleRice };
inline constexpr int kBunStyleCount = 6;

enum class EyeStyle { round, sparkle, wink, sunglasses, heart, sleepy, wide };
inline constexpr int kEyeStyleCount = 7;

enum class NoseStyle { dot, triangle, none };
inline constexpr int kNoseStyleCount = 3;

enum class MouthStyle { smile, openSmile, tongue, straight, surprised, catMouth };
inline constexpr int kMouthStyleCount = 6;

// One filling layer as the selector, the layer strip and the labels show it.
// `color2` and `emoji` are kept with the record; no screen shows them.
struct FillingMeta
{
    FillingType type;
    QStringView nameZh;
    QStringView nameEn;
    qint64 kcal;
    QRgb color;
    QRgb color2;
    QStringView emoji;
};

// Indexed by the filling's stored index; look up through fillingMeta().
extern const std::array<FillingMeta, kFillingTypeCount> kFillingMeta;

// One bun style: its label and the colours the buns are painted with.
struct BunStyleMeta
{
    BunStyle style;
    QStringView nameZh;
    QStringView nameEn;
    QStringView emoji;
    // The top bun's vertical gradient, lightest first.
    QRgb topLight;
    QRgb topMid;
    QRgb topDark;
    // The bottom bun's gradient, upper colour first.
    QRgb bottomLight;
    QRgb bottomDark;
    QRgb sesameColor;
    bool hasSesame;
    qint64 kcal;
};

extern const std::array<BunStyleMeta, kBunStyleCount> kBunStyleMeta;

// The label shown under a face part in the customizer.
struct FaceStyleMeta
{
    QStringView label;
    QStringView emoji;
};

extern const std::array<FaceStyleMeta, kEyeStyleCount> kEyeStyleMeta;
extern const std::array<FaceStyleMeta, kNoseStyleCount> kNoseStyleMeta;
extern const std::array<FaceStyleMeta, kMouthStyleCount> kMouthStyleMeta;

const FillingMeta &fillingMeta(FillingType type);
const BunStyleMeta &bunStyleMeta(BunStyle style);
const FaceStyleMeta &eyeStyleMeta(EyeStyle style);
const FaceStyleMeta &noseStyleMeta(NoseStyle style);
const FaceStyleMeta &mouthStyleMeta(MouthStyle style);

// A stored burger that cannot be read back. The service turns any of these
// into the default burger.
class BurgerJsonError : public std::runtime_error
{
public:
    enum class Kind {
        Syntax, // not JSON text
        NotObject, // JSON, but not an object
        Type, // a field of the wrong kind
        Range, // an index outside its enumeration
    };
    BurgerJsonError(Kind kind, const std::string &what)
        : std::runtime_error(what)
        , m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// Fields to replace in BurgerState::copyWith; an unset field keeps its value.
struct BurgerStateChanges
{
    std::optional<QList<FillingType>> fillings{};
    std::optional<qint64> wordsAtLastCheck{};
    std::optional<EyeStyle> eyeStyle{};
    std::optional<NoseStyle> noseStyle{};
    std::optional<MouthStyle> mouthStyle{};
    std::optional<BunStyle> bunStyle{};
};

// One burger. A value: every change makes a new one (copyWith). The defaults
// are the fresh burger everyone starts with.
struct BurgerState
{
    // Layers in the order they were added; repeats are the selector's concern.
    QList<FillingType> fillings{};
    // The learned-word count when the last earned layer was added.
    qint64 wordsAtLastCheck = 0;
    EyeStyle eyeStyle = EyeStyle::round;
    NoseStyle noseStyle = NoseStyle::dot;
    MouthStyle mouthStyle = MouthStyle::smile;
    BunStyle bunStyle = BunStyle::classic;

    BurgerState copyWith(const BurgerStateChanges &changes) const;

    // Keys in the stored order: "fillings", "wordsAtLastCheck", "eyeStyle",
    // "noseStyle", "mouthStyle", "bunStyle"; enumerations as indexes.
    QJsonObject toJson() const;
    // The stored text: compact JSON with the keys in that fixed order.
    QString toJsonText() const;

    // Strict about fillings and the face (type and range errors), lenient
    // about the bun (anything odd is the classic bun). Throws BurgerJsonError.
    static BurgerState fromJson(const QJsonObject &json);
    // Decodes the stored text. Numbers written with a fraction or exponent
    // ("600.0") are not integers here, although Qt's reader folds them into
    // integers. Throws BurgerJsonError.
    static BurgerState fromJsonText(QStringView text);

    bool operator==(const BurgerState &) const = default;
};

inline const BurgerState kDefaultBurger{};

qint64 bunCaloriesOf(BunStyle style);
qint64 fillingsCalories(const QList<FillingType> &fillings);
// The bun plus every layer (repeats count each time).
qint64 burgerCalories(const QList<FillingType> &fillings, BunStyle bun = BunStyle::classic);
// "轻食" below 400, "标准" below 700, "扎实" below 1000, else "巨无霸".
QString calorieGradeLabel(qint64 kcal);
