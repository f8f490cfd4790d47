/*
 * Checks CareerSearch::search over a small set of career vocabularies, covering English and
 * Chinese queries, blanks, case and hit order. Also checks iconName's fallback for unknown keys.
 * careers() builds the search input, including a career with no categories.
 */
#include "providers/careervocab/CareerSearch.h"
#include "support/ParamName.h"

#include <gtest/gtest.h>

namespace {

// Builds a word with its English text, its Chinese meaning, a fixed phonetic and no value in the
// last field.
CareerWord word(const char *en, const char16_t *cn)
{
    return {QString::fromLatin1(en), QString::fromUtf16(cn), QStringLiteral("/x/"), std::nullopt};
}

QList<CareerVocab> careers()
{
    // "Doctor", "docket" and "DOCUMENT" all contain "doc" in different cases, across two careers.
    return {
        {QStringLiteral("医生"),
         QStringLiteral("medical_services"),
         {{QStringLiteral("科室"), {word("Doctor", u"医生"), word("ward", u"病房")}},
          {QStringLiteral("检查"), {word("blood test", u"验血"), word("docket", u"摘要")}}}},
        {QStringLiteral("空"), QString(), {}},
        {QStringLiteral("律师"),
         QStringLiteral("gavel"),
         {{QStringLiteral("合同"), {word("DOCUMENT", u"文件"), word("clause", u"条款")}}}},
    };
}

struct SearchCase
{
    const char *name;
    const char16_t *query;
    QStringList expected; // "career/category/en" per hit, in order
};

void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << c.name;
}

class CareerSearchTest : public ::testing::TestWithParam<SearchCase>
{
};

TEST_P(CareerSearchTest, FindsTheExpectedWordsInOrder)
{
    QStringList hits;
    for (const CareerSearchResult &r : CareerSearch::search(careers(), QString::fromUtf16(GetParam().query)))
        hits.append(r.career + u'/' + r.category + u'/' + r.word.en);
    EXPECT_EQ(hits, GetParam().expected);
}

// The query is trimmed and matched without case as a substring of the English word or of the
// Chinese meaning, and a blank inside it is kept, as "d t" in "blood test" shows. Hits follow
// career, category and word order. A query that is empty after trimming finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Queries, CareerSearchTest,
    ::testing::Values(SearchCase{"blanksAndCaseAcrossCareers",
                                 u"  DOC ",
                                 {QStringLiteral("医生/科室/Doctor"), QStringLiteral("医生/检查/docket"),
                                  QStringLiteral("律师/合同/DOCUMENT")}},
                      SearchCase{"chineseMatchesTheMeaning", u"病房", {QStringLiteral("医生/科室/ward")}},
                      SearchCase{"chineseInsideAMeaning", u"条", {QStringLiteral("律师/合同/clause")}},
                      SearchCase{"phraseWithBlank", u"d t", {QStringLiteral("医生/检查/blood test")}},
                      SearchCase{"noHit", u"zebra", {}}, SearchCase{"blanksOnly", u"   ", {}},
                      SearchCase{"empty", u"", {}}),
    ParamName());

TEST(CareerSearchIconTest, KnownKeysShowThemselvesOthersWork)
{
    for (const char *key :
         {"medical_services", "gavel", "code", "restaurant", "school", "account_balance", "local_police",
          "architecture", "campaign", "sports_esports", "healing", "palette", "storefront", "newspaper", "flight"})
        EXPECT_EQ(CareerSearch::iconName(QLatin1String(key)), QLatin1String(key));
    // An empty or unknown key falls back to "work".
    EXPECT_EQ(CareerSearch::iconName(QString()), QStringLiteral("work"));
    EXPECT_EQ(CareerSearch::iconName(QStringLiteral("hiking")), QStringLiteral("work"));
}

} // namespace
