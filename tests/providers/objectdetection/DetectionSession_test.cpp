/*
 * Tests DetectionSession with a fake recogniser that records each sent path and hands back a
 * promise the test answers by hand. A pick first decodes the picture and shows it, then sends it
 * for recognition. The answer becomes the session's entries, and any answer for a superseded run
 * is ignored. Further tests cover one recognition at a time, renames guarded by the entry they
 * were opened for, one notice per save, and listing an empty saved folder.
 */
#include "providers/objectdetection/DetectionSession.h"
#include "providers/objectdetection/SavedRecognitions.h"
#include "support/FakeClock.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "support/TestEnv.h"

#include <QColor>
#include <QImage>
#include <QPromise>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

using Objects = QList<RecognizedObject>;

RecognizedObject object(const QString &cn, const QString &en, std::optional<BBox> box = {})
{
    RecognizedObject o;
    o.cn = cn;
    o.en = en;
    o.confidence = 0.9;
    o.source = QStringLiteral("DeepSeek");
    o.box = box;
    return o;
}

// Recognitions the test answers by hand, one promise per call, in any order.
struct FakeVision
{
    // Paths in the order they were sent. Each promise is held in a shared_ptr so the test can
    // answer any call later, in any order.
    QStringList paths;
    std::vector<std::shared_ptr<QPromise<Objects>>> calls;

    DetectionSession::Recognizer recognizer()
    {
        // The lambda captures this. vision is declared before session in the fixture, so it is
        // built first and destroyed after.
        return [this](const QString &path) {
            paths.append(path);
            auto promise = std::make_shared<QPromise<Objects>>();
            // Started before its future is returned, so the future stays unfinished until answer
            // is called.
            promise->start();
            calls.push_back(promise);
            return promise->future();
        };
    }
    void answer(std::size_t call, const Objects &objects)
    {
        // The result is added before finish. at throws if that call has not been made yet.
        calls.at(call)->addResult(objects);
        calls.at(call)->finish();
    }
};

class DetectionSessionTest : public EnvTest
{
protected:
    QString writePicture(const QString &name, QSize size) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(0x33, 0x88, 0x55));
        const QString path = env.root() + u'/' + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Picks `path` and waits until it has been sent.
    void pickAndWaitForTheRequest(const QString &path)
    {
        // Counting first means the wait looks for this pick's request and not an earlier one.
        const qsizetype before = vision.paths.size();
        session.pick(path);
        ASSERT_TRUE(waitUntil([&] { return vision.paths.size() > before; }));
    }

    FakeClock clock;
    FakeVision vision;
    DetectionSession session{vision.recognizer()};
};

TEST_F(DetectionSessionTest, APickIsDecodedFirstThenRecognised)
{
    const QString path = writePicture(QStringLiteral("photo.png"), QSize(1000, 500));
    QSignalSpy picture(&session, &DetectionSession::pictureChanged);
    session.pick(path);
    // Right after pick returns, the session holds a picture and is decoding, and nothing has been
    // sent yet.
    EXPECT_TRUE(session.hasPicture());
    EXPECT_EQ(session.stage(), DetectionSession::Stage::decoding);
    EXPECT_TRUE(session.isDetecting());
    EXPECT_TRUE(vision.paths.isEmpty()) << "nothing is sent before the picture can be shown";

    ASSERT_TRUE(waitUntil([&] { return !vision.paths.isEmpty(); }));
    EXPECT_EQ(session.stage(), DetectionSession::Stage::recognizing);
    EXPECT_EQ(session.pictureSize(), QSizeF(1000, 500));
    EXPECT_EQ(session.displayPicture().size(), QSize(1000, 500));
    // One pictureChanged comes from the pick clearing the old picture and one from the decoded
    // picture.
    EXPECT_EQ(picture.size(), 2) << "cleared by the pick, then the decoded picture";

    // The second object has no box and no English name, yet still becomes an entry. The entries
    // keep the answer's order.
    vision.answer(0,
                  {object(QStringLiteral("杯子"), QStringLiteral("cup"), BBox{10, 10, 100, 100}),
                   object(QStringLiteral("笔"), QString())});
    ASSERT_TRUE(waitUntil([&] { return !session.isDetecting(); }));
    ASSERT_EQ(session.entries().size(), 2);
    EXPECT_EQ(session.entries().at(0).nameCn, QStringLiteral("杯子"));
    EXPECT_EQ(session.entries().at(1).nameCn, QStringLiteral("笔"));
    EXPECT_FALSE(session.error().has_value());
    EXPECT_TRUE(session.showsOverlay());
}

// Every pick and every recognition takes a new run: an answer for an older
// one changes nothing, even when it comes last.
TEST_F(DetectionSessionTest, AnAnswerForAnOlderRunIsDropped)
{
    const QString first = writePicture(QStringLiteral("first.png"), QSize(400, 300));
    const QString second = writePicture(QStringLiteral("second.png"), QSize(300, 400));
    pickAndWaitForTheRequest(first);
    pickAndWaitForTheRequest(second);
    ASSERT_EQ(vision.paths, (QStringList{first, second}));

    // The newer run is answered first. The older answer then arrives last, and the queued events
    // are delivered so any late handling would show.
    vision.answer(1, {object(QStringLiteral("狗"), QStringLiteral("dog"))});
    ASSERT_TRUE(waitUntil([&] { return !session.isDetecting(); }));
    vision.answer(0, {object(QStringLiteral("猫"), QStringLiteral("cat"))});
    processQueuedEvents();
    ASSERT_EQ(session.entries().size(), 1);
    EXPECT_EQ(session.entries().first().nameCn, QStringLiteral("狗"));
    EXPECT_EQ(session.pictureSize(), QSizeF(300, 400));
    EXPECT_EQ(session.imagePath(), second);
}

TEST_F(DetectionSessionTest, OnlyOneRecognitionRunsAtATime)
{
    pickAndWaitForTheRequest(writePicture(QStringLiteral("photo.png"), QSize(200, 200)));
    // A detect while one is running sends nothing.
    session.detect();
    EXPECT_EQ(vision.paths.size(), 1);
    vision.answer(0, {});
    ASSERT_TRUE(waitUntil([&] { return !session.isDetecting(); }));
    // An empty answer ends the run with an error. The next detect clears it and sends a second
    // request.
    EXPECT_EQ(session.error(), QStringLiteral("未能识别到物体，请换一张更清晰的图片重试"));
    session.detect();
    EXPECT_EQ(vision.paths.size(), 2);
    EXPECT_FALSE(session.error().has_value());
}

TEST_F(DetectionSessionTest, ANameIsStoredOnlyForTheEntryTheEditWasOpenedFor)
{
    pickAndWaitForTheRequest(writePicture(QStringLiteral("photo.png"), QSize(200, 200)));
    vision.answer(0, {object(QStringLiteral("杯子"), QStringLiteral("cup")), object(QStringLiteral("笔"), QString())});
    ASSERT_TRUE(waitUntil([&] { return !session.isDetecting(); }));
    const DetectionEntry cup = session.entries().at(0);
    // Removing index 0 moves the pen entry to index 0. So a rename opened for the cup, at index 0,
    // no longer matches that index and is refused.
    session.remove(0);
    EXPECT_FALSE(session.rename(0, cup, QStringLiteral("马克杯"), QStringLiteral("mug")));
    EXPECT_EQ(session.entries().at(0).nameCn, QStringLiteral("笔"));
    // The accepted rename trims both names.
    EXPECT_TRUE(session.rename(0, session.entries().at(0), QStringLiteral(" 钢笔 "), QStringLiteral(" pen ")));
    EXPECT_EQ(session.entries().at(0).nameCn, QStringLiteral("钢笔"));
    EXPECT_EQ(session.entries().at(0).nameEn, QStringLiteral("pen"));
}

struct SaveCase
{
    // An empty rendered size stands for a null QImage, the area that was not drawn.
    const char *name;
    QSize rendered;
    DetectionSession::Notice kind;
    const char *text;
};

void PrintTo(const SaveCase &c, std::ostream *out)
{
    *out << c.name;
}

class DetectionSaveTest : public DetectionSessionTest, public ::testing::WithParamInterface<SaveCase>
{
};

// A save tells the learner how it went; a picture the PNG encoder refuses (a
// side past the PNG library's limit of a million pixels) or an area that
// could not be drawn says so with the cause, and no file is written.
TEST_P(DetectionSaveTest, ASaveSaysHowItWent)
{
    const SaveCase &c = GetParam();
    pickAndWaitForTheRequest(writePicture(QStringLiteral("photo.png"), QSize(200, 200)));
    vision.answer(0, {object(QStringLiteral("杯子"), QStringLiteral("cup"))});
    ASSERT_TRUE(waitUntil([&] { return !session.isDetecting(); }));

    QImage rendered;
    if (!c.rendered.isEmpty()) {
        // A transparent premultiplied ARGB image of the given size. 1000001 × 1 still allocates,
        // so its failure comes from encoding.
        rendered = QImage(c.rendered, QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(rendered.isNull());
        rendered.fill(Qt::transparent);
    }
    QSignalSpy notices(&session, &DetectionSession::notice);
    session.save(rendered);
    // Allows up to 10000 ms, since encoding happens off the calling thread.
    ASSERT_TRUE(waitUntil([&] { return !notices.isEmpty(); }, 10000));
    EXPECT_EQ(notices.first().at(0).value<DetectionSession::Notice>(), c.kind);
    EXPECT_EQ(notices.first().at(1).toString(), QString::fromUtf8(c.text));
    const QStringList saved = SavedRecognitions::list(SavedRecognitions::folder());
    // A file appears in the saved folder only when the notice reports success.
    EXPECT_EQ(saved.size(), c.kind == DetectionSession::Notice::saved ? 1 : 0);
    // Delivering any queued events afterwards makes sure no second notice follows.
    processQueuedEvents();
    EXPECT_EQ(notices.size(), 1) << "told once";
}

const SaveCase saveCases[] = {
    {"Written", QSize(60, 40), DetectionSession::Notice::saved, "已保存图片和识别数据"},
    {"WiderThanPngAllows", QSize(1000001, 1), DetectionSession::Notice::saveFailed,
     "保存失败: 无法把 1000001×1 像素的图片编码为 PNG"},
    {"NotDrawn", QSize(), DetectionSession::Notice::saveFailed, "保存失败: 识别图片没有画出来"},
};
INSTANTIATE_TEST_SUITE_P(Saves, DetectionSaveTest, ::testing::ValuesIn(saveCases), ParamName());

TEST_F(DetectionSessionTest, ListingAnEmptyFolderSaysThereIsNothingSaved)
{
    QSignalSpy notices(&session, &DetectionSession::notice);
    QSignalSpy listed(&session, &DetectionSession::savedListed);
    // With nothing saved, the session sends a nothingSaved notice and never emits savedListed.
    session.listSaved();
    ASSERT_TRUE(waitUntil([&] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices.first().at(0).value<DetectionSession::Notice>(), DetectionSession::Notice::nothingSaved);
    EXPECT_EQ(notices.first().at(1).toString(), QStringLiteral("暂无保存的识物图片"));
    EXPECT_TRUE(listed.isEmpty());
}

} // namespace
