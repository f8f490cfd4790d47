/*
 * Tests VocabTestService::loadBank, which reads the vocabulary test bank asset and returns it as a
 * QFuture. A fixture points the assets root at a scratch folder and writes bank files there. It
 * checks that a good bank is read and then kept, and that each failed read reports a
 * VocabBankError and lets the next call read again. A last test checks the shipped bank against
 * the shipped book catalogue.
 */
#include "core/AppPaths.h"
#include "data/ShippedBooks.h"
#include "services/ErrorText.h"
#include "services/VocabTestService.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

namespace {

class VocabBankLoadTest : public EnvTest
{
protected:
    void SetUp() override
    {
        assets = QDir(env.root()).filePath(QStringLiteral("assets"));
        env.setAssetsRoot(assets);
    }

    void writeBank(const QByteArray &text)
    {
        // Resolved through the same AppPaths::asset lookup under the root set in SetUp, so the
        // file lands where these loads read it.
        const QString path = AppPaths::asset(VocabTestService::bankAsset);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // Truncate drops whatever a longer earlier write left behind.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // The failure text of a load that must fail.
    QString failure()
    {
        // Waits for the future, then result() rethrows the exception stored in it. Only a
        // VocabBankError gives its message. Any other exception still fails the test but returns
        // its described text. A load that succeeds returns an empty string, so the caller's
        // contains() check fails as well.
        QFuture<VocabBank> future = VocabTestService::loadBank();
        waitUntil([&] { return future.isFinished(); });
        try {
            future.waitForFinished();
            future.result();
        } catch (const VocabBankError &error) {
            return error.message();
        } catch (const std::exception &error) {
            ADD_FAILURE() << "not a VocabBankError: " << error.what();
            return describeError(error);
        }
        ADD_FAILURE() << "the bank loaded";
        return {};
    }

    QString assets;
};

// Level a lists two words, the second without "d"; level b has no words; sizes 10 and 20 add up to
// totalUnique.
const QByteArray smallBank = R"({"version":1,"totalUnique":30,"levels":[
    {"id":"a","name":"小学","book":"primary_school","size":10,"words":[{"w":"apple","d":"n. 苹果"},{"w":"pear"}]},
    {"id":"b","name":"初中","book":"middle_school","size":20}],
  "nonwords":["blorent"]})";

} // namespace

TEST_F(VocabBankLoadTest, ReadsTheAssetAndKeepsIt)
{
    writeBank(smallBank);
    const VocabBank bank = await(VocabTestService::loadBank());
    EXPECT_EQ(bank.totalUnique, 30);
    ASSERT_EQ(bank.levels.size(), 2);
    // A word without "d" reads with an empty definition.
    EXPECT_EQ(bank.levels[0].words, (QList<VocabBankWord>{{"apple", "n. 苹果"}, {"pear", ""}}));
    EXPECT_TRUE(bank.levels[1].words.isEmpty());
    EXPECT_EQ(bank.nonwords, QStringList{"blorent"});

    // Kept: a changed file is not read again in this process.
    writeBank(R"({"version":1,"totalUnique":5})");
    EXPECT_EQ(await(VocabTestService::loadBank()), bank);
}

TEST_F(VocabBankLoadTest, ReadsAgainAfterAFailedRead)
{
    // Missing file, cut JSON, a top-level array, a version given as text and a level without
    // "book" each fail with their own message, in turn, which also shows a failure is never kept.
    EXPECT_TRUE(failure().contains(QStringLiteral("cannot read")));
    writeBank(R"({"version":1,"totalUnique":)");
    EXPECT_TRUE(failure().contains(QStringLiteral("not valid JSON")));
    writeBank(R"([1,2])");
    EXPECT_TRUE(failure().contains(QStringLiteral("JSON object")));
    writeBank(R"({"version":"1","totalUnique":30})");
    EXPECT_TRUE(failure().contains(QStringLiteral("version")));
    writeBank(R"({"version":1,"totalUnique":30,"levels":[{"id":"a","name":"小学","size":1}]})");
    EXPECT_TRUE(failure().contains(QStringLiteral("book")));

    writeBank(smallBank);
    EXPECT_EQ(await(VocabTestService::loadBank()).levels.size(), 2);
}

// The bank that ships with the app, read the way the test page reads it.
TEST(ShippedVocabBank, CoversTheCountingBaseWithCatalogueBooks)
{
    TestEnv env;
    // Unlike the fixture, no assets root is set here, so the bank shipped with the app is read.
    const VocabBank bank = await(VocabTestService::loadBank());

    EXPECT_EQ(bank.totalUnique, 18309);
    ASSERT_EQ(bank.levels.size(), 10);
    qint64 sizes = 0;
    const QStringList bookIds = ShippedBooks::allBookIds();
    // Names in bank order; the last self-assessment level starts at index 7, which this list gives
    // as 托福.
    const QStringList names{"小学", "初中", "高中", "四级", "六级", "考研", "雅思", "托福", "SAT", "GRE"};
    for (qsizetype i = 0; i < bank.levels.size(); ++i) {
        const VocabLevel &level = bank.levels[i];
        SCOPED_TRACE(level.id.toStdString());
        sizes += level.size;
        EXPECT_EQ(level.name, names[i]);
        EXPECT_TRUE(bookIds.contains(level.book)) << level.book.toStdString();
        EXPECT_GE(level.words.size(), 50);
        for (const VocabBankWord &word : level.words) {
            EXPECT_FALSE(word.w.isEmpty());
            EXPECT_FALSE(word.d.trimmed().isEmpty()) << word.w.toStdString();
        }
    }
    EXPECT_EQ(sizes, bank.totalUnique);
    // The self-assessment's start levels land on levels of their names.
    EXPECT_EQ(bank.levels[SelfAssessLevel::all().constLast().startLevel].name, QStringLiteral("托福"));

    // Gathers every head word, lower-cased, from each shipped book file, read as one JSON object
    // per non-blank line.
    QSet<QString> heads;
    for (const BookInfo &book : ShippedBooks::catalogue()) {
        QFile file(AppPaths::asset(book.shippedPath));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << book.shippedPath.toStdString();
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (!line.isEmpty())
                heads.insert(
                    QJsonDocument::fromJson(line).object().value(QStringLiteral("headWord")).toString().toLower());
        }
    }
    ASSERT_GT(heads.size(), 18309);
    // Heads are lower-cased but bank words are not, so each bank word must already be lower case
    // to be found.
    for (const VocabLevel &level : bank.levels) {
        for (const VocabBankWord &word : level.words)
            EXPECT_TRUE(heads.contains(word.w)) << word.w.toStdString();
    }
    EXPECT_GE(bank.nonwords.size(), 60);
    // Each nonword must not be a real head word in any case and must run 5 to 10 characters.
    for (const QString &nonword : bank.nonwords) {
        EXPECT_FALSE(heads.contains(nonword.toLower())) << nonword.toStdString();
        EXPECT_GE(nonword.size(), 5);
        EXPECT_LE(nonword.size(), 10);
    }
}
