/*
 * Checks levenshteinDistance, which ignores case, gives the same count in both orders and counts
 * UTF-16 units. Also checks findSpellingCandidates, which returns at most three words from a list:
 * nearest first, in list order among ties, never the input itself, only words within two letters
 * of its length, and spelled as the list spells them.
 */
#include "support/ParamName.h"
#include "utils/EditDistance.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct DistanceCase
{
    const char *name;
    const char *a;
    const char *b;
    int distance;
};

// gtest prints a failing case through this, showing both strings.
std::ostream &operator<<(std::ostream &out, const DistanceCase &c)
{
    return out << '"' << c.a << "\" / \"" << c.b << '"';
}

class LevenshteinTest : public ::testing::TestWithParam<DistanceCase>
{
};

TEST_P(LevenshteinTest, GivesTheEditDistanceBothWays)
{
    const DistanceCase &c = GetParam();
    const QString a = QString::fromUtf8(c.a);
    const QString b = QString::fromUtf8(c.b);
    EXPECT_EQ(levenshteinDistance(a, b), c.distance);
    EXPECT_EQ(levenshteinDistance(b, a), c.distance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevenshteinTest,
    ::testing::Values(DistanceCase{"KittenSitting", "kitten", "sitting", 3}, DistanceCase{"FromEmpty", "", "abc", 3},
                      DistanceCase{"BothEmpty", "", "", 0}, DistanceCase{"CaseOnly", "Apple", "aPPLE", 0},
                      DistanceCase{"CaseIgnoredInEdits", "Kitten", "SITTING", 3},
                      DistanceCase{"OneInsertion", "aple", "apple", 1},
                      DistanceCase{"OneSubstitution", "aple", "able", 1},
                      DistanceCase{"DropAndAppend", "flaw", "lawn", 2}, DistanceCase{"Reversed", "abc", "cba", 2},
                      DistanceCase{"TwoSubstitutions", "book", "back", 2}, DistanceCase{"Chinese", "苹果", "苹果树", 1},
                      DistanceCase{"SingleLetters", "a", "b", 1}),
    ParamName());

TEST(LevenshteinTest, CountsUtf16Units)
{
    // One character outside the basic plane is two units.
    EXPECT_EQ(levenshteinDistance(QStringLiteral("a"), QString::fromUtf8("a\xF0\x9F\x98\x80")), 2);
}

TEST(SpellingCandidatesTest, NearestFirstAndStableAmongEqualDistances)
{
    // ample, apple and maple tie at 1 and fill the three places in list order, so the two words at
    // distance 2 are left out.
    const QStringList words{QStringLiteral("ample"), QStringLiteral("Apples"), QStringLiteral("apply"),
                            QStringLiteral("apple"), QStringLiteral("maple")};
    // Distances to "aple": ample 1, Apples 2, apply 2, apple 1, maple 1.
    EXPECT_EQ(findSpellingCandidates(QStringLiteral("aple"), words),
              (QStringList{QStringLiteral("ample"), QStringLiteral("apple"), QStringLiteral("maple")}));
}

TEST(SpellingCandidatesTest, NeverTheInputNorFarWordsAndAtMostThree)
{
    const QStringList words{QStringLiteral("HOUSE"), QStringLiteral("house"),      QStringLiteral("horse"),
                            QStringLiteral("hose"),  QStringLiteral("houses"),     QStringLiteral("mouse"),
                            QStringLiteral("louse"), QStringLiteral("ho"),         QStringLiteral("househ"),
                            QStringLiteral("hou"),   QStringLiteral("housekeeper")};
    // HOUSE and house equal the input when case is ignored and are dropped; mouse, louse and
    // househ are also 1 away but come after the first three in list order.
    const QStringList found = findSpellingCandidates(QStringLiteral("House"), words);
    EXPECT_EQ(found, (QStringList{QStringLiteral("horse"), QStringLiteral("hose"), QStringLiteral("houses")}));
}

TEST(SpellingCandidatesTest, ComparesOnlyWordsWithinTwoLettersOfTheInput)
{
    // "abcde" is three letters longer: outside the window, never compared.
    EXPECT_TRUE(findSpellingCandidates(QStringLiteral("ab"), {QStringLiteral("abcde")}).isEmpty());
    // Two letters longer is still inside the window, and a distance of 2 still makes a candidate.
    EXPECT_EQ(findSpellingCandidates(QStringLiteral("ab"), {QStringLiteral("abcd")}),
              QStringList{QStringLiteral("abcd")});
    // An empty list gives an empty result.
    EXPECT_TRUE(findSpellingCandidates(QStringLiteral("abc"), {}).isEmpty());
}

TEST(SpellingCandidatesTest, KeepsTheSpellingOfTheWordList)
{
    // londen is 1 away from London when case is ignored, and the list's capital letter is kept.
    EXPECT_EQ(findSpellingCandidates(QStringLiteral("londen"), {QStringLiteral("London")}),
              QStringList{QStringLiteral("London")});
}

} // namespace
