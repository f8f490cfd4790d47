/*
 * Checks the phonics tables that phonicsLetters() and phonicsCombinations() return: their sizes,
 * their order, their IPA and example shape, and which text each item speaks. The letter items are
 * grouped by capital so the alphabet order and the number of sounds per letter can be checked. The
 * combination items are compared with a fixed teaching order. The last test checks that every
 * example word appears as a head word in the books that ShippedBooks catalogues.
 */
#include "models/Phonics.h"

#include "core/AppPaths.h"
#include "data/NdjsonWordParser.h"
#include "data/ShippedBooks.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Takes each item's letters field in order, so a whole table can be compared with one expected
// list.
QStringList lettersOf(const QList<PhonicsItem> &items)
{
    QStringList letters;
    for (const PhonicsItem &item : items)
        letters.append(item.letters);
    return letters;
}

} // namespace

// A capital is appended to order only when it differs from the previous item's capital. All items
// for a letter must therefore sit next to each other, or the joined order would not equal A–Z.
TEST(Phonics, LettersGiveOneItemPerSoundInAlphabetOrder)
{
    const QList<PhonicsItem> &items = phonicsLetters();
    ASSERT_EQ(items.size(), 36);
    EXPECT_EQ(items.first().letters, QStringLiteral("A a"));
    EXPECT_EQ(items.last().letters, QStringLiteral("Z z"));
    QHash<QString, QStringList> sounds;
    QStringList order;
    for (const PhonicsItem &item : items) {
        const QString capital = item.letters.left(1);
        if (order.isEmpty() || order.last() != capital)
            order.append(capital);
        sounds[capital].append(item.ipa);
        EXPECT_EQ(item.letters, capital + QLatin1Char(' ') + capital.toLower());
        EXPECT_EQ(item.speakText, capital.toLower());
    }
    EXPECT_EQ(order.join(QString()), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // Letters with more than one sound, and their IPA in table order. The other 17 letters must
    // have exactly one sound. That gives 8×2 + 3 + 17 = 36 items.
    const QHash<QString, QStringList> several{
        {"A", {"/æ/", "/eɪ/"}}, {"C", {"/k/", "/s/"}},   {"E", {"/e/", "/iː/"}},
        {"G", {"/g/", "/dʒ/"}}, {"I", {"/ɪ/", "/aɪ/"}},  {"O", {"/ɒ/", "/əʊ/"}},
        {"S", {"/s/", "/z/"}},  {"U", {"/ʌ/", "/juː/"}}, {"Y", {"/j/", "/aɪ/", "/ɪ/"}},
    };
    for (auto it = sounds.constBegin(); it != sounds.constEnd(); ++it) {
        if (several.contains(it.key()))
            EXPECT_EQ(it.value(), several[it.key()]) << it.key().toStdString();
        else
            EXPECT_EQ(it.value().size(), 1) << it.key().toStdString();
    }
    const PhonicsItem &first = items.first();
    EXPECT_EQ(first.ipa, QStringLiteral("/æ/"));
    EXPECT_EQ(first.tip, QStringLiteral("嘴巴张大，舌尖抵下齿，短促有力"));
    EXPECT_EQ(first.examples, (QStringList{"apple", "ant", "cat", "hat", "map"}));
}

TEST(Phonics, CombinationsInTeachingOrderWithTheirSpokenWords)
{
    const QStringList order =
        QStringLiteral("ai ay ea ea ee ie ie oa oe ue ue ui oo oo ou ou ou ow ow oi oy ar er ir or or ur ch "
                       "ch sh th th ph wh wh ck ng nk gh gh kn wr mb tch dge qu bl br cl cr dr fl fr gl gr pl "
                       "pr sc sk sl sm sn sp st sw tr tw tion sion ture sure ing all ight old")
            .split(QLatin1Char(' '));
    // Duplicates such as "ea" or "ou" appear once for each sound they carry, which is how the 75
    // entries arise.
    const QList<PhonicsItem> &items = phonicsCombinations();
    ASSERT_EQ(items.size(), 75);
    EXPECT_EQ(lettersOf(items), order);

    // (letters, ipa) → spoken word, for the items that speak a word holding them.
    const QHash<QString, QString> exceptions{
        {"gh —", "right"},          {"gh /f/", "laugh"},       {"tion /ʃən/", "station"}, {"sion /ʒən/", "television"},
        {"ture /tʃər/", "picture"}, {"sure /ʒər/", "measure"}, {"ing /ɪŋ/", "sing"},      {"all /ɔːl/", "ball"},
        {"ight /aɪt/", "right"},    {"old /əʊld/", "old"},
    };
    // Counting the matches proves that all ten exceptions exist in the table, not just that the
    // matched ones speak the right word.
    int matched = 0;
    for (const PhonicsItem &item : items) {
        const QString key = item.letters + QLatin1Char(' ') + item.ipa;
        if (exceptions.contains(key)) {
            EXPECT_EQ(item.speakText, exceptions[key]) << key.toStdString();
            ++matched;
        } else {
            EXPECT_EQ(item.speakText, item.letters) << key.toStdString();
        }
    }
    EXPECT_EQ(matched, 10);
}

TEST(Phonics, EveryItemHasFiveExamplesThatShowItsSpellingExceptSilentWh)
{
    QList<PhonicsItem> all = phonicsLetters();
    all.append(phonicsCombinations());
    int fourExamples = 0;
    for (const PhonicsItem &item : all) {
        const QString key = item.letters + QLatin1Char(' ') + item.ipa;
        EXPECT_FALSE(item.tip.isEmpty()) << key.toStdString();
        // The IPA is either the em dash used for a silent spelling or a slash-delimited
        // transcription.
        EXPECT_TRUE(item.ipa == u"—" || (item.ipa.startsWith(QLatin1Char('/')) && item.ipa.endsWith(QLatin1Char('/'))))
            << key.toStdString();
        // The silent-h "wh" item is the only one allowed four examples, and fourExamples confirms
        // that it occurs exactly once.
        if (key == u"wh /h/") {
            EXPECT_EQ(item.examples, (QStringList{"who", "whom", "whose", "whole"}));
            ++fourExamples;
        } else {
            EXPECT_EQ(item.examples.size(), 5) << key.toStdString();
        }
        // The spelling is the last space-separated part of letters. "A a" gives "a", and "tch"
        // gives "tch". Every example word must contain it.
        const QString spelling = item.letters.section(QLatin1Char(' '), -1);
        for (const QString &word : item.examples)
            EXPECT_TRUE(word.contains(spelling)) << word.toStdString() << " for " << key.toStdString();
    }
    EXPECT_EQ(fourExamples, 1);
    // Index 38 is the first "gh", the silent one, whose IPA is the dash.
    EXPECT_EQ(phonicsCombinations()[38].ipa, QStringLiteral("—"));
}

// Gathers the head words of every catalogued book, parsed from its NDJSON asset. If any asset file
// cannot be opened, the whole test is skipped instead of failed.
TEST(Phonics, EveryExampleIsAHeadWordOfTheShippedBooks)
{
    QSet<QString> heads;
    for (const BookInfo &book : ShippedBooks::catalogue()) {
        QFile file(AppPaths::asset(book.shippedPath));
        if (!file.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "shipped book missing: " << book.shippedPath.toStdString();
        for (const ParsedWordEntry &entry : NdjsonWordParser::parse(file.readAll()))
            heads.insert(entry.headWord);
    }
    QList<PhonicsItem> all = phonicsLetters();
    all.append(phonicsCombinations());
    for (const PhonicsItem &item : all) {
        for (const QString &word : item.examples)
            EXPECT_TRUE(heads.contains(word)) << word.toStdString() << " (" << item.letters.toStdString() << ")";
    }
}
