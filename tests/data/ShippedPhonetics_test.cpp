// Checks the two phonetic lines of every shipped word book as a teacher would:
// the 美 line is American (read from the CMU Pronouncing Dictionary, or absent
// where that has no word), never the British line repeated; the 英 line is one
// form in one notation (no IPA letters mixed in, no ɒ: beside ɔ:, no two
// pronunciations fused into one line); and the forms that were wrong in the
// source are the right ones.
#include "ShippedBookLines.h"

#include "core/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct Phones
{
    QString book;
    QString headWord;
    bool hasUs = false;
    bool hasUk = false;
    QString us;
    QString uk;
};

QList<Phones> readPhones()
{
    QList<Phones> out;
    for (const ShippedLine &line : shippedLines()) {
        Phones p;
        p.book = line.bookId;
        p.headWord = line.headWord;
        p.hasUs = line.content.contains(QStringLiteral("usphone"));
        p.hasUk = line.content.contains(QStringLiteral("ukphone"));
        p.us = line.content.value(QStringLiteral("usphone")).toString();
        p.uk = line.content.value(QStringLiteral("ukphone")).toString();
        out << p;
    }
    return out;
}

std::string where(const Phones &p)
{
    const QString text = p.book + QStringLiteral(" / ") + p.headWord + QStringLiteral(": 美 ") + p.us
        + QStringLiteral(" 英 ") + p.uk;
    return text.toStdString();
}

// What a line of the books' notation may not hold, with the reason.
struct Pattern
{
    const char *regex;
    const char *why;
};

// Marks of another notation or of fused forms, for both lines.
const Pattern bothLines[] = {
    {"[ˈˌːɪʊɡɜɚʧʤ]", "IPA letters outside the notation"},
    {"ɒ:|ɒi", "ɒ: or ɒi (the notation writes ɔ: and ɔi)"},
    {"ɔ(?![:i])", "a short ɔ (the notation writes ɒ)"},
    {"[;.]", "a ; or . (a fused variant list, or . for secondary stress)"},
    {",\\s|,(?=['-])|-$|^-|\\s-|-\\s", "a second, partial or fused form"},
    {"\\(r\\)", "a linking (r)"},
    {"a(?![iu])", "a Latin a outside ai and au"},
};
// What only one accent has.
const Pattern usLine[] = {
    {"ɒ|əu|ɛ", "a British vowel"},
    {"ə:(?![,']?r)", "ə: without its r"},
};
const Pattern ukLine[] = {
    {"(?<![əa])o", "an American o (the notation writes əu)"},
    {"ɑ(?!:)", "an American short ɑ"},
};

using Checks = QList<std::pair<QRegularExpression, QString>>;

Checks compile(std::initializer_list<std::pair<const Pattern *, size_t>> groups)
{
    Checks checks;
    for (const auto &[group, size] : groups) {
        for (size_t i = 0; i < size; ++i)
            checks.append({QRegularExpression(QString::fromUtf8(group[i].regex)), QString::fromUtf8(group[i].why)});
    }
    return checks;
}

QString firstProblem(const QString &phone, const Checks &checks)
{
    for (const auto &[re, why] : checks) {
        if (re.match(phone).hasMatch())
            return why;
    }
    return {};
}

QString usProblem(const QString &phone)
{
    static const Checks checks = compile({{bothLines, std::size(bothLines)}, {usLine, std::size(usLine)}});
    return firstProblem(phone, checks);
}

QString ukProblem(const QString &phone)
{
    static const Checks checks = compile({{bothLines, std::size(bothLines)}, {ukLine, std::size(ukLine)}});
    return firstProblem(phone, checks);
}

class ShippedPhonetics : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!allShippedBooksPresent())
            GTEST_SKIP() << "shipped books not generated yet";
        phones = readPhones();
        ASSERT_FALSE(phones.isEmpty());
    }

    QList<Phones> phones;
};

TEST_F(ShippedPhonetics, TheNotationChecksCatchWhatTheSourceHad)
{
    for (const char *bad : {"ˌɪndɪ'skrɪmɪnətlɪ", "lɒ:", "bɒi", "'kɔndʌkt, -dəkt", "tiə. tɛə", "liv.laiv",
                            "'lib; æd 'lib", ".disə'pɒint", "'senti,mi:tə(r)", "'stalinist", "ba:'kleiz"})
        EXPECT_FALSE(ukProblem(QString::fromUtf8(bad)).isEmpty()) << bad;
    EXPECT_FALSE(ukProblem(QStringLiteral("gou")).isEmpty());
    EXPECT_FALSE(usProblem(QStringLiteral("gəu")).isEmpty());
    EXPECT_FALSE(usProblem(QString::fromUtf8("bə:d")).isEmpty());
    EXPECT_FALSE(usProblem(QString::fromUtf8("'ɛəriə")).isEmpty());
    for (const char *good : {"'kɒŋkə", "lɔ:", "bɔi", "gəu", ",disə'pɔint", "'brɔ:d'brimd", "'ri:(h)ə,bili'teiʃən"})
        EXPECT_TRUE(ukProblem(QString::fromUtf8(good)).isEmpty()) << good;
    for (const char *good :
         {"'kɑ:ŋkər", "lɔ:", "gou", "bə:rd", "'fɑ:ðər", "kəm'pju:tər", "nir", "'bə:,rou", "'eriə", "'kjuriəs"})
        EXPECT_TRUE(usProblem(QString::fromUtf8(good)).isEmpty()) << good;
}

TEST_F(ShippedPhonetics, EveryLineIsInTheNotationOfItsAccent)
{
    int checked = 0;
    for (const Phones &p : std::as_const(phones)) {
        if (p.hasUs) {
            ++checked;
            const QString found = usProblem(p.us);
            EXPECT_TRUE(found.isEmpty()) << where(p) << " (美: " << found.toStdString() << ")";
        }
        if (p.hasUk) {
            ++checked;
            const QString found = ukProblem(p.uk);
            EXPECT_TRUE(found.isEmpty()) << where(p) << " (英: " << found.toStdString() << ")";
        }
    }
    EXPECT_GT(checked, 0);
}

// The 美 line is left out rather than the British one repeated: a present
// line is never empty, and it equals the British line only where the two
// accents say the word alike (no r after a vowel, no vowel of "hot", "go",
// "bath" ...), which is a minority of the entries.
TEST_F(ShippedPhonetics, TheAmericanLineIsNeverTheBritishOneRepeated)
{
    int both = 0;
    int same = 0;
    int usOnly = 0;
    for (const Phones &p : std::as_const(phones)) {
        if (p.hasUs) {
            EXPECT_FALSE(p.us.isEmpty()) << where(p);
        }
        if (p.hasUk) {
            EXPECT_FALSE(p.uk.isEmpty()) << where(p);
        }
        if (p.hasUs && !p.hasUk)
            ++usOnly;
        if (!p.hasUs || !p.hasUk)
            continue;
        ++both;
        if (p.us == p.uk)
            ++same;
    }
    ASSERT_GT(both, 10000);
    EXPECT_LT(same * 2, both) << same << " of " << both << " entries show one transcription for both accents";
}

// Words whose source transcription was wrong, fused or in another notation,
// as every book that has them shows them now (an empty 美 line: none shown).
TEST_F(ShippedPhonetics, TheWordsASourceGotWrongAreRight)
{
    struct Case
    {
        const char *word;
        const char *uk;
        const char *us;
    };
    const Case cases[] = {
        {"rich", "ritʃ", "ritʃ"},
        {"specialist", "'speʃəlist", "'speʃələst"},
        {"scarce", "skɛəs", "skers"},
        {"scarcely", "'skɛəsli", "'skersli"},
        {"scarcity", "'skɛəsiti", "'skersiti"},
        {"fortunately", "'fɔ:tʃənətli", "'fɔ:rtʃənətli"},
        {"smog", "smɒg", "smɑ:g"},
        {"residual", "ri'zidjuəl", "ri'zidʒuəl"},
        {"constitute", "'kɒnstitju:t", "'kɑ:nstə,tu:t"},
        {"certificate", "sə'tifikət", "sər'tifikət"},
        {"mom", "mɒm", "mɑ:m"},
        {"conquer", "'kɒŋkə", "'kɑ:ŋkər"},
        {"law", "lɔ:", "lɔ:"},
        {"boy", "bɔi", "bɔi"},
        {"go", "gəu", "gou"},
        {"tear", "tiə", "tir"},
        {"live", "laiv", "laiv"},
        {"desert", "'dezət", "'dezərt"},
        {"draft", "drɑ:ft", "dræft"},
        {"plant", "plɑ:nt", "plænt"},
        // the noun's -ət where the first meaning is the noun; the r of a
        // compound's first word ("over-all"); one main stress
        {"advocate", "'ædvəkət", "'ædvəkət"},
        {"overall", "'əuvərɔ:l", "'ouvər,ɔ:l"},
        {"eighteen", ",ei'ti:n", "ei'ti:n"},
        {"glance", "glɑ:ns", "glæns"},
    };
    QHash<QString, int> found;
    for (const Phones &p : std::as_const(phones)) {
        for (const Case &c : cases) {
            if (p.headWord != QString::fromUtf8(c.word))
                continue;
            ++found[p.headWord];
            EXPECT_EQ(p.uk, QString::fromUtf8(c.uk)) << where(p);
            EXPECT_EQ(p.us, QString::fromUtf8(c.us)) << where(p);
        }
    }
    for (const Case &c : cases)
        EXPECT_GT(found.value(QString::fromUtf8(c.word)), 0) << c.word << " is in no book";
}

// One main stress in a word: of the two a compound or a number was given
// ('ei'ti:n, 'ʌndər'estə,meit) the last is the main one (,ei'ti:n); a word of
// one syllable has no mark (glɑ:ns, not 'glɑ:ns). Phrases and hyphenated
// compounds keep a main stress in each part ('wel'bilt).
TEST_F(ShippedPhonetics, AWordHasOneMainStressAndAOneSyllableWordNone)
{
    static const QRegularExpression apart(QStringLiteral("[\\s-]"));
    int words = 0;
    for (const Phones &p : std::as_const(phones)) {
        if (p.headWord.contains(apart))
            continue;
        ++words;
        EXPECT_LE(p.uk.count(QLatin1Char('\'')), 1) << where(p);
        EXPECT_LE(p.us.count(QLatin1Char('\'')), 1) << where(p);
    }
    EXPECT_GT(words, 40000);
    const QSet<QString> oneSyllable = {QStringLiteral("glance"), QStringLiteral("flesh"), QStringLiteral("freight"),
                                       QStringLiteral("range"),  QStringLiteral("skill"), QStringLiteral("next"),
                                       QStringLiteral("queen"),  QStringLiteral("health")};
    int seen = 0;
    for (const Phones &p : std::as_const(phones)) {
        if (!oneSyllable.contains(p.headWord))
            continue;
        ++seen;
        EXPECT_FALSE(p.uk.contains(QLatin1Char('\'')) || p.uk.contains(QLatin1Char(','))) << where(p);
    }
    EXPECT_GE(seen, oneSyllable.size());
}

// The career lists show the British line of the books' table, in the same
// notation.
TEST_F(ShippedPhonetics, TheCareerListsUseTheNotation)
{
    const QDir folder(AppPaths::asset(QStringLiteral("careers")));
    const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    int checked = 0;
    for (const QString &name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QJsonArray categories =
            QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("categories")).toArray();
        for (const QJsonValue &category : categories) {
            for (const QJsonValue &word : category.toObject().value(QStringLiteral("words")).toArray()) {
                QString phone = word.toObject().value(QStringLiteral("phonetic")).toString();
                if (phone.isEmpty())
                    continue;
                ++checked;
                phone = phone.mid(1, phone.size() - 2);
                const QString found = ukProblem(phone);
                EXPECT_TRUE(found.isEmpty()) << name.toStdString() << " / "
                                             << word.toObject().value(QStringLiteral("en")).toString().toStdString()
                                             << ": " << phone.toStdString() << " (" << found.toStdString() << ")";
            }
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace
