/*
 * Checks SlangLikeScan's in-process LIKE matcher in two ways: against a fixed table of cases, and
 * against SQLite's own LIKE on random inputs. It also checks which texts canScan refuses. The
 * table drives a parameterized suite. The random test builds short texts and percent-wrapped
 * patterns, asks an in-memory SQLite connection for the expected answer, and compares it with
 * likeMatches on the same text after only ASCII capitals are lowered.
 */
#include "services/SlangLikeScan.h"

#include "data/Database.h"
#include "support/ParamName.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

struct LikeCase
{
    const char *name;
    const char *text;
    const char *pattern;
    bool matches;
};

// Texts are Latin-lowered and patterns lower-case, as the scan keeps and asks them.
const LikeCase likeCases[] = {
    {"Inside", "break a leg", "%a l%", true},
    {"Missing", "break a leg", "%al%", false},
    {"WholeText", "leg", "leg", true},
    {"Anchored", "a leg", "leg", false},
    {"OneCharacter", "spill", "%s_ill%", true},
    {"UnderscoreNeedsACharacter", "spll", "%sp_ll%", false},
    {"PercentSpansAnything", "50 people", "%5%e%", true},
    {"PercentMatchesNothing", "", "%%", true},
    {"UnderscoreOnEmpty", "", "%_%", false},
    {"ChineseCharacter", "好运", "%运%", true},
    {"EmojiIsOneCharacter", "a😀b", "%a_b%", true},
    {"EmojiIsNotTwo", "a😀b", "%a__b%", false},
    {"BacktracksAfterAFalseStart", "aab", "%ab%", true},
    {"AccentIsNotFolded", "café", "%cafe%", false},
};

class SlangLikeMatchTest : public ::testing::TestWithParam<LikeCase>
{
};

// Lowers only A–Z by adding 32 to the UTF-16 unit, so 'B' (66) becomes 'b' (98) while 'é', CJK and
// surrogate units pass unchanged. This mirrors SQLite's default LIKE, which folds case for ASCII
// letters alone.
QString lowerLatin(QString text)
{
    for (QChar &unit : text) {
        if (unit >= u'A' && unit <= u'Z')
            unit = QChar(unit.unicode() + 32);
    }
    return text;
}

} // namespace

TEST_P(SlangLikeMatchTest, AgreesWithTheTable)
{
    const LikeCase &c = GetParam();
    EXPECT_EQ(SlangLikeScan::likeMatches(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.matches);
}
INSTANTIATE_TEST_SUITE_P(Patterns, SlangLikeMatchTest, ::testing::ValuesIn(likeCases), ParamName());

TEST(SlangLikeScanTest, MatchesWhatSqliteLikeMatchesOnRandomText)
{
    // Short texts and patterns over a few characters, so wildcards,
    // letter case, CJK and characters outside the basic plane meet often.
    const QStringList alphabet = {QStringLiteral("a"),  QStringLiteral("B"), QStringLiteral("b"), QStringLiteral(" "),
                                  QStringLiteral("好"), QStringLiteral("😀"), QStringLiteral("é")};
    const QStringList wild = alphabet + QStringList{QStringLiteral("%"), QStringLiteral("_")};
    QRandomGenerator random(42);
    auto pick = [&random](const QStringList &from, int maxLength) {
        QString text;
        // bounded(maxLength + 1) yields 0 to maxLength inclusive, so empty texts and empty queries
        // are both drawn.
        const int length = int(random.bounded(maxLength + 1));
        for (int i = 0; i < length; ++i)
            text += from.at(int(random.bounded(qsizetype(from.size()))));
        return text;
    };
    SqlConnection db(QStringLiteral(":memory:"));
    int matches = 0;
    for (int i = 0; i < 4000; ++i) {
        const QString text = pick(alphabet, 6);
        const QString query = pick(wild, 3);
        // An empty query is skipped, so every pattern carries at least one picked piece between
        // its two percent signs.
        if (query.isEmpty())
            continue;
        // Lowering the query while passing the text through lowerLatin puts both sides in the form
        // the scan expects, which the fixed table also follows.
        const QString lowered = query.toLower();
        const QString pattern = QLatin1Char('%') + lowered + QLatin1Char('%');
        // The SELECT yields 1 for a match and 0 otherwise, so comparing with 1 turns it into a
        // bool.
        const bool sqlite = db.scalar(QStringLiteral("SELECT ? LIKE ?"), {text, pattern}).toInt() == 1;
        matches += sqlite ? 1 : 0;
        ASSERT_EQ(SlangLikeScan::likeMatches(lowerLatin(text), pattern), sqlite)
            << qPrintable(text) << " / " << qPrintable(query);
    }
    // With the fixed seed 42 the sample is the same on every run, so this count is deterministic.
    EXPECT_GT(matches, 200) << "the sample should hold many matches, not only misses";
}

TEST(SlangLikeScanTest, RefusesTextSqliteWouldSeeOtherwise)
{
    EXPECT_TRUE(SlangLikeScan::canScan(QStringLiteral("a😀b")));
    // An embedded NUL is refused, and so are lone surrogates: a high one alone, or a low one that
    // comes first. A correctly paired emoji is accepted.
    EXPECT_FALSE(SlangLikeScan::canScan(QString(QChar(u'a')) + QChar(u'\0') + QChar(u'b')));
    EXPECT_FALSE(SlangLikeScan::canScan(QString(QChar(0xD83D))));
    EXPECT_FALSE(SlangLikeScan::canScan(QString(QChar(0xDE00)) + QChar(u'a')));
}
