// The related words and the synonyms of the shipped word books as a teacher
// reads them. A related word is a relative of the head word glossed as
// itself: not a word spelled like a derivative of another sense ("butter" 奶油
// of "butt", "letter" 信 of "let"), not an agent noun or a noun of quality
// glossed with its stem's own meaning or an adverb's ("murmurer" 低语,
// "extraordinariness" 格外), not a plural glossed as a term of a field
// ("temporaries" 临时变量, "alphas" 透明（度）); its gloss keeps no label of a
// word class or a register and it stands under a word class. A synonym is
// another word of the sense the line teaches: not the head word in another
// spelling ("dispatch" of "despatch"), not a sense of a game ("base hit" of
// "safety"), not a word of another class ("part" as an adverb) nor one of
// its rare senses ("subdivision" of "branch", "constitute" of "appoint").
#include "ShippedBookLines.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

namespace {

class ShippedBookRelatedWords : public testing::TestWithParam<Place>
{
};

TEST_P(ShippedBookRelatedWords, TheWordNoLongerShowsIt)
{
    if (!allShippedBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    expectShownNowhere(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ShippedBookRelatedWords,
    testing::Values(
        // Words spelled like a derivative of another sense, or no derivative.
        Place{"butt", Field::Related, "butter"}, Place{"let", Field::Related, "letter"},
        Place{"inaugurate", Field::Related, "augury"}, Place{"engrave", Field::Related, "gravure"},
        Place{"hypothesis", Field::Related, "hypothecate"},
        // Glosses of the stem's own meaning, of another class or of another word.
        Place{"murmur", Field::Related, "murmurer 低语"}, Place{"brag", Field::Related, "bragger 吹牛"},
        Place{"extraordinary", Field::Related, "extraordinariness 格外"},
        Place{"subordinate", Field::Related, "subordinateness"}, Place{"temporary", Field::Related, "临时变量"},
        Place{"alpha", Field::Related, "透明（度）"}, Place{"col", Field::Related, "报表列数"},
        Place{"super", Field::Related, "雪茄"}, Place{"primary", Field::Related, "比较原色"},
        Place{"red", Field::Related, "安眠药"},
        // Labels and pointers in place of a meaning.
        Place{"witty", Field::Related, "<褒>"}, Place{"system", Field::Related, "systemise"},
        Place{"anthology", Field::Related, "vi."},
        // Synonyms.
        Place{"despatch", Field::Synonym, "dispatch"}, Place{"safety", Field::Synonym, "base hit"},
        Place{"partially", Field::Synonym, "part"}, Place{"employment", Field::Synonym, "employ"},
        Place{"branch", Field::Synonym, "subdivision"}, Place{"appoint", Field::Synonym, "constitute"},
        Place{"art", Field::Synonym, "prowess"}, Place{"tire", Field::Synonym, "tyre"}));

// Across every book: each related word stands under a word class, and its
// gloss is Chinese without a word-class label ("link-v. 忘记", "vi. 再分"), a
// register or language label ("<褒>", "[俚]", "〈罕〉", "[德语]", "[英国英语]")
// or a pointer to another spelling ("= systemize").
TEST(ShippedBookRelatedWordsEverywhere, EachStandsUnderAClassWithAChineseGlossWithoutLabels)
{
    if (!allShippedBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    static const QRegularExpression label(
        QStringLiteral("(?:^|[，,；;]\\s*)(?:link-v|vt|vi|v|n|adj|adv|na)\\.|<[^<>]{1,6}>|〈[^〈〉]{1,4}〉"
                       "|\\[[^\\[\\]]{0,6}(?:语|英|美|俚|口|废|罕)[^\\[\\]]{0,4}\\]|[=＝]\\s*[A-Za-z]"));
    static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    int rels = 0;
    for (const ShippedLine &line : shippedLines()) {
        for (const QJsonValue &group :
             line.content.value(QStringLiteral("relWord")).toObject().value(QStringLiteral("rels")).toArray()) {
            const QString pos = group.toObject().value(QStringLiteral("pos")).toString();
            for (const QJsonValue &word : group.toObject().value(QStringLiteral("words")).toArray()) {
                ++rels;
                const QString hwd = word.toObject().value(QStringLiteral("hwd")).toString();
                const QString tran = word.toObject().value(QStringLiteral("tran")).toString();
                const std::string where = line.bookId.toStdString() + " / " + line.headWord.toStdString() + ": "
                    + hwd.toStdString() + " " + tran.toStdString();
                EXPECT_FALSE(pos.isEmpty()) << where;
                EXPECT_FALSE(label.match(tran).hasMatch()) << where;
                EXPECT_TRUE(han.match(tran).hasMatch()) << where;
            }
        }
    }
    EXPECT_GT(rels, 50000);
}

} // namespace
