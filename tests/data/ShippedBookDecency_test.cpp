// Checks every field a learner sees of the shipped word books, the vocabulary
// test bank, the career lists and the slang guides against the reviewed lists
// of the book generator (tools/wordbooks/unfit.py): no slur or obscenity as a
// synonym, a phrase or its Chinese, a related word, an English definition or
// an example sentence, and none of the places where one was found before.
#include "ShippedBookLines.h"

#include "core/AppPaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The text of unfit.py, which holds the reviewed lists.
QString unfitSource()
{
    return readText(QStringLiteral(KORVANE_TOOLS_DIR "/wordbooks/unfit.py"));
}

class ShippedBookDecency : public testing::TestWithParam<Place>
{
};

TEST_P(ShippedBookDecency, AnOrdinaryWordNoLongerShowsIt)
{
    if (!allShippedBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    expectShownNowhere(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ShippedBookDecency,
    testing::Values(
        // Synonyms.
        Place{"spade", Field::Synonym, "nigger"}, Place{"spade", Field::Synonym, "nigga"},
        Place{"spade", Field::Synonym, "coon"}, Place{"spade", Field::Synonym, "jigaboo"},
        Place{"spade", Field::Synonym, "nigra"}, Place{"slit", Field::Synonym, "cunt"},
        Place{"slit", Field::Synonym, "pussy"}, Place{"slit", Field::Synonym, "twat"},
        Place{"snatch", Field::Synonym, "cunt"}, Place{"snatch", Field::Synonym, "slit"},
        Place{"sob", Field::Synonym, "asshole"}, Place{"sob", Field::Synonym, "cocksucker"},
        Place{"prick", Field::Synonym, "mother fucker"}, Place{"prick", Field::Synonym, "dickhead"},
        Place{"loaf", Field::Synonym, "fuck off"}, Place{"loaf", Field::Synonym, "arse around"},
        Place{"queer", Field::Synonym, "faggot"}, Place{"queer", Field::Synonym, "fagot"},
        Place{"queer", Field::Synonym, "pansy"}, Place{"queer", Field::Synonym, "fairy"},
        Place{"breast", Field::Synonym, "tit"}, Place{"breast", Field::Synonym, "titty"},
        Place{"breast", Field::Synonym, "boob"}, Place{"breast", Field::Synonym, "knocker"},
        Place{"seat", Field::Synonym, "arse"}, Place{"dump", Field::Synonym, "shit"},
        Place{"damn", Field::Synonym, "shit"}, Place{"crap", Field::Synonym, "shit"},
        Place{"tell on", Field::Synonym, "shit"}, Place{"click", Field::Synonym, "chink"},
        Place{"Hun", Field::Synonym, "Kraut"}, Place{"Hun", Field::Synonym, "Boche"},
        Place{"prostitute", Field::Synonym, "whore"}, Place{"tart", Field::Synonym, "whore"},
        Place{"gripe", Field::Synonym, "bitch"}, Place{"beef", Field::Synonym, "bitch"},
        Place{"cock", Field::Synonym, "prick"}, Place{"jack", Field::Synonym, "diddly-shit"},
        // Synonyms a learner cannot use, or from a sense the Chinese does not teach.
        Place{"knee", Field::Synonym, "articulatio genus"}, Place{"knee", Field::Synonym, "stifle"},
        // Phrases and their Chinese.
        Place{"son", Field::Phrase, "son of bitch"}, Place{"son", Field::Phrase, "son of a bitch"},
        Place{"son", Field::PhraseChinese, "狗娘养的"}, Place{"feel", Field::Phrase, "feel up"},
        Place{"feel", Field::PhraseChinese, "动手动脚"}, Place{"knee", Field::Phrase, "knee trembler"},
        Place{"knee", Field::PhraseChinese, "性交"}, Place{"jerk", Field::Phrase, "jerk off"},
        Place{"jerk", Field::PhraseChinese, "手淫"}, Place{"jack", Field::Phrase, "jack off"},
        Place{"cock", Field::Phrase, "cock sucking"}, Place{"boon", Field::Phrase, "boon coon"},
        // English definitions.
        Place{"scarf", Field::Definition, "masturbate"}, Place{"feel", Field::Definition, "genital"},
        Place{"cock", Field::Definition, "obscene"}, Place{"boy", Field::Definition, "(ethnic slur)"},
        Place{"tom", Field::Definition, "(ethnic slur)"}, Place{"paddy", Field::Definition, "(ethnic slur)"},
        Place{"frog", Field::Definition, "French descent"}, Place{"rich", Field::Phrase, "rich as a Jew"},
        Place{"uncle", Field::Phrase, "Uncle Tom"},
        // Example sentences.
        Place{"feel", Field::Sentence, "sneak a feel"}));

// The innocent senses that share a spelling stay.
TEST(ShippedBookDecencyKept, InnocentSensesThatShareASpellingStay)
{
    if (!allShippedBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    const struct
    {
        const char *headWord;
        Field field;
        const char *text;
    } kept[] = {{"cock", Field::Definition, "adult male chicken"},
                {"prick", Field::Phrase, "prick up"},
                {"paddy", Field::Phrase, "paddy field"},
                {"spade", Field::Phrase, "spade work"},
                {"son", Field::Synonym, "boy"},
                {"breast", Field::Synonym, "bosom"}};
    for (const auto &k : kept) {
        bool shown = false;
        for (const ShippedLine &entry : shippedLines()) {
            if (entry.headWord == QString::fromUtf8(k.headWord)) {
                for (const QString &text : fieldTexts(entry.content, k.field))
                    shown = shown || text.contains(QString::fromUtf8(k.text));
            }
        }
        EXPECT_TRUE(shown) << k.headWord << " / " << fieldName(k.field) << " / " << k.text;
    }
    bool hun = false;
    for (const ShippedLine &entry : shippedLines()) {
        if (entry.headWord != QStringLiteral("Hun"))
            continue;
        for (const QJsonValue &trans : entry.content.value(QStringLiteral("trans")).toArray()) {
            const QString chinese = trans.toObject().value(QStringLiteral("tranCn")).toString();
            hun = hun || chinese.contains(QStringLiteral("匈奴人"));
            EXPECT_FALSE(chinese.contains(QStringLiteral("德国佬"))) << chinese.toStdString();
        }
    }
    EXPECT_TRUE(hun);
}

// The head words the earlier filter missed are on the reviewed list, and no
// field of any book holds a word of that list.
TEST(ShippedBookDecencyEveryField, NoFieldOfAnyBookHoldsAWordOfTheReviewedList)
{
    if (!allShippedBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    const QSet<QString> unfit = reviewedList(unfitSource(), QStringLiteral("UNFIT"));
    for (const char *word : {"blowjob", "gamahuche", "red-hot poker", "jack off", "shemale", "trannie", "woofter",
                             "moffie", "bulldagger", "fisheater", "scumbag", "skin flick", "mick", "fagot"})
        ASSERT_TRUE(unfit.contains(QString::fromUtf8(word))) << word;
    QSet<QString> notSynonyms = reviewedList(unfitSource(), QStringLiteral("UNFIT_AS_SYNONYM"));
    ASSERT_FALSE(notSynonyms.isEmpty());
    notSynonyms.unite(reviewedList(unfitSource(), QStringLiteral("UNFIT_AS_SLANG")));
    notSynonyms.unite(reviewedList(unfitSource(), QStringLiteral("SHIFTED_AS_SYNONYM")));
    const QRegularExpression listed = wholeWords(unfit);
    // The source's own marks of an offensive sense, in English, and crude
    // Chinese words (性交 but not the 性 交 of 对称性交变应力, "symmetric alternating stress").
    static const QRegularExpression marked(
        QStringLiteral("\\(ethnic slur\\)|offensive (?:term|name|word)|(?:obscene|vulgar|disparaging|derogatory) "
                       "(?:term|word|slang)|masturbat|genital (?:area|organs)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression crude(
        QStringLiteral("狗娘|鸡巴|他妈的|(?<!称)性交(?![变流替错换叉])|手淫|口交|做爱|黄色影片|德国佬|黑鬼"));
    int fields = 0;
    for (const ShippedLine &entry : shippedLines()) {
        const std::string where = entry.bookId.toStdString() + " " + entry.headWord.toStdString();
        EXPECT_FALSE(listed.match(entry.headWord).hasMatch()) << where;
        for (Field field : {Field::Synonym, Field::Phrase, Field::PhraseChinese, Field::Definition, Field::Sentence,
                            Field::Related}) {
            for (const QString &text : fieldTexts(entry.content, field)) {
                ++fields;
                EXPECT_FALSE(listed.match(text).hasMatch())
                    << where << " " << fieldName(field) << ": " << text.toStdString();
                EXPECT_FALSE(marked.match(text).hasMatch())
                    << where << " " << fieldName(field) << ": " << text.toStdString();
                EXPECT_FALSE(crude.match(text).hasMatch())
                    << where << " " << fieldName(field) << ": " << text.toStdString();
                if (field == Field::Synonym) {
                    EXPECT_FALSE(notSynonyms.contains(text.toLower())) << where << " synonym: " << text.toStdString();
                }
            }
        }
    }
    EXPECT_GT(fields, 100000);
}

// The other shipped word lists: the vocabulary test bank, the career lists
// and the slang guides, every text a learner reads of them. A word of the
// list is looked for in their sentences as a whole word; a phrase of the list
// is the whole entry only ("get laid off" is not "get laid").
TEST(ShippedBookDecencyEveryField, NoOtherWordListHoldsAWordOfTheReviewedList)
{
    const QSet<QString> unfit = reviewedList(unfitSource(), QStringLiteral("UNFIT"));
    QSet<QString> single;
    for (const QString &word : unfit) {
        if (!word.contains(u' '))
            single.insert(word);
    }
    const QRegularExpression listed = wholeWords(single);
    int texts = 0;
    const auto check = [&](const QString &where, const QString &text) {
        ++texts;
        EXPECT_FALSE(listed.match(text).hasMatch()) << where.toStdString() << ": " << text.toStdString();
        EXPECT_FALSE(unfit.contains(text.trimmed().toLower())) << where.toStdString() << ": " << text.toStdString();
    };
    const QJsonObject bank = QJsonDocument::fromJson(
                                 readText(AppPaths::asset(QStringLiteral("vocab_test/vocab_test_bank.json"))).toUtf8())
                                 .object();
    for (const QJsonValue &level : bank.value(QStringLiteral("levels")).toArray()) {
        for (const QJsonValue &word : level.toObject().value(QStringLiteral("words")).toArray())
            check(QStringLiteral("vocabulary test"), word.toObject().value(QStringLiteral("w")).toString());
    }
    const QDir careers(AppPaths::asset(QStringLiteral("careers")));
    for (const QString &name : careers.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QJsonObject career = QJsonDocument::fromJson(readText(careers.filePath(name)).toUtf8()).object();
        for (const QJsonValue &category : career.value(QStringLiteral("categories")).toArray()) {
            for (const QJsonValue &word : category.toObject().value(QStringLiteral("words")).toArray()) {
                for (const QString &key : {QStringLiteral("en"), QStringLiteral("example")})
                    check(name, word.toObject().value(key).toString());
            }
        }
    }
    const QDir slang(AppPaths::asset(QStringLiteral("slang_data")));
    for (const QString &name : slang.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        for (const QJsonValue &episode : QJsonDocument::fromJson(readText(slang.filePath(name)).toUtf8()).array()) {
            for (const QJsonValue &item : episode.toObject().value(QStringLiteral("slang_and_phrases")).toArray()) {
                for (const QString &key : {QStringLiteral("phrase"), QStringLiteral("context")})
                    check(name, item.toObject().value(key).toString());
            }
        }
    }
    EXPECT_GT(texts, 1000);
}

} // namespace
