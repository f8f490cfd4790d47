/*
 * Tests the root-word model and the shipped roots dictionary. Table tests pin down how
 * RootWord::getParts splits a morphology text into prefix, root and suffix, and how fromJson,
 * morphologyHead and WordRootModel's root accessors behave on missing keys, '=' and '/'. A local
 * checker, rootBreakdownFault, parses a breakdown into ordered prefix, root and suffix pieces and
 * hands them to rootSpellGives, which tries the joining rules of rootSpellJoin to see whether the
 * pieces spell the word. The checker is proved on its own cases, then run over every word of the
 * dictionary file, which shippedRoots loads afresh on each call. Further tables name glosses,
 * meanings, memberships and examples that the loaded file must not hold.
 */
#include "core/AppPaths.h"
#include "models/StudyPlan.h"
#include "models/WordRoot.h"
#include "support/ParamName.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// One row of the getParts table; an expected nullopt means the map must hold that key with no
// value.
struct MorphCase
{
    const char *name;
    const char *morphology;
    std::optional<const char *> prefix;
    std::optional<const char *> root;
    std::optional<const char *> suffix;
};

// Turns an expected C text into the optional QString the parts map holds, keeping nullopt as
// nullopt so absent and empty parts stay distinct.
std::optional<QString> opt(const std::optional<const char *> &text)
{
    return text ? std::optional<QString>(QString::fromUtf8(*text)) : std::nullopt;
}

class MorphologyTable : public ::testing::TestWithParam<MorphCase>
{
};

// The map must hold exactly the three keys for every morphology, the empty one included, with an
// absent part as nullopt rather than a missing key.
TEST_P(MorphologyTable, GivesTheParts)
{
    const MorphCase &c = GetParam();
    const RootWord word(QStringLiteral("w"), QStringLiteral("t"), QString::fromUtf8(c.morphology));
    const auto parts = word.getParts();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts.value(QStringLiteral("prefix")), opt(c.prefix));
    EXPECT_EQ(parts.value(QStringLiteral("root")), opt(c.root));
    EXPECT_EQ(parts.value(QStringLiteral("suffix")), opt(c.suffix));
}

// Traced expectations: "in-(向内) + spect + -(名词后缀)ion" gives in, spect, ion with glosses and dashes
// gone; a root keeps bracket text but drops brackets, dashes and dots ("spect(看).-" gives
// "spect看"); a piece holding '=' never gives the root, so "dict = 说 + ion" takes "ion"; a later
// prefix or suffix replaces an earlier one, while a malformed one clears it; "-(名词后缀)-" gives an
// empty suffix, not none; upper-case "IN-(向内)er" is read as a suffix.
const MorphCase kMorphCases[] = {
    {"Empty", "", std::nullopt, std::nullopt, std::nullopt},
    {"FullAnalysis", "in-(向内) + spect + -(名词后缀)ion", "in", "spect", "ion"},
    {"SpacesAroundPlus", "  re-(回)+port  +   -(表示人)er ", "re", "port", "er"},
    {"FirstRootWins", "spect + port", std::nullopt, "spect", std::nullopt},
    {"RootLosesBracketsDashesDots", "spect(看).-", std::nullopt, "spect看", std::nullopt},
    {"EqualsNeverGivesRoot", "dict = 说 + ion", std::nullopt, "ion", std::nullopt},
    {"OnlyEqualsPiece", "dict=说", std::nullopt, std::nullopt, std::nullopt},
    {"MultiLetterPrefix", "contra-(相反) + dict", "contra", "dict", std::nullopt},
    {"LaterPrefixReplaces", "in-(向内) + pro-(向前) + duct", "pro", "duct", std::nullopt},
    {"PrefixWithoutBracketClears", "in-(向内) + ex-x-(出) + dict", std::nullopt, "dict", std::nullopt},
    {"SuffixEndingInBracketDash", "port + -(名词后缀)-", std::nullopt, "port", ""},
    {"SuffixWithDashRun", "port + -(形容词)-able", std::nullopt, "port", "able"},
    {"SuffixIonWithoutBracketClears", "port + -(名)ion + -(名) zion", std::nullopt, "port", std::nullopt},
    {"SuffixWithoutEndingIgnored", "port + -(名词后缀)ence", std::nullopt, "port", std::nullopt},
    {"LaterSuffixReplaces", "port + -(a)able + -(b)ment", std::nullopt, "port", "ment"},
    {"UpperCasePrefixIsSuffixCandidate", "IN-(向内)er + port", std::nullopt, "port", "er"},
    {"UpperCaseWithoutEndingIgnored", "IN-(向内) + port", std::nullopt, "port", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(RootWord, MorphologyTable, ::testing::ValuesIn(kMorphCases), ParamName{});

// The joining rule of a breakdown, as the roots generator applies it:
// prefixes and the root are written one after the other; each suffix joins
// what stands before it as written, or with e-drop, y -> i, consonant
// doubling (not of a bare root: gram + -ar is no "grammar") or -le -> -il-
// before -ity. No letter comes in that no piece shows (sent + -ment is no
// "sentiment").
bool rootSpellIsVowel(char c)
{
    // Only lower-case a, e, i, o, u count; 'y' is tested apart by the callers, and the '\0' filler
    // for a one-letter left is no vowel.
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// Gives every spelling of left followed by suffix: the plain join first, then each rule that fits.
// Worked cases: "dictate"+"ion" adds "dictation" (e-drop); "deny"+"al" adds "denial" (y after a
// consonant becomes i, but not before an 'i', so "deny"+"ing" keeps only "denying");
// "occur"+"ence" adds "occurrence" (a consonant after a vowel doubles before a vowel);
// "portable"+"ity" adds "portability". Several rules may fire at once, so the list can hold more
// than two spellings.
std::vector<std::string> rootSpellJoin(const std::string &left, const std::string &suffix, bool bareRoot)
{
    std::vector<std::string> out{left + suffix};
    // With an empty side only the plain join is possible, and front() and back() would be
    // undefined on an empty string.
    if (left.empty() || suffix.empty())
        return out;
    const char first = suffix.front();
    const char last = left.back();
    // A one-letter left gets '\0' here, which is no vowel, so doubling can never fire for it.
    const char beforeLast = left.size() >= 2 ? left[left.size() - 2] : '\0';
    if (last == 'e' && (rootSpellIsVowel(first) || first == 'y'))
        out.push_back(left.substr(0, left.size() - 1) + suffix);
    if (last == 'y' && left.size() >= 2 && !rootSpellIsVowel(beforeLast) && first != 'i')
        out.push_back(left.substr(0, left.size() - 1) + "i" + suffix);
    // Doubling is barred for a bare root, so "gram"+"ar" stays "gramar" and never reaches
    // "grammar", while "ad"+"mit"+"ance" may double to "admittance"; w, x and y never double.
    if (!bareRoot && rootSpellIsVowel(first) && !rootSpellIsVowel(last) && last != 'w' && last != 'x' && last != 'y'
        && left.size() >= 2 && rootSpellIsVowel(beforeLast))
        out.push_back(left + last + suffix);
    if (left.size() >= 2 && left.ends_with("le") && suffix.starts_with("ity"))
        out.push_back(left.substr(0, left.size() - 2) + "il" + suffix);
    return out;
}

// Applies the suffixes in order to a set of candidate spellings, branching on every rule
// rootSpellJoin offers and pruning each candidate that cannot still grow into word. Traced: stem
// "dict" with "ate", "ion" gives {"dictate"}, then {"dictateion", "dictation"}; "dictateion" is
// pruned, and the word "dictation" is found. With no suffixes the stem itself must equal the word,
// as in "port".
bool rootSpellGives(const std::string &stem, bool bareRoot, const std::vector<std::string> &suffixes,
                    const std::string &word)
{
    std::set<std::string> stems{stem};
    for (const std::string &suffix : suffixes) {
        std::set<std::string> grown;
        for (const std::string &from : stems)
            for (const std::string &joined : rootSpellJoin(from, suffix, bareRoot))
                // a later suffix changes at most the last two letters
                if (word.starts_with(joined.substr(0, joined.size() >= 2 ? joined.size() - 2 : 0)))
                    grown.insert(joined);
        stems = std::move(grown);
        // Only the first suffix meets the bare root; after it the left side is a built word, so
        // doubling is allowed from then on.
        bareRoot = false;
    }
    // The word must be matched exactly, so a breakdown that spells only the start of it, such as
    // "in-(使) + deb" for "indebted", fails.
    return stems.contains(word);
}

// Empty text when `morphology` is a whole breakdown of `word`; otherwise why
// it is not.
std::string rootBreakdownFault(const QString &word, const QString &morphology)
{
    // Prefixes are lower-case letters, a dash and one bracketed gloss without nested brackets;
    // suffixes mirror that; a root is lower-case letters only. Upper case, inner spaces and '='
    // fit none of the three shapes.
    static const QRegularExpression prefixPiece(QStringLiteral("^([a-z]+)-\\(([^()]*)\\)$"));
    static const QRegularExpression suffixPiece(QStringLiteral("^-\\(([^()]*)\\)([a-z]+)$"));
    static const QRegularExpression rootPiece(QStringLiteral("^[a-z]+$"));
    std::string stem;
    std::vector<std::string> suffixes;
    bool haveRoot = false;
    bool havePrefix = false;
    // The flags enforce order: prefixes only before the root, suffixes only after it, one root. A
    // second root, a suffix before the root or any unknown shape lands in the final else; empty
    // morphology splits into one empty piece and fails there, not at "no root piece".
    for (const QString &raw : morphology.split(u'+')) {
        const QString piece = raw.trimmed();
        if (const auto m = prefixPiece.match(piece); m.hasMatch() && !haveRoot) {
            // A gloss of only spaces counts as missing, so "re-() + port" fails even though it
            // spells "report".
            if (m.captured(2).trimmed().isEmpty())
                return "prefix without its meaning: " + piece.toStdString();
            stem += m.captured(1).toStdString();
            havePrefix = true;
        } else if (const auto s = suffixPiece.match(piece); s.hasMatch() && haveRoot) {
            if (s.captured(1).trimmed().isEmpty())
                return "suffix without its meaning: " + piece.toStdString();
            suffixes.push_back(s.captured(2).toStdString());
        } else if (rootPiece.match(piece).hasMatch() && !haveRoot) {
            stem += piece.toStdString();
            haveRoot = true;
        } else {
            return "piece out of place or of no known shape: \"" + piece.toStdString() + "\"";
        }
    }
    // Reached only when every piece was a prefix, such as "in-(向内)" alone.
    if (!haveRoot)
        return "no root piece";
    // The stem counts as a bare root only when no prefix was written before it.
    if (!rootSpellGives(stem, !havePrefix, suffixes, word.toStdString()))
        return "the pieces do not spell the word";
    return {};
}

// One checker case; whole is the expected verdict, true when rootBreakdownFault returns no reason.
struct SpellCase
{
    const char *name;
    const char *word;
    const char *morphology;
    bool whole;
};

class RootBreakdownRule : public ::testing::TestWithParam<SpellCase>
{
};

// On a wrong verdict the checker's reason is printed, so a rejected whole breakdown shows which
// rule refused it.
TEST_P(RootBreakdownRule, AcceptsOnlyWholeGlossedBreakdowns)
{
    const SpellCase &c = GetParam();
    const std::string fault = rootBreakdownFault(QString::fromUtf8(c.word), QString::fromUtf8(c.morphology));
    EXPECT_EQ(fault.empty(), c.whole) << fault;
}

// "impress" passes as a plain join of "im" and "press"; "verdict" fails under "dict" because the
// word must be spelled whole; "sentiment" fails because no rule adds the "i"; "dict + -(动词后缀)ate =
// 说" fails because its last piece holds '='.
const SpellCase kSpellCases[] = {
    {"Plain", "indictment", "in-(向内) + dict + -(名词后缀)ment", true},
    {"EDrop", "dictation", "dict + -(动词后缀)ate + -(名词后缀)ion", true},
    {"YToI", "denial", "de-(向下) + ny + -(形容词后缀)al", true},
    {"Doubling", "occurrence", "oc-(向) + cur + -(名词后缀)ence", true},
    {"LeToIl", "portability", "port + -(能……的)able + -(名词：性质)ity", true},
    {"NoLetterFromNowhere", "sentiment", "sent + -(名词后缀)ment", false},
    {"NoDoublingOfABareRoot", "grammar", "gram + -(名词后缀)ar", false},
    {"DoublingAfterAPrefix", "admittance", "ad-(向) + mit + -(名词后缀)ance", true},
    {"AssimilatedPrefix", "impress", "im-(向内) + press", true},
    {"WholeWordIsRoot", "port", "port", true},
    {"BareRootOfLongerWord", "verdict", "dict", false},
    {"MissingSuffix", "indebted", "in-(使) + deb", false},
    {"PrefixWithoutMeaning", "report", "re-() + port", false},
    {"SuffixWithoutMeaning", "porter", "port + -()er", false},
    {"UnwrittenPrefix", "indict", "dict", false},
    {"TwoRoots", "portport", "port + port", false},
    {"SuffixBeforeRoot", "export", "-(出)ex + port", false},
    {"EqualsTail", "dictate", "dict + -(动词后缀)ate = 说", false},
    {"Empty", "port", "", false},
};

INSTANTIATE_TEST_SUITE_P(RootWord, RootBreakdownRule, ::testing::ValuesIn(kSpellCases), ParamName{});

// A missing morphology and a JSON null example both read as empty text, and with no morphology
// there is no root part.
TEST(RootWord, MissingOrNullOptionalKeysGiveEmptyText)
{
    const RootWord word = RootWord::fromJson(
        QJsonObject{{"word", "port"}, {"trans", "港口"}, {"example", QJsonValue()}});
    EXPECT_EQ(word.morphology(), QString());
    EXPECT_EQ(word.example(), QString());
    EXPECT_FALSE(word.root().has_value());
}

// Only the text before '=' is kept, trimmed at both ends.
TEST(RootWord, MorphologyHeadStopsAtEquals)
{
    const RootWord word(QStringLiteral("report"), QStringLiteral("报告"), QStringLiteral(" re-(回) + port = 带回 "));
    EXPECT_EQ(word.morphologyHead(), QStringLiteral("re-(回) + port"));
}

struct BadRootCase
{
    const char *name;
    const char *json;
};

class BadDictionary : public ::testing::TestWithParam<BadRootCase>
{
};

// One bad record fails the whole load by throwing JsonRecordError; it is not skipped. In
// MissingWord the first word is valid and the second alone triggers the throw.
TEST_P(BadDictionary, FailsTheWholeLoad)
{
    EXPECT_THROW(WordRootModel::listFromJson(GetParam().json), JsonRecordError);
}

const BadRootCase kBadCases[] = {
    {"NotJson", "[{"},
    {"NotArray", R"({"root":"x"})"},
    {"ElementNotObject", R"([1])"},
    {"MissingWord",
     R"([{"root":"port","root_meaning":["搬运"],"words":[{"word":"port","trans":"港口"},{"trans":"x"}]}])"},
    {"MissingTrans", R"([{"root":"port","root_meaning":["搬运"],"words":[{"word":"port"}]}])"},
    {"MeaningNotString", R"([{"root":"port","root_meaning":[1],"words":[]}])"},
    {"WordNotObject", R"([{"root":"port","root_meaning":[],"words":["port"]}])"},
    {"RootNotString", R"([{"root":1,"root_meaning":[],"words":[]}])"},
    {"MorphologyNotString", R"([{"root":"p","root_meaning":[],"words":[{"word":"p","trans":"t","morphology":3}]}])"},
};

INSTANTIATE_TEST_SUITE_P(WordRootModel, BadDictionary, ::testing::ValuesIn(kBadCases), ParamName{});

// mainRoot is the text before the first '/', and variantRoot is the next segment with its slash
// kept, so "cept/cap/ceiv" gives "cept" and "/cap". A root without '/' has an empty variant, and
// no meanings give an empty firstMeaning.
TEST(WordRootModel, MainAndVariantRoot)
{
    const WordRootModel three(QStringLiteral("cept/cap/ceiv"), {}, {});
    EXPECT_EQ(three.mainRoot(), QStringLiteral("cept"));
    EXPECT_EQ(three.variantRoot(), QStringLiteral("/cap"));
    const WordRootModel one(QStringLiteral("port"), {}, {});
    EXPECT_EQ(one.mainRoot(), QStringLiteral("port"));
    EXPECT_EQ(one.variantRoot(), QString());
    EXPECT_EQ(one.firstMeaning(), QString());
}

// Needs at least 200 roots, each with a unique non-empty text, at least one meaning and at least
// three words, and every word must contain its own root part. The listed roots must all be present
// by their exact texts, slashes included.
TEST(ShippedRootsDictionary, LoadsWithStoryRootsAndSoundTexts)
{
    QFile file(AppPaths::asset(QStringLiteral("word/bword/word_roots_dictionary.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<WordRootModel> roots = WordRootModel::listFromJson(file.readAll());
    EXPECT_GE(roots.size(), 200);

    QSet<QString> texts;
    for (const WordRootModel &root : roots) {
        EXPECT_FALSE(root.root().isEmpty());
        EXPECT_FALSE(texts.contains(root.root())) << root.root().toStdString();
        texts.insert(root.root());
        ASSERT_FALSE(root.meanings().isEmpty()) << root.root().toStdString();
        EXPECT_FALSE(root.firstMeaning().isEmpty());
        EXPECT_GE(root.words().size(), 3) << root.root().toStdString();
        for (const RootWord &word : root.words()) {
            EXPECT_FALSE(word.word().isEmpty());
            EXPECT_FALSE(word.trans().isEmpty()) << word.word().toStdString();
            ASSERT_TRUE(word.root().has_value()) << word.word().toStdString();
            EXPECT_TRUE(word.word().contains(*word.root())) << word.word().toStdString();
        }
    }
    for (const char *story :
         {"dict", "port", "form", "press", "mit/miss", "vis/vid", "aud/audi", "spect/spic", "cept/cap/ceiv",
          "fac/fic/fact", "scrib/script", "struct", "duc/duct", "ven/vent", "pel/puls", "pend/pens", "pos/pon"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(story))) << story;
}

// At least 1500 words must be checked in total, so a short or truncated file fails instead of
// passing with few breakdowns seen.
TEST(ShippedRootsDictionary, EveryBreakdownSpellsItsWordWithEveryPartGlossed)
{
    QFile file(AppPaths::asset(QStringLiteral("word/bword/word_roots_dictionary.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<WordRootModel> roots = WordRootModel::listFromJson(file.readAll());
    int words = 0;
    for (const WordRootModel &root : roots) {
        for (const RootWord &word : root.words()) {
            ++words;
            const std::string fault = rootBreakdownFault(word.word(), word.morphology());
            EXPECT_TRUE(fault.empty()) << root.root().toStdString() << " / " << word.word().toStdString() << ": \""
                                       << word.morphology().toStdString() << "\": " << fault;
            // the root piece is what the learning page's quiz asks for
            ASSERT_TRUE(word.root().has_value()) << word.word().toStdString();
            EXPECT_FALSE(word.root()->isEmpty()) << word.word().toStdString();
        }
    }
    EXPECT_GE(words, 1500);
}

// Gives an empty list when the file cannot be opened, so callers must check for that themselves; a
// malformed file throws out of listFromJson and fails the calling test.
QList<WordRootModel> shippedRoots()
{
    QFile file(AppPaths::asset(QStringLiteral("word/bword/word_roots_dictionary.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return WordRootModel::listFromJson(file.readAll());
}

// What a teacher reading a breakdown objects to first: an ending glossed with
// a sense the word cannot have. Empty when the glosses fit the word.
std::string glossFault(const RootWord &word)
{
    // Word-class marks are matched only at the start of the meaning and only when followed by a
    // dot, so "vi. 空出" fails while "vital" text would not.
    static const QRegularExpression wordClassMark(QStringLiteral("^(?:n|v|vt|vi|adj|adv|a|ad)\\."));
    static const QRegularExpression suffixPiece(QStringLiteral("^-\\(([^()]*)\\)([a-z]+)$"));
    if (wordClassMark.match(word.trans()).hasMatch())
        return "the meaning carries a word-class mark";
    // Unlike rootBreakdownFault, this ignores piece order and only looks at suffix-shaped pieces;
    // the first rule that fires ends the check.
    const QStringList pieces = word.morphology().split(u'+');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const auto m = suffixPiece.match(pieces.at(i).trimmed());
        if (!m.hasMatch())
            continue;
        const QString gloss = m.captured(1);
        const QString letters = m.captured(2);
        // last marks the final piece of the breakdown, where an ending decides what kind of word
        // the whole is.
        const bool last = i + 1 == pieces.size();
        const bool person = gloss == QStringLiteral("表示人") || gloss == QStringLiteral("表示人或物");
        // A meaning that ends in 的 is read as an adjective, which a person ending in the last
        // place cannot make.
        if (person && last && word.trans().endsWith(u'的'))
            return "a person ending on an adjective: " + letters.toStdString();
        // inside a word these make the Latin stem (posit-ive, clamor-ous), never a person
        if (person && !last && (letters == u"ite" || letters == u"or" || letters == u"er"))
            return "a person ending inside the word: " + letters.toStdString();
        // Plural and superlative glosses need matching marks in the meaning itself: 复数 for a
        // plural, 最 for a superlative.
        if (gloss.contains(QStringLiteral("复数")) && !word.trans().contains(QStringLiteral("复数")))
            return "a plural ending on a word that is no plural: " + letters.toStdString();
        if (gloss.contains(QStringLiteral("最高级")) && !word.trans().contains(u'最'))
            return "a superlative ending on a word that is no superlative: " + letters.toStdString();
    }
    return {};
}

TEST(ShippedRootsDictionary, EveryEndingIsGlossedWithASenseItsWordHas)
{
    const QList<WordRootModel> roots = shippedRoots();
    ASSERT_FALSE(roots.isEmpty());
    for (const WordRootModel &root : roots) {
        for (const RootWord &word : root.words()) {
            const std::string fault = glossFault(word);
            EXPECT_TRUE(fault.empty()) << root.root().toStdString() << " / " << word.word().toStdString() << " ("
                                       << word.trans().toStdString() << "): \"" << word.morphology().toStdString()
                                       << "\": " << fault;
        }
    }
}

// Splits and meanings found wrong on reading: the word, and a text its
// breakdown or its meaning must not hold. The word may also be left out.
struct ReadCase
{
    // Either text may be nullptr, which skips that check.
    const char *name;
    const char *word;
    const char *wrongMorphology;
    const char *wrongTrans;
};

const ReadCase kReadCases[] = {
    {"FiniteIsNoPerson", "finite", "-(表示人)ite", nullptr},
    {"HospitalIsNoPerson", "hospital", "-(表示人)ite", nullptr},
    {"DomesticIsNoSuperlative", "domestic", "-(最高级)est", nullptr},
    {"CosmosIsNoPlural", "cosmos", "-(复数)s", nullptr},
    {"PolicyHasNoIce", "policy", "-(名词后缀)ice", nullptr},
    {"AnomalousIsWithoutLaw", "anomalous", "an-(向)", nullptr},
    {"MaternityHasNoNityEnding", "maternity", "-(名词：性质)nity", nullptr},
    {"ClamorIsNoPerson", "clamorous", "-(表示人或物)or", nullptr},
    {"CommunicationIsNoSuffix", "telecommunication", ")communication", nullptr},
    {"SubdivideWithoutMark", "subdivide", nullptr, "vi."},
    {"VacateWithoutMark", "vacate", nullptr, "vi."},
    {"DeportIsNoLongerManners", "deport", nullptr, "举止"},
    {"RemissionOfAnIllnessIsNoPardon", "remission", nullptr, "宽恕"},
    {"BelaborTheObviousIsNoBeating", "belabor", nullptr, "痛打"},
    {"ComplacentIsNotTogether", "complacent", "com-(共同)", nullptr},
    {"CorridorHasNoMadeUpEnding", "corridor", "-(形容词后缀)id", nullptr},
};

class ShippedRootsRead : public ::testing::TestWithParam<ReadCase>
{
};

// A word found under no root passes, and a word listed under several roots is checked under each
// of them.
TEST_P(ShippedRootsRead, TheWordIsLeftOutOrReadsRight)
{
    const ReadCase &c = GetParam();
    for (const WordRootModel &root : shippedRoots()) {
        for (const RootWord &word : root.words()) {
            if (word.word() != QLatin1String(c.word))
                continue;
            if (c.wrongMorphology) {
                EXPECT_FALSE(word.morphology().contains(QString::fromUtf8(c.wrongMorphology)))
                    << root.root().toStdString() << ": " << word.morphology().toStdString();
            }
            if (c.wrongTrans) {
                EXPECT_FALSE(word.trans().contains(QString::fromUtf8(c.wrongTrans)))
                    << root.root().toStdString() << ": " << word.trans().toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, ShippedRootsRead, ::testing::ValuesIn(kReadCases), ParamName{});

// Words found under a root they only look like: the etymology of the word
// does not reach the root's source (covert is the past participle of cover,
// contention comes from contendere, incipient from capere "to take", tennis
// from tenez, adjacent from jacēre "to lie", dismal perhaps from OF. disme). The word may stand under the root it does
// come from.
struct StruckMember
{
    const char *name;
    const char *root;
    const char *word;
};

// Each word is looked up only under the exact root text given; if that root is gone from the file,
// the case passes.
const StruckMember kStruckMembers[] = {
    {"CovertIsNotTurned", "vers/vert", "covert"},
    {"ContentionIsNotHeld", "ten/tin/tain", "contention"},
    {"IncipientHasNoHead", "cap/capit/cipit", "incipient"},
    {"TennisIsNotHeld", "ten/tin/tain", "tennis"},
    {"CorridorIsNotSplit", "cur/curr/cor", "corridor"},
    {"GrammarIsNotSplit", "gram", "grammar"},
    {"GramophoneIsNotSplit", "gram", "gramophone"},
    {"GenocideIsNoKind", "gen/gener", "genocide"},
    {"AmateurishIsNotSplit", "am/ama/amor", "amateurish"},
    {"AdjacentLiesAndIsNotThrown", "ject/jet/jac", "adjacent"},
    {"DismalIsNoEvil", "mal/male", "dismal"},
};

class ShippedRootsMembership : public ::testing::TestWithParam<StruckMember>
{
};

TEST_P(ShippedRootsMembership, TheWordIsNotListedUnderARootItOnlyLooksLike)
{
    const StruckMember &c = GetParam();
    for (const WordRootModel &root : shippedRoots()) {
        if (root.root() != QLatin1String(c.root))
            continue;
        for (const RootWord &word : root.words())
            EXPECT_NE(word.word(), QLatin1String(c.word)) << c.root << ": " << word.morphology().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, ShippedRootsMembership, ::testing::ValuesIn(kStruckMembers), ParamName{});

// Examples of a sense the word's meaning in the roots dictionary does not
// teach: the sense its book line shows first for another meaning of the
// line ("respect" 尊敬 is not "a detail or point", "decline" 使降低 does not
// "inflect for number, gender, case"), or a rare sense ("generation" 一代 is
// not the generation of electricity).
struct StruckExample
{
    const char *name;
    const char *word;
    const char *example;
};

const StruckExample kStruckExamples[] = {
    {"RespectIsNoDetail", "respect", "it differs in that respect"},
    {"DeclineInflectsNoNoun", "decline", "in many languages, speakers decline nouns, pronouns, and adjectives"},
    {"GenerationIsNoElectricity", "generation", "dams were built for the generation of electricity"},
    {"TransgressIsNoSea", "transgress", "The sea transgresses along the West coast of the island"},
    {"AuditIsNoSurvey", "audit", "he made an audit of all the plants on his property"},
    {"InspireIsNoBreath", "inspire", "The patient has trouble inspiring"},
    {"LapseIsNoError", "lapse", "He lapsed his membership"},
    {"SubtractIsNoPrefix", "subtract", "this prefix was subtracted when the word was borrowed from French"},
    {"InfuseIsNoTea", "infuse", "the mint tea is infusing"},
};

// Gives test output the word and the example instead of the raw bytes of the struct.
void PrintTo(const StruckExample &c, std::ostream *os)
{
    *os << c.word << ": " << c.example;
}

class ShippedRootsExamples : public ::testing::TestWithParam<StruckExample>
{
};

// held demands that the word still stands under some root, so a dropped word fails here instead of
// passing without any example being compared.
TEST_P(ShippedRootsExamples, TheWordShowsNoExampleOfAnotherSense)
{
    const StruckExample &c = GetParam();
    int held = 0;
    for (const WordRootModel &root : shippedRoots()) {
        for (const RootWord &word : root.words()) {
            if (word.word() != QLatin1String(c.word))
                continue;
            ++held;
            EXPECT_NE(word.example(), QString::fromUtf8(c.example)) << root.root().toStdString();
        }
    }
    EXPECT_GT(held, 0) << c.word << " is under no root";
}

INSTANTIATE_TEST_SUITE_P(Faults, ShippedRootsExamples, ::testing::ValuesIn(kStruckExamples), ParamName{});

} // namespace
