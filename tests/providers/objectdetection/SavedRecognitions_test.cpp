/*
 * Tests SavedRecognitions, which keeps recognitions as picture and document pairs in a folder
 * under the documents folder. save writes the given picture bytes and an indented JSON document,
 * both named after the clock's milliseconds. It moves the stamp on by one while either name is
 * taken. list returns only .png files, newest first. caption builds text from a document's
 * annotations. remove deletes a pair only when the picture is in both the folder and the given
 * list. The fixture pins the time zone to UTC and the fake clock to a fixed instant.
 */
#include "core/AppPaths.h"
#include "providers/objectdetection/SavedRecognitions.h"
#include "support/ConsoleLog.h"
#include "support/FakeClock.h"
#include "support/ParamName.h"
#include "support/ScopedTimeZone.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

#include <gtest/gtest.h>

namespace {

// save stores these bytes as given, so they need not form a real PNG.
const QByteArray png = QByteArrayLiteral("\x89PNG fake bytes");

DetectionEntry entry(const QString &cn, const QString &en, double confidence, std::optional<BBox> box,
                     const QString &source = QStringLiteral("DeepSeek"))
{
    RecognizedObject object;
    object.cn = cn;
    object.en = en;
    object.confidence = confidence;
    object.source = source;
    object.box = box;
    return DetectionEntry::fromObject(object);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An empty result when the file cannot be opened, so a missing file never equals the expected
    // bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeSavedFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class SavedRecognitionsTest : public ::testing::Test
{
protected:
    SavedRecognitionsTest()
    {
        // The instant is moved to local time. With the zone pinned to UTC, the document's date
        // field equals the UTC wall time plus the milliseconds.
        clock.set(QDateTime::fromMSecsSinceEpoch(1717200000123, QTimeZone::utc()).toLocalTime());
    }

    QString dir() const { return SavedRecognitions::folder(); }

    // Members are built in declaration order, so the time zone is set before the environment and
    // the clock.
    ScopedTimeZone zone{"UTC"};
    TestEnv env;
    FakeClock clock;
};

} // namespace

TEST_F(SavedRecognitionsTest, TheFolderLiesInTheDocumentsFolder)
{
    EXPECT_EQ(dir(), QDir(AppPaths::documentsDir()).filePath(QStringLiteral("识物保存")));
    // The document path keeps the picture's base name and swaps .png for .json.
    EXPECT_EQ(SavedRecognitions::documentFor(dir() + QStringLiteral("/识物_5.png")),
              dir() + QStringLiteral("/识物_5.json"));
}

TEST_F(SavedRecognitionsTest, WritesThePictureAndTheIndentedDocument)
{
    // Whole numbers are written with a trailing .0 and the long width keeps its full digits. An
    // entry without a box has no box key at all. The keys follow a fixed order.
    const QList<DetectionEntry> entries{
        entry(QStringLiteral("苹果"), QStringLiteral("apple"), 0.85, BBox{10, 20.5, 133.33333333333334, 40}),
        entry(QStringLiteral("新标注"), QString(), 1.0, std::nullopt, QStringLiteral("手动添加"))};
    const auto saved = SavedRecognitions::save(dir(), png, entries, clock);
    // The timestamp is the clock's milliseconds since the epoch, and it names the picture as
    // 识物_<timestamp>.png.
    EXPECT_EQ(saved.timestamp, 1717200000123);
    EXPECT_EQ(saved.picturePath, dir() + QStringLiteral("/识物_1717200000123.png"));
    EXPECT_EQ(readAll(saved.picturePath), png);
    EXPECT_EQ(QString::fromUtf8(readAll(saved.documentPath)),
              QStringLiteral("{\n"
                             "  \"timestamp\": 1717200000123,\n"
                             "  \"date\": \"2024-06-01T00:00:00.123\",\n"
                             "  \"annotations\": [\n"
                             "    {\n"
                             "      \"nameCn\": \"苹果\",\n"
                             "      \"nameEn\": \"apple\",\n"
                             "      \"source\": \"DeepSeek\",\n"
                             "      \"confidence\": 0.85,\n"
                             "      \"box\": {\n"
                             "        \"left\": 10.0,\n"
                             "        \"top\": 20.5,\n"
                             "        \"width\": 133.33333333333334,\n"
                             "        \"height\": 40.0\n"
                             "      }\n"
                             "    },\n"
                             "    {\n"
                             "      \"nameCn\": \"新标注\",\n"
                             "      \"nameEn\": \"\",\n"
                             "      \"source\": \"手动添加\",\n"
                             "      \"confidence\": 1.0\n"
                             "    }\n"
                             "  ]\n"
                             "}"));
}

// A box whose side is not a finite number is left out, never stored as null.
TEST_F(SavedRecognitionsTest, ABoxWithANonFiniteSideIsLeftOut)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only the first two boxes have a non-finite side, so only the third keeps a box key. All
    // three entries stay.
    const QString text = SavedRecognitions::documentText(
        1, QDateTime::fromMSecsSinceEpoch(1),
        {entry(QStringLiteral("猫"), QStringLiteral("cat"), 0.5, BBox{1, 2, inf, 4}),
         entry(QStringLiteral("狗"), QStringLiteral("dog"), 0.5, BBox{nan, 2, 3, 4}),
         entry(QStringLiteral("鸟"), QStringLiteral("bird"), 0.5, BBox{1, 2, 3, 4})});
    EXPECT_FALSE(text.contains(QStringLiteral("null"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("\"box\"")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("\"nameCn\"")), 3);
}

TEST_F(SavedRecognitionsTest, TwoSavesInOneMillisecondKeepBothPairsAndListNewestFirst)
{
    const auto first = SavedRecognitions::save(dir(), png, {}, clock);
    // The clock does not move between the saves, so the second takes the first's stamp + 1 and
    // neither pair is overwritten.
    const auto second = SavedRecognitions::save(dir(), QByteArrayLiteral("second"), {}, clock);
    EXPECT_EQ(second.timestamp, first.timestamp + 1);
    EXPECT_EQ(readAll(first.picturePath), png);
    EXPECT_EQ(readAll(second.picturePath), QByteArrayLiteral("second"));
    EXPECT_TRUE(QFile::exists(first.documentPath));
    EXPECT_TRUE(QFile::exists(second.documentPath));
    EXPECT_EQ(SavedRecognitions::list(dir()), (QStringList{second.picturePath, first.picturePath}));
}

TEST_F(SavedRecognitionsTest, ATakenDocumentNameMovesTheTimestampOnToo)
{
    ASSERT_TRUE(QDir().mkpath(dir()));
    // Only a document with the clock's stamp exists, with no picture. That alone moves the save to
    // +1 and leaves the old document unchanged.
    writeSavedFile(dir() + QStringLiteral("/识物_1717200000123.json"), QByteArrayLiteral("{\"keep\": true}"));
    const auto saved = SavedRecognitions::save(dir(), png, {}, clock);
    EXPECT_EQ(saved.timestamp, 1717200000124);
    EXPECT_EQ(readAll(dir() + QStringLiteral("/识物_1717200000123.json")), QByteArrayLiteral("{\"keep\": true}"));
    EXPECT_FALSE(QFile::exists(dir() + QStringLiteral("/识物_1717200000123.png")));
}

TEST_F(SavedRecognitionsTest, AFolderThatCannotBeMadeFailsWithItsName)
{
    const QString blocker = env.root() + QStringLiteral("/blocked");
    // A file sits where the folder's parent should be, so the folder cannot be made. save throws
    // std::runtime_error with a message that begins with a fixed phrase.
    writeSavedFile(blocker, "a file, not a folder");
    try {
        SavedRecognitions::save(blocker + QStringLiteral("/识物保存"), png, {}, clock);
        ADD_FAILURE() << "saved into a folder under a file";
    } catch (const std::runtime_error &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("无法创建文件夹")));
    }
}

TEST_F(SavedRecognitionsTest, ListingTakesOnlyPngFilesNewestFirst)
{
    // The folder does not exist yet, which gives an empty list.
    EXPECT_TRUE(SavedRecognitions::list(dir()).isEmpty());
    // A directory named sub.png, a file ending in upper-case .PNG, and a .json are all left out of
    // the listing.
    ASSERT_TRUE(QDir().mkpath(dir() + QStringLiteral("/sub.png")));
    const QString old = dir() + QStringLiteral("/old.png");
    const QString byHand = dir() + QStringLiteral("/手放的.png");
    writeSavedFile(old, "x");
    writeSavedFile(byHand, "x");
    writeSavedFile(dir() + QStringLiteral("/upper.PNG"), "x");
    writeSavedFile(dir() + QStringLiteral("/notes.json"), "{}");
    QFile oldFile(old);
    ASSERT_TRUE(oldFile.open(QIODevice::ReadWrite));
    // The old file's modification time is pushed back two days, so it sorts after the file written
    // by hand.
    ASSERT_TRUE(oldFile.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    oldFile.close();
    EXPECT_EQ(SavedRecognitions::list(dir()), (QStringList{byHand, old}));
}

struct CaptionCase
{
    const char *name;
    const char *document;
    // A document of nullptr means no document file is written. A caption of std::nullopt means
    // none is expected.
    std::optional<QString> caption;
};

class SavedCaption : public SavedRecognitionsTest, public ::testing::WithParamInterface<CaptionCase>
{
};

TEST_P(SavedCaption, ReadsTheNamesOrNothing)
{
    ASSERT_TRUE(QDir().mkpath(dir()));
    const QString picture = dir() + QStringLiteral("/识物_1.png");
    writeSavedFile(picture, png);
    if (GetParam().document)
        writeSavedFile(SavedRecognitions::documentFor(picture), QByteArray(GetParam().document));
    // Each annotation gives nameCn, then " (nameEn)" when nameEn is not empty, joined by newlines.
    // Missing names read as empty, so the missingNames case gives " (dog)" then "". A missing,
    // broken or non-object document gives std::nullopt. So does one whose annotations are missing,
    // empty or not a list.
    EXPECT_EQ(SavedRecognitions::caption(picture), GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavedCaption,
    ::testing::Values(
        CaptionCase{"twoEntries",
                    "{\"annotations\": [{\"nameCn\": \"杯子\", \"nameEn\": \"\"}, {\"nameCn\": \"猫\", \"nameEn\": "
                    "\"cat\"}]}",
                    QStringLiteral("杯子\n猫 (cat)")},
        CaptionCase{"missingNames", "{\"annotations\": [{\"nameEn\": \"dog\"}, {}]}", QStringLiteral(" (dog)\n")},
        CaptionCase{"noDocument", nullptr, std::nullopt},
        CaptionCase{"brokenDocument", "{\"annotations\": [", std::nullopt},
        CaptionCase{"noAnnotations", "{\"timestamp\": 1}", std::nullopt},
        CaptionCase{"emptyAnnotations", "{\"annotations\": []}", std::nullopt},
        CaptionCase{"annotationsNotAList", "{\"annotations\": \"苹果\"}", std::nullopt},
        CaptionCase{"notAnObject", "[1, 2]", std::nullopt}),
    ParamName());

TEST_F(SavedRecognitionsTest, ABrokenDocumentIsSkippedWithAConsoleLine)
{
    ASSERT_TRUE(QDir().mkpath(dir()));
    const QString picture = dir() + QStringLiteral("/识物_2.png");
    writeSavedFile(picture, png);
    writeSavedFile(SavedRecognitions::documentFor(picture), "not json");
    ConsoleLog log;
    // A document that fails to parse gives no caption and writes a console line.
    EXPECT_EQ(SavedRecognitions::caption(picture), std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("saved recognition")));
}

TEST_F(SavedRecognitionsTest, DeletingRemovesThePictureAndItsDocument)
{
    const auto saved = SavedRecognitions::save(dir(), png, {}, clock);
    ASSERT_TRUE(QDir().mkpath(dir()));
    const QString lone = dir() + QStringLiteral("/lone.png");
    writeSavedFile(lone, png);
    const QStringList listed = SavedRecognitions::list(dir());

    // Removing a saved picture deletes its document too. The second remove shows that a picture
    // with no document is deleted without complaint.
    SavedRecognitions::remove(saved.picturePath, dir(), listed);
    EXPECT_FALSE(QFile::exists(saved.picturePath));
    EXPECT_FALSE(QFile::exists(saved.documentPath));
    SavedRecognitions::remove(lone, dir(), listed);
    EXPECT_FALSE(QFile::exists(lone));
    EXPECT_TRUE(SavedRecognitions::list(dir()).isEmpty());
}

TEST_F(SavedRecognitionsTest, DeletesNothingOutsideTheListOrTheFolder)
{
    const auto saved = SavedRecognitions::save(dir(), png, {}, clock);
    const QString outside = env.root() + QStringLiteral("/识物_9.png");
    writeSavedFile(outside, png);
    const QString unlisted = dir() + QStringLiteral("/later.png");
    writeSavedFile(unlisted, png);
    const QStringList listed{saved.picturePath, outside};
    ConsoleLog log;
    // The first path is listed but lies outside the folder. The second lies in the folder but is
    // not listed. The third is listed and in the folder but is the document, not a picture. Each
    // throws, leaves its file in place and logs a refusal.
    EXPECT_THROW(SavedRecognitions::remove(outside, dir(), listed), std::runtime_error);
    EXPECT_THROW(SavedRecognitions::remove(unlisted, dir(), listed), std::runtime_error);
    EXPECT_THROW(SavedRecognitions::remove(saved.documentPath, dir(), {saved.documentPath}), std::runtime_error);
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(unlisted));
    EXPECT_TRUE(QFile::exists(saved.documentPath));
    EXPECT_TRUE(log.contains(QStringLiteral("refusing to delete")));
}
