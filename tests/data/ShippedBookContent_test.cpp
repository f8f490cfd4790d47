// Checks what the shipped word books teach against the reviewed tables of the
// book generator (tools/wordbooks): no book holds a slur or an obscenity, the
// slang book none that the source itself marks derogatory, crude or taboo, no
// book a misspelling the corrections table puts right, and no text a
// Cyrillic letter (a garbled character, or one standing in for an IPA one).
#include "core/AppPaths.h"
#include "data/ShippedBooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QString toolsFile(const QString &name)
{
    return QStringLiteral(KORVANE_TOOLS_DIR "/wordbooks/") + name;
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The words of one of the lists of unfit.py: `NAME = frozenset("""` then one
// word a line up to the closing quotes.
QSet<QString> reviewedList(const QString &source, const QString &name)
{
    QSet<QString> words;
    const QString opening = name + QStringLiteral(" = frozenset(\"\"\"");
    const qsizetype start = source.indexOf(opening);
    if (start < 0)
        return words;
    const qsizetype from = start + opening.size();
    const qsizetype end = source.indexOf(QStringLiteral("\"\"\""), from);
    for (const QString &line : source.mid(from, end - from).split(u'\n')) {
        if (!line.trimmed().isEmpty())
            words.insert(line.trimmed());
    }
    return words;
}

struct BookLine
{
    QString headWord;
    QJsonObject content;
    QString text;
};

QList<BookLine> readBook(const BookInfo &book)
{
    QList<BookLine> lines;
    QFile file(AppPaths::asset(book.shippedPath));
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        if (raw.trimmed().isEmpty())
            continue;
        const QJsonObject entry = QJsonDocument::fromJson(raw).object();
        BookLine line;
        line.headWord = entry.value(QStringLiteral("headWord")).toString();
        line.content = entry.value(QStringLiteral("content"))
                           .toObject()
                           .value(QStringLiteral("word"))
                           .toObject()
                           .value(QStringLiteral("content"))
                           .toObject();
        line.text = QString::fromUtf8(raw);
        lines << line;
    }
    return lines;
}

bool allBooksPresent()
{
    for (const BookInfo &book : ShippedBooks::catalogue()) {
        if (!QFileInfo(AppPaths::asset(book.shippedPath)).isFile())
            return false;
    }
    return true;
}

const QString slangBook = QStringLiteral("all_slang");

TEST(ShippedBookContent, NoBookTeachesASlurOrAnObscenity)
{
    if (!allBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    const QString source = readText(toolsFile(QStringLiteral("unfit.py")));
    const QSet<QString> unfit = reviewedList(source, QStringLiteral("UNFIT"));
    const QSet<QString> unfitAsSlang = reviewedList(source, QStringLiteral("UNFIT_AS_SLANG"));
    // The reviewed list holds at least the words found in the slang book.
    for (const char *word : {"boon coon", "burrhead", "gook", "groid", "jungle bunny", "injun", "jap", "high yellow",
                             "maricon", "faggotry", "bulldyke", "cunt"})
        ASSERT_TRUE(unfit.contains(QString::fromUtf8(word))) << word;
    ASSERT_FALSE(unfitAsSlang.isEmpty());

    // The source's own usage labels: [贬], <粗>, [俚语、粗俗语], <忌>, （俚蔑）...
    static const QRegularExpression label(QStringLiteral("[\\[<〈（(【]\\s*([^\\]>〉）)】]{1,12}?)\\s*[\\]>〉）)】]"));
    static const QRegularExpression unfitMark(QStringLiteral("贬|蔑|粗|鄙|忌|侮辱|下流|猥"));
    const auto hasUnfitLabel = [](const QString &text) {
        auto it = label.globalMatch(text);
        while (it.hasNext()) {
            if (unfitMark.match(it.next().captured(1)).hasMatch())
                return true;
        }
        return false;
    };
    static const QRegularExpression unfitGloss(
        QStringLiteral("\\(ethnic slur\\)|offensive (?:term|name|word|slang)|\\(offensive|disparaging term|"
                       "derogatory term|obscene|vulgar"),
        QRegularExpression::CaseInsensitiveOption);
    for (const BookInfo &book : ShippedBooks::catalogue()) {
        SCOPED_TRACE(book.id.toStdString());
        for (const BookLine &line : readBook(book)) {
            const QString word = line.headWord.toLower();
            EXPECT_FALSE(unfit.contains(word)) << line.headWord.toStdString();
            if (book.id != slangBook)
                continue;
            EXPECT_FALSE(unfitAsSlang.contains(word)) << line.headWord.toStdString();
            for (const QJsonValue &trans : line.content.value(QStringLiteral("trans")).toArray()) {
                const QJsonObject t = trans.toObject();
                const QString chinese = t.value(QStringLiteral("tranCn")).toString();
                const QString english = t.value(QStringLiteral("tranOther")).toString();
                EXPECT_FALSE(hasUnfitLabel(chinese)) << line.headWord.toStdString() << ": " << chinese.toStdString();
                EXPECT_FALSE(unfitGloss.match(english).hasMatch())
                    << line.headWord.toStdString() << ": " << english.toStdString();
            }
        }
    }
}

TEST(ShippedBookContent, NoBookHoldsAMisspellingTheCorrectionsTablePutsRight)
{
    if (!allBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    // ("记录片", "纪录片"), one pair a line
    static const QRegularExpression pair(QStringLiteral("^\\s*\\(\"([^\"]+)\", \"([^\"]+)\"\\),"),
                                         QRegularExpression::MultilineOption);
    QStringList wrong;
    auto it = pair.globalMatch(readText(toolsFile(QStringLiteral("corrections.py"))));
    while (it.hasNext())
        wrong << it.next().captured(1);
    ASSERT_TRUE(wrong.contains(QStringLiteral("记录片")));
    for (const BookInfo &book : ShippedBooks::catalogue()) {
        for (const BookLine &line : readBook(book)) {
            for (const QString &text : std::as_const(wrong))
                EXPECT_FALSE(line.text.contains(text))
                    << book.id.toStdString() << " / " << line.headWord.toStdString() << ": " << text.toStdString();
        }
    }
}

TEST(ShippedBookContent, NoTranscriptionHoldsACyrillicLetter)
{
    if (!allBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04ff}]"));
    int transcriptions = 0;
    for (const BookInfo &book : ShippedBooks::catalogue()) {
        for (const BookLine &line : readBook(book)) {
            for (const QString &key : {QStringLiteral("usphone"), QStringLiteral("ukphone")}) {
                const QString phone = line.content.value(key).toString();
                if (phone.isEmpty())
                    continue;
                ++transcriptions;
                EXPECT_FALSE(cyrillic.match(phone).hasMatch())
                    << book.id.toStdString() << " / " << line.headWord.toStdString() << ": " << phone.toStdString();
            }
        }
    }
    EXPECT_GT(transcriptions, 0);
}

// ECDICT garbled a few Chinese lines into Cyrillic ("[医] 休止Ж间隙"); the
// generator leaves such lines out wherever they would go (senses, phrases,
// related words), and no transcription keeps a Cyrillic letter either.
TEST(ShippedBookContent, NoTextOfABookHoldsACyrillicLetter)
{
    if (!allBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04ff}]"));
    int lines = 0;
    for (const BookInfo &book : ShippedBooks::catalogue()) {
        for (const BookLine &line : readBook(book)) {
            ++lines;
            const QRegularExpressionMatch found = cyrillic.match(line.text);
            EXPECT_FALSE(found.hasMatch())
                << book.id.toStdString() << " / " << line.headWord.toStdString() << ": "
                << line.text.mid(std::max<qsizetype>(0, found.capturedStart() - 20), 40).toStdString();
        }
    }
    EXPECT_GT(lines, 0);
}

// The slang library (美剧俚语, the bedtime mode, the wallpaper) comes from the
// hand-written guides of assets/slang_data, not from the generated books; no
// phrase of them may be a word the reviewed lists leave out of every book.
TEST(ShippedBookContent, NoSlangGuideTeachesASlurOrAnObscenity)
{
    const QString source = readText(toolsFile(QStringLiteral("unfit.py")));
    QSet<QString> unfit = reviewedList(source, QStringLiteral("UNFIT"));
    ASSERT_FALSE(unfit.isEmpty());
    unfit.unite(reviewedList(source, QStringLiteral("UNFIT_AS_SLANG")));
    const QDir folder(AppPaths::asset(QStringLiteral("slang_data")));
    const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        GTEST_SKIP() << "no slang guides shipped";
    int phrases = 0;
    for (const QString &name : files) {
        for (const QJsonValue &episode : QJsonDocument::fromJson(readText(folder.filePath(name)).toUtf8()).array()) {
            for (const QJsonValue &item : episode.toObject().value(QStringLiteral("slang_and_phrases")).toArray()) {
                const QString phrase = item.toObject().value(QStringLiteral("phrase")).toString();
                ++phrases;
                EXPECT_FALSE(unfit.contains(phrase.trimmed().toLower()))
                    << name.toStdString() << ": " << phrase.toStdString();
            }
        }
    }
    EXPECT_GT(phrases, 0);
}

} // namespace
