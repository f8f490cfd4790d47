/*
 * Checks how CareerVocab::fromJson reads a career record: its nested categories and words, null
 * values treated as absent keys, the word count across categories, and that a value of the wrong
 * type at any level rejects the whole record.
 */
#include "models/CareerVocab.h"
#include "models/StudyPlan.h"
#include "support/ParamName.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QJsonObject object(const char *text)
{
    // Malformed text makes QJsonDocument a null document, and object() on it gives an empty
    // object.
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(CareerVocabTest, ReadsEveryLevelAndCountsWords)
{
    const CareerVocab vocab = CareerVocab::fromJson(object(R"({"career": "医生", "career_en": "Doctor",
        "icon": "medical_services", "desc": "d", "categories": [
        {"name": "症状", "name_en": "Symptoms", "words": [
            {"en": "fever", "cn": "n. 发烧", "phonetic": "/'fi:və/", "example": "a high fever"},
            {"en": "cough", "cn": "n. 咳嗽", "phonetic": "/kɒf/"}]},
        {"name": "科室", "words": [{"en": "ward", "cn": "n. 病房", "phonetic": "/wɔ:d/"}]}]})"));
    EXPECT_EQ(vocab.career, QStringLiteral("医生"));
    EXPECT_EQ(vocab.icon, QStringLiteral("medical_services"));
    ASSERT_EQ(vocab.categories.size(), 2);
    EXPECT_EQ(vocab.categories[0].name, QStringLiteral("症状"));
    // Example is optional: a present key gives its text and a missing key gives nullopt.
    EXPECT_EQ(vocab.categories[0].words[0].example, std::optional<QString>(QStringLiteral("a high fever")));
    EXPECT_EQ(vocab.categories[0].words[1].example, std::nullopt);
    // totalWords adds up every category's words: 2 + 1 = 3.
    EXPECT_EQ(vocab.totalWords(), 3);
}

TEST(CareerVocabTest, NullCountsAsAbsent)
{
    // Nulls read as absent: strings become empty, example becomes nullopt, and a null word list
    // becomes an empty list.
    const CareerVocab vocab = CareerVocab::fromJson(object(R"({"career": null, "icon": null, "categories": [
        {"name": null, "words": [{"en": "x", "cn": null, "phonetic": null, "example": null}]},
        {"name": "empty", "words": null}]})"));
    EXPECT_TRUE(vocab.career.isEmpty());
    EXPECT_TRUE(vocab.icon.isEmpty());
    ASSERT_EQ(vocab.categories.size(), 2);
    EXPECT_EQ(vocab.categories[0].words[0], (CareerWord{QStringLiteral("x"), {}, {}, std::nullopt}));
    EXPECT_TRUE(vocab.categories[1].words.isEmpty());
    EXPECT_EQ(vocab.totalWords(), 1);
}

TEST(CareerVocabTest, NoCategoriesIsACareerWithoutWords)
{
    const CareerVocab vocab = CareerVocab::fromJson(object(R"({"career": "空"})"));
    EXPECT_TRUE(vocab.categories.isEmpty());
    EXPECT_EQ(vocab.totalWords(), 0);
}

struct BadCase
{
    const char *name;
    const char *json;
};

// Lets gtest print the case name, rather than raw bytes, when a parameter is shown.
void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << c.name;
}

class CareerVocabBadTest : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(CareerVocabBadTest, AValueOfAnotherTypeFailsTheWholeCareer)
{
    // Any single wrongly typed field, from the top level down to one word's example, throws
    // JsonRecordError instead of returning a partial record.
    EXPECT_THROW(CareerVocab::fromJson(object(GetParam().json)), JsonRecordError);
}

INSTANTIATE_TEST_SUITE_P(
    Types, CareerVocabBadTest,
    ::testing::Values(BadCase{"careerNumber", R"({"career": 3})"},
                      BadCase{"careerEnNumber", R"({"career": "a", "career_en": 1})"},
                      BadCase{"iconArray", R"({"icon": []})"}, BadCase{"descBool", R"({"desc": true})"},
                      BadCase{"categoriesObject", R"({"categories": {}})"},
                      BadCase{"categoryText", R"({"categories": ["x"]})"},
                      BadCase{"categoryNameNumber", R"({"categories": [{"name": 1}]})"},
                      BadCase{"wordsText", R"({"categories": [{"words": "x"}]})"},
                      BadCase{"wordNotObject", R"({"categories": [{"words": [1]}]})"},
                      BadCase{"enNumber", R"({"categories": [{"words": [{"en": 1}]}]})"},
                      BadCase{"exampleNumber", R"({"categories": [{"words": [{"en": "a", "example": 2}]}]})"}),
    ParamName());

} // namespace
