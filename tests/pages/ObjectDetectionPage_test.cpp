/*
 * Tests for the object-detection page. A fake recognizer returns one QPromise per call, so each
 * test decides when and how a recognition ends, and a fake dialog provider answers the file picker
 * and confirmations. The usual path is: pick a picture, let the page decode it, let it call the
 * recognizer with the path, then answer or fail. Once isDetecting turns false, the tests check the
 * rows, the error banner and the save action. Later tests drive the picture area with clicks, long
 * presses and drags, using FitGeometry to turn picture coordinates into widget points. Others
 * cover saving and the gallery, and run the real service against FakeBackend.
 */
#include "pages/ObjectDetectionPage.h"

#include "PageWindow.h"
#include "core/AppPaths.h"
#include "core/SecretStore.h"
#include "pages/WordSearchPage.h"
#include "pages/objectdetection/PictureArea.h"
#include "pages/objectdetection/SavedGallery.h"
#include "providers/objectdetection/SavedRecognitions.h"
#include "support/FakeBackend.h"
#include "support/PictureBomb.h"
#include "support/QueuedWork.h"
#include "support/ui/FakeDialogProvider.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Objects = QList<RecognizedObject>;

// Every object built here gets the source "DeepSeek". An object built without a box has nothing to
// draw in the picture, and boxCentre cannot be used on it.
RecognizedObject object(const QString &cn, const QString &en, double confidence, std::optional<BBox> box = {})
{
    RecognizedObject o;
    o.cn = cn;
    o.en = en;
    o.confidence = confidence;
    o.source = QStringLiteral("DeepSeek");
    o.box = box;
    return o;
}

// Recognitions the test answers by hand, one promise per call.
struct FakeVision
{
    // paths keeps every path the page sent, in call order, so retries show up as repeats. pending
    // holds the promises not yet answered.
    QStringList paths;
    std::vector<std::shared_ptr<QPromise<Objects>>> pending;

    // The lambda captures this, so the FakeVision must outlive every call the page makes through
    // it. As a fixture member, it does.
    ObjectDetectionPage::Recognizer recognizer()
    {
        return [this](const QString &path) {
            paths.append(path);
            auto promise = std::make_shared<QPromise<Objects>>();
            // The promise is started but not finished, so the page sees a running future until
            // answer or fail settles it.
            promise->start();
            pending.push_back(promise);
            return promise->future();
        };
    }
    // Settles the newest pending promise (last in, first out). At least one must be pending.
    void answer(const Objects &objects)
    {
        auto promise = pending.back();
        pending.pop_back();
        promise->addResult(objects);
        promise->finish();
    }
    // The exception carries the message as a std::runtime_error. The test at 793 shows how the
    // page turns it into banner text.
    void fail(const QString &message)
    {
        auto promise = pending.back();
        pending.pop_back();
        promise->setException(std::make_exception_ptr(std::runtime_error(message.toStdString())));
        promise->finish();
    }
};

class ObjectDetectionPageTest : public PageWindowTest
{
protected:
    // Every test gets a plain 1000×500 PNG. The box arithmetic in the backend tests relies on that
    // size.
    void SetUp() override
    {
        PageWindowTest::SetUp();
        picturePath = writePicture(QStringLiteral("photo.png"), QSize(1000, 500));
    }
    // Dialogs opened by the page (editor, gallery, preview) are top-level widgets. They are
    // deleted here so none outlives the page and the window torn down by the base fixture.
    void TearDown() override
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog *>(widget))
                delete widget;
        }
        PageWindowTest::TearDown();
    }

    // The picture is one solid colour in the test's root folder. A failed save is recorded through
    // EXPECT, and the path is still returned.
    QString writePicture(const QString &name, QSize size) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(0x33, 0x88, 0x55));
        const QString path = env.root() + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // The page is opened without waiting for anything, because nothing is recognised until a
    // picture is picked.
    void start()
    {
        ObjectDetectionPage::Options options;
        options.recognize = vision.recognizer();
        page = new ObjectDetectionPage(options);
        open(page);
    }

    // Picks `path` and answers its recognition with `objects`.
    void recognize(const Objects &objects, const QString &path = {})
    {
        // An empty path selects the picture written in SetUp.
        dialogs.answerOpenFile(path.isEmpty() ? picturePath : path);
        click(QStringLiteral("pickImageButton"));
        // Sent once the picture has been decoded.
        ASSERT_TRUE(waitUntil([&] { return !vision.pending.empty(); }));
        // Exactly one pending promise shows the pick produced a single recognition request.
        ASSERT_EQ(vision.pending.size(), 1u);
        vision.answer(objects);
        ASSERT_TRUE(waitUntil([&] { return !page->isDetecting(); }));
    }
    // The picture size stays empty until the picture has been loaded into the area. Box centres
    // and the drawing overlay depend on it.
    void waitForPicture()
    {
        ASSERT_TRUE(waitUntil([&] { return !page->pictureArea()->scene().pictureSize.isEmpty(); }));
    }

    // Rows are found by object name. The tests assume findChildren returns them in list order.
    QList<QWidget *> rows() const { return page->findChildren<QWidget *>(QStringLiteral("resultRow")); }
    QWidget *row(int i) const { return rows().at(i); }
    template <typename T = QWidget> T *inRow(int i, const QString &name) const { return row(i)->findChild<T *>(name); }
    // Some row fields are labels and others are buttons (the English name can be clicked), so this
    // tries a label first and falls back to the button text.
    QString rowText(int i, const QString &name) const
    {
        if (auto *label = inRow<QLabel>(i, name))
            return label->text();
        return inRow<QAbstractButton>(i, name)->text();
    }
    // isVisibleTo(page) checks visibility within the page's own tree.
    bool shown(const QString &name) const { return find(name)->isVisibleTo(page); }
    QToolButton *saveAction() const { return find<QToolButton>(QStringLiteral("saveRecognitionButton")); }
    // The sentinel text makes a failed EXPECT_EQ print a readable value when no search page was
    // pushed.
    QString searchedFor() const
    {
        auto *search = qobject_cast<WordSearchPage *>(navigator->currentPage());
        return search ? search->initialQuery() : QStringLiteral("<no search page>");
    }
    // Deferred deletes are flushed so the popped search page is gone before the next click or
    // find.
    void backToPage()
    {
        navigator->back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The centre of entry `i`'s box in the picture area.
    QPoint boxCentre(int i) const
    {
        // FitGeometry maps picture coordinates into the area's widget space. The entry's box is
        // dereferenced, so it must have one.
        const FitGeometry fit = FitGeometry::of(page->pictureArea()->scene().pictureSize,
                                                QSizeF(page->pictureArea()->size()));
        return fit.displayRect(*page->entries().at(i).object.box).center().toPoint();
    }
    // The press is held until the entry count changes or three long-press periods pass. The wait's
    // result is ignored, so a press that changes nothing simply runs out the time before release.
    void longPress(const QPoint &point)
    {
        const qsizetype before = page->entries().size();
        QTest::mousePress(page->pictureArea(), Qt::LeftButton, {}, point);
        waitUntil([&] { return page->entries().size() != before; }, PictureArea::longPressMs * 3);
        QTest::mouseRelease(page->pictureArea(), Qt::LeftButton, {}, point);
    }
    // Returns the first visible top-level widget with that name, cast to T, or nullptr.
    template <typename T> T *topLevel(const QString &name) const
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == name && widget->isVisible())
                return qobject_cast<T *>(widget);
        }
        return nullptr;
    }

    FakeDialogProvider dialogs;
    FakeVision vision;
    ObjectDetectionPage *page = nullptr;
    QString picturePath;
};

// The confidences sit on both sides of percent boundaries. 0.8 shows 80%, but 0.7999 shows 79% and
// 0.4999 shows 49%, so the chip cuts off the fraction instead of rounding. "笔" has no English
// name, and neither it nor "光" has a box.
const Objects fourObjects{object(QStringLiteral("杯子"), QStringLiteral("cup"), 0.8, BBox{100, 100, 300, 200}),
                          object(QStringLiteral("桌子"), QStringLiteral("table"), 0.7999, BBox{0, 250, 900, 240}),
                          object(QStringLiteral("笔"), QString(), 0.5),
                          object(QStringLiteral("光"), QStringLiteral("light"), 0.4999)};

} // namespace

// The help text must span exactly five lines, and the save action stays hidden while nothing is
// recognised.
TEST_F(ObjectDetectionPageTest, ThePlaceholderOffersPickingAndTheSavedPictures)
{
    start();
    EXPECT_EQ(text(QStringLiteral("placeholderTitle")), QStringLiteral("拍照识物"));
    EXPECT_EQ(text(QStringLiteral("placeholderHelp")).split(QLatin1Char('\n')).size(), 5);
    EXPECT_EQ(text(QStringLiteral("pickImageButton")), QStringLiteral("选择图片"));
    EXPECT_EQ(text(QStringLiteral("openSavedButton")), QStringLiteral("已保存"));
    EXPECT_FALSE(saveAction()->isVisibleTo(page));
}

// An empty answer stands for a cancelled dialog. The request must offer one image filter with six
// extensions, and nothing may reach the recognizer.
TEST_F(ObjectDetectionPageTest, ACancelledFileDialogLeavesThePlaceholder)
{
    start();
    dialogs.answerOpenFile(QString());
    click(QStringLiteral("pickImageButton"));
    ASSERT_EQ(dialogs.openFileRequests.size(), 1);
    const OpenFileRequest request = dialogs.openFileRequests.first();
    ASSERT_EQ(request.filters.size(), 1);
    EXPECT_EQ(request.filters.first().label, QStringLiteral("图片"));
    EXPECT_EQ(request.filters.first().extensions, (QStringList{"jpg", "jpeg", "png", "gif", "bmp", "webp"}));
    EXPECT_TRUE(shown(QStringLiteral("detectionPlaceholder")));
    EXPECT_TRUE(vision.paths.isEmpty());
}

// The busy state is checked right after the click, before the picture is decoded. The overlay may
// not exist until the picture is loaded, which is why it is checked twice. The row without an
// English name shows "—".
TEST_F(ObjectDetectionPageTest, ASuccessListsTheEntriesInOrderWithTheirTexts)
{
    start();
    dialogs.answerOpenFile(picturePath);
    click(QStringLiteral("pickImageButton"));
    EXPECT_TRUE(page->pictureArea()->isBusy());
    EXPECT_EQ(find<QLabel>(QStringLiteral("busyText"))->text(), QStringLiteral("DeepSeek AI 正在识别..."));
    ASSERT_TRUE(waitUntil([&] { return !vision.pending.empty(); }));
    vision.answer(fourObjects);
    ASSERT_TRUE(waitUntil([&] { return !page->isDetecting(); }));

    EXPECT_FALSE(page->pictureArea()->isBusy());
    EXPECT_FALSE(shown(QStringLiteral("errorBanner")));
    EXPECT_TRUE(shown(QStringLiteral("resultsPanel")));
    EXPECT_TRUE(saveAction()->isVisibleTo(page));
    EXPECT_EQ(saveAction()->toolTip(), QStringLiteral("保存识别图片"));
    EXPECT_EQ(text(QStringLiteral("resultCount")), QStringLiteral("共 4 个"));
    EXPECT_TRUE(shown(QStringLiteral("placeHint")));
    ASSERT_EQ(rows().size(), 4);
    const QStringList names{"杯子", "桌子", "笔", "光"};
    const QStringList english{"cup", "table", "—", "light"};
    const QStringList chips{"80%", "79%", "50%", "49%"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rowText(i, QStringLiteral("rowNameCn")), names.at(i));
        EXPECT_EQ(rowText(i, QStringLiteral("rowSource")), QStringLiteral("DeepSeek"));
        EXPECT_EQ(rowText(i, QStringLiteral("rowEnglish")), english.at(i));
        EXPECT_EQ(rowText(i, QStringLiteral("rowConfidence")), chips.at(i));
    }
    EXPECT_TRUE(page->pictureArea()->scene().overlay || page->pictureArea()->scene().pictureSize.isEmpty());
    waitForPicture();
    EXPECT_TRUE(page->pictureArea()->scene().overlay);
}

// An empty object list counts as a failure with its own banner text. Retry sends the same path
// again without asking for a file, so paths holds it twice.
TEST_F(ObjectDetectionPageTest, NothingFoundShowsTheBannerAndRetrySendsTheSamePicture)
{
    start();
    recognize({});
    EXPECT_TRUE(shown(QStringLiteral("errorBanner")));
    EXPECT_EQ(text(QStringLiteral("errorText")), QStringLiteral("未能识别到物体，请换一张更清晰的图片重试"));
    EXPECT_FALSE(shown(QStringLiteral("resultsPanel")));
    EXPECT_FALSE(saveAction()->isVisibleTo(page));

    click(QStringLiteral("retryButton"));
    EXPECT_FALSE(shown(QStringLiteral("errorBanner")));
    EXPECT_EQ(vision.paths, (QStringList{picturePath, picturePath}));
    vision.answer({object(QStringLiteral("猫"), QStringLiteral("cat"), 0.9)});
    ASSERT_TRUE(waitUntil([&] { return !page->isDetecting(); }));
    EXPECT_TRUE(shown(QStringLiteral("resultsPanel")));
}

// The "Exception: " prefix of the thrown message is dropped, and the rest follows the "识别失败："
// lead.
TEST_F(ObjectDetectionPageTest, AFailureShowsItsTextAndRetrySendsTheSamePicture)
{
    start();
    dialogs.answerOpenFile(picturePath);
    click(QStringLiteral("pickImageButton"));
    ASSERT_TRUE(waitUntil([&] { return !vision.pending.empty(); }));
    vision.fail(QStringLiteral("Exception: 网络连接失败"));
    ASSERT_TRUE(waitUntil([&] { return !page->isDetecting(); }));
    EXPECT_EQ(text(QStringLiteral("errorText")), QStringLiteral("识别失败：网络连接失败"));
    EXPECT_FALSE(shown(QStringLiteral("resultsPanel")));
    click(QStringLiteral("retryButton"));
    EXPECT_EQ(vision.paths, (QStringList{picturePath, picturePath}));
}

// Repicking from the banner opens a sheet whose library entry asks for a file again. The second
// request carries the new path.
TEST_F(ObjectDetectionPageTest, RepickingFromTheBannerGoesThroughTheSheet)
{
    start();
    recognize({});
    click(QStringLiteral("repickButton"));
    auto *entry = window->findChild<QPushButton *>(QStringLiteral("pickFromLibraryButton"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("从相册选择"));
    const QString other = writePicture(QStringLiteral("other.png"), QSize(300, 300));
    dialogs.answerOpenFile(other);
    QTest::mouseClick(entry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return vision.paths.size() == 2; }));
    EXPECT_EQ(vision.paths.last(), other);
}

// Flushing deferred deletes removes the row widget. The picture area stays shown once the panel
// and save action are hidden.
TEST_F(ObjectDetectionPageTest, DeletingTheLastEntryHidesThePanelAndTheSaveAction)
{
    start();
    recognize({object(QStringLiteral("猫"), QStringLiteral("cat"), 0.9)});
    QTest::mouseClick(inRow<QToolButton>(0, QStringLiteral("rowDeleteButton")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page->entries().isEmpty());
    EXPECT_FALSE(shown(QStringLiteral("resultsPanel")));
    EXPECT_FALSE(saveAction()->isVisibleTo(page));
    EXPECT_TRUE(shown(QStringLiteral("pictureArea")));
}

// Blank input is ignored and nothing is pushed. Other input is trimmed before the search page
// receives it.
TEST_F(ObjectDetectionPageTest, TheSearchBoxTrimsAndIgnoresBlanks)
{
    start();
    recognize(fourObjects);
    auto *search = find<QLineEdit>(QStringLiteral("searchEdit"));
    EXPECT_EQ(search->placeholderText(), QStringLiteral("搜索单词（中↔英互译）"));
    search->setText(QStringLiteral("   "));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(navigator->currentPage(), page);
    search->setText(QStringLiteral("  apple  "));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(searchedFor(), QStringLiteral("apple"));
}

// Row 0 searches its English name. Row 2 has no English name, so its search button uses the
// Chinese one. A click at x = 60 on row 1 counts as a tap on the row.
TEST_F(ObjectDetectionPageTest, ARowSearchesItsEnglishNameElseItsChineseName)
{
    start();
    recognize(fourObjects);
    QTest::mouseClick(inRow<QAbstractButton>(0, QStringLiteral("rowEnglish")), Qt::LeftButton);
    EXPECT_EQ(searchedFor(), QStringLiteral("cup"));
    backToPage();
    QTest::mouseClick(inRow<QToolButton>(2, QStringLiteral("rowSearchButton")), Qt::LeftButton);
    EXPECT_EQ(searchedFor(), QStringLiteral("笔"));
    backToPage();
    // A tap elsewhere on the row searches too.
    QTest::mouseClick(row(1), Qt::LeftButton, {}, QPoint(60, row(1)->height() / 2));
    EXPECT_EQ(searchedFor(), QStringLiteral("table"));
}

// The placing index starts at 2, on "笔". Deleting row 0 shifts it to 1. Deleting the new row 2
// ("光") leaves it at 1. Deleting row 1 ends placing, which leaves 4 − 3 = 1 entry.
TEST_F(ObjectDetectionPageTest, ThePlacingIndexFollowsDeletions)
{
    start();
    recognize(fourObjects);
    QTest::mouseClick(inRow<QToolButton>(2, QStringLiteral("rowPlaceButton")), Qt::LeftButton);
    EXPECT_EQ(page->placingIndex(), 2);
    EXPECT_TRUE(shown(QStringLiteral("cancelPlacingChip")));
    EXPECT_FALSE(shown(QStringLiteral("placeHint")));
    EXPECT_EQ(page->pictureArea()->scene().placingLabel, QStringLiteral("笔"));

    // An earlier entry goes: placing moves down with its entry.
    QTest::mouseClick(inRow<QToolButton>(0, QStringLiteral("rowDeleteButton")), Qt::LeftButton);
    EXPECT_EQ(page->placingIndex(), 1);
    EXPECT_EQ(page->pictureArea()->scene().placingLabel, QStringLiteral("笔"));
    // A later one goes: nothing changes.
    QTest::mouseClick(inRow<QToolButton>(2, QStringLiteral("rowDeleteButton")), Qt::LeftButton);
    EXPECT_EQ(page->placingIndex(), 1);
    // The entry itself goes: placing ends.
    QTest::mouseClick(inRow<QToolButton>(1, QStringLiteral("rowDeleteButton")), Qt::LeftButton);
    EXPECT_EQ(page->placingIndex(), std::nullopt);
    EXPECT_FALSE(shown(QStringLiteral("cancelPlacingChip")));
    EXPECT_EQ(page->entries().size(), 1);
}

// Row 1 ("桌子") is being placed. Picture point (500, 10) lies above the cup box (y 100–300) and the
// table box (y 250–490), so the tap adds a fifth entry with the same names and source "手动放置" at
// 100%. The source entry keeps its own box, and placing ends.
TEST_F(ObjectDetectionPageTest, PlacingByTapAddsAnEntryWithTheNamesAndEndsPlacing)
{
    start();
    recognize(fourObjects);
    waitForPicture();
    QTest::mouseClick(inRow<QToolButton>(1, QStringLiteral("rowPlaceButton")), Qt::LeftButton);
    // A long press on no box while placing adds nothing.
    longPress(QPoint(5, 5));
    EXPECT_EQ(page->entries().size(), 4);
    // A tap on a box opens that box's dialog and placing goes on.
    QTest::mouseClick(page->pictureArea(), Qt::LeftButton, {}, boxCentre(0));
    auto *edit = topLevel<QDialog>(QStringLiteral("editAnnotationDialog"));
    ASSERT_NE(edit, nullptr);
    edit->reject();
    EXPECT_EQ(page->placingIndex(), 1);

    const FitGeometry fit = FitGeometry::of(page->pictureArea()->scene().pictureSize,
                                            QSizeF(page->pictureArea()->size()));
    const QPoint free = QPointF(fit.offsetX + 500 * fit.scale, fit.offsetY + 10 * fit.scale).toPoint();
    QTest::mouseClick(page->pictureArea(), Qt::LeftButton, {}, free);
    ASSERT_EQ(page->entries().size(), 5);
    const DetectionEntry &placed = page->entries().last();
    EXPECT_EQ(placed.nameCn, QStringLiteral("桌子"));
    EXPECT_EQ(placed.nameEn, QStringLiteral("table"));
    EXPECT_EQ(placed.object.source, QStringLiteral("手动放置"));
    EXPECT_TRUE(placed.object.box.has_value());
    EXPECT_EQ(page->entries().at(1).object.box, (BBox{0, 250, 900, 240}));
    EXPECT_EQ(page->placingIndex(), std::nullopt);
    EXPECT_EQ(rowText(4, QStringLiteral("rowConfidence")), QStringLiteral("100%"));
}

// A long press on the cup box deletes it, so "桌子" becomes first. Picture point (20, 20) is outside
// both boxes, so a long press there adds "新标注" with source "手动添加".
TEST_F(ObjectDetectionPageTest, ALongPressOnABoxDeletesItAndElsewhereAddsOne)
{
    start();
    recognize(fourObjects);
    waitForPicture();
    longPress(boxCentre(0));
    ASSERT_EQ(page->entries().size(), 3);
    EXPECT_EQ(page->entries().first().nameCn, QStringLiteral("桌子"));

    const FitGeometry fit = FitGeometry::of(page->pictureArea()->scene().pictureSize,
                                            QSizeF(page->pictureArea()->size()));
    longPress(QPointF(fit.offsetX + 20 * fit.scale, fit.offsetY + 20 * fit.scale).toPoint());
    ASSERT_EQ(page->entries().size(), 4);
    EXPECT_EQ(page->entries().last().nameCn, QStringLiteral("新标注"));
    EXPECT_EQ(page->entries().last().object.source, QStringLiteral("手动添加"));
}

// After a 10 px move the box is selected. A move 2000 px left is clamped so the left edge stops at
// 0 and the 300×200 size is kept. Releasing clears the selection.
TEST_F(ObjectDetectionPageTest, DraggingABoxMovesItInAmberAndClampsItToThePicture)
{
    start();
    recognize(fourObjects);
    waitForPicture();
    PictureArea *area = page->pictureArea();
    const QPoint start = boxCentre(0);
    QTest::mousePress(area, Qt::LeftButton, {}, start);
    QTest::mouseMove(area, start + QPoint(10, 0));
    EXPECT_EQ(area->scene().selected, 0);
    QTest::mouseMove(area, start - QPoint(2000, 0));
    QTest::mouseRelease(area, Qt::LeftButton, {}, start - QPoint(2000, 0));
    EXPECT_EQ(area->scene().selected, std::nullopt);
    const BBox box = *page->entries().first().object.box;
    EXPECT_DOUBLE_EQ(box.left, 0);
    EXPECT_DOUBLE_EQ(box.width, 300);
    EXPECT_DOUBLE_EQ(box.height, 200);
}

// Both names are trimmed, and an all-blank Chinese name is accepted as empty. object.cn keeps the
// recognizer's original name, so only the entry's display names change.
TEST_F(ObjectDetectionPageTest, EditingTrimsBothNamesAndAcceptsEmptyOnes)
{
    start();
    recognize(fourObjects);
    QTest::mouseClick(inRow<QToolButton>(0, QStringLiteral("rowEditButton")), Qt::LeftButton);
    auto *dialog = topLevel<QDialog>(QStringLiteral("editAnnotationDialog"));
    ASSERT_NE(dialog, nullptr);
    auto *cn = dialog->findChild<QLineEdit *>(QStringLiteral("editNameCn"));
    auto *en = dialog->findChild<QLineEdit *>(QStringLiteral("editNameEn"));
    EXPECT_EQ(cn->text(), QStringLiteral("杯子"));
    EXPECT_EQ(en->text(), QStringLiteral("cup"));
    cn->setText(QStringLiteral("  "));
    en->setText(QStringLiteral(" mug "));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("dialogConfirmButton")), Qt::LeftButton);
    EXPECT_EQ(page->entries().first().nameCn, QString());
    EXPECT_EQ(page->entries().first().nameEn, QStringLiteral("mug"));
    EXPECT_EQ(page->entries().first().object.cn, QStringLiteral("杯子"));
    EXPECT_EQ(rowText(0, QStringLiteral("rowNameCn")), QString());
    EXPECT_EQ(rowText(0, QStringLiteral("rowEnglish")), QStringLiteral("mug"));
}

// An empty file, a broken one and a picture bomb (refused from its header):
// the page says it cannot read the picture and why, and sends nothing, also
// on "重试".
TEST_F(ObjectDetectionPageTest, APictureTheDecoderCannotReadIsNeverSent)
{
    // Each file is picked through pickImage directly. Retry must neither start detection nor
    // change the message, and across all four files the recognizer sees no path.
    start();
    const struct
    {
        QString name;
        QByteArray bytes;
        QString message;
    } pictures[] = {
        {QStringLiteral("empty.jpg"), QByteArray(), QStringLiteral("无法读取这张图片：文件是空的（0 字节）")},
        {QStringLiteral("broken.png"), QByteArray("not a picture"),
         QStringLiteral("无法读取这张图片：这不是能识别的图片文件")},
        {QStringLiteral("bomb.png"), pngClaiming(30000, 30000),
         QStringLiteral("无法读取这张图片：图片太大（30000×30000 像素）")},
        {QStringLiteral("bomb-alpha.png"), pngClaiming(30000, 30000, true),
         QStringLiteral("无法读取这张图片：图片太大（30000×30000 像素）")},
    };
    for (const auto &[name, bytes, message] : pictures) {
        const QString path = env.root() + u'/' + name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        dialogs.answerOpenFile(path);
        page->pickImage();
        ASSERT_TRUE(waitUntil([&] { return !page->isDetecting(); })) << name.toStdString();
        EXPECT_EQ(text(QStringLiteral("errorText")), message) << name.toStdString();
        EXPECT_TRUE(shown(QStringLiteral("errorBanner")));
        click(QStringLiteral("retryButton"));
        EXPECT_FALSE(page->isDetecting());
        EXPECT_EQ(text(QStringLiteral("errorText")), message);
    }
    EXPECT_TRUE(vision.paths.isEmpty()) << vision.paths.join(u' ').toStdString();
    EXPECT_TRUE(page->entries().isEmpty());
}

// The QPointer turns null once the popped page is deleted. An answer arriving after that must not
// show a snack.
TEST_F(ObjectDetectionPageTest, APageClosedWhileRecognisingDropsTheAnswer)
{
    start();
    dialogs.answerOpenFile(picturePath);
    click(QStringLiteral("pickImageButton"));
    ASSERT_TRUE(waitUntil([&] { return !vision.pending.empty(); }));
    const QPointer<ObjectDetectionPage> leaving(page);
    navigator->back();
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return leaving.isNull();
    }));
    vision.answer(fourObjects);
    processQueuedEvents();
    EXPECT_FALSE(snacks->isShowing());
}

// With nothing saved, the gallery button only shows a snack. Saving writes a picture three times
// the area's size and a caption with one line per entry: "name (english)", or the bare name when
// there is no English name. On a fresh page, the gallery lists it, previews the caption, and after
// a confirmed long press deletes both files and closes.
TEST_F(ObjectDetectionPageTest, SavingWritesBothFilesAndTheGalleryDeletesThem)
{
    start();
    find(QStringLiteral("openSavedButton"));
    click(QStringLiteral("openSavedButton"));
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    EXPECT_EQ(snacks->currentText(), QStringLiteral("暂无保存的识物图片"));
    EXPECT_EQ(snacks->currentBackground(), QColor::fromRgba(0xFFFF9800));
    snacks->clear();

    recognize(fourObjects);
    waitForPicture();
    QTest::mouseClick(saveAction(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    EXPECT_EQ(snacks->currentText(), QStringLiteral("已保存图片和识别数据"));
    EXPECT_EQ(snacks->currentBackground(), QColor::fromRgba(0xFF4CAF50));
    EXPECT_EQ(snacks->currentDurationMs(), 2000);
    snacks->clear();

    const QString folder = QDir(AppPaths::documentsDir()).filePath(QStringLiteral("识物保存"));
    const QStringList saved = SavedRecognitions::list(folder);
    ASSERT_EQ(saved.size(), 1);
    const QImage picture(saved.first());
    EXPECT_EQ(picture.size(), page->pictureArea()->size() * 3);
    EXPECT_EQ(SavedRecognitions::caption(saved.first()), QStringLiteral("杯子 (cup)\n桌子 (table)\n笔\n光 (light)"));

    navigator->back();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    start();
    click(QStringLiteral("openSavedButton"));
    SavedGalleryDialog *gallery = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (gallery = topLevel<SavedGalleryDialog>(QStringLiteral("savedGalleryDialog"))) != nullptr; }));
    EXPECT_EQ(gallery->findChild<QLabel *>(QStringLiteral("galleryCount"))->text(), QStringLiteral("共 1 张"));
    EXPECT_EQ(gallery->findChild<QLabel *>(QStringLiteral("galleryTitle"))->text(), QStringLiteral("已保存的识物图片"));

    // The preview shows the names.
    QDialog *preview = nullptr;
    QObject::connect(gallery, &SavedGalleryDialog::previewShown, gallery, [&](QDialog *shown) { preview = shown; });
    auto *cell = gallery->findChild<GalleryCell *>(QStringLiteral("galleryCell"));
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return preview != nullptr; }));
    EXPECT_EQ(preview->findChild<QLabel *>(QStringLiteral("previewCaption"))->text(),
              QStringLiteral("杯子 (cup)\n桌子 (table)\n笔\n光 (light)"));
    preview->reject();

    // A long press asks, and "删除" removes both files and closes the gallery.
    const QPointer<SavedGalleryDialog> open(gallery);
    dialogs.answerConfirm(true);
    QTest::mousePress(cell, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !dialogs.confirmRequests.isEmpty(); }, 3000));
    QTest::mouseRelease(cell, Qt::LeftButton);
    const ConfirmRequest asked = dialogs.confirmRequests.first();
    EXPECT_EQ(asked.title, QStringLiteral("删除图片"));
    EXPECT_EQ(asked.message, QStringLiteral("确定要删除这张识物图片吗？"));
    EXPECT_EQ(asked.confirmText, QStringLiteral("删除"));
    EXPECT_TRUE(asked.destructive);
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return open.isNull();
    }));
    EXPECT_FALSE(QFile::exists(saved.first()));
    EXPECT_FALSE(QFile::exists(SavedRecognitions::documentFor(saved.first())));
}

// A plain file at the folder's path stops the folder from being created, so the save fails with
// the "保存失败: " snack.
TEST_F(ObjectDetectionPageTest, ASaveThatCannotWriteSaysSoInRed)
{
    start();
    recognize(fourObjects);
    waitForPicture();
    // A file where the folder should be.
    QFile blocker(QDir(AppPaths::documentsDir()).filePath(QStringLiteral("识物保存")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QTest::mouseClick(saveAction(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    EXPECT_TRUE(snacks->currentText().startsWith(QStringLiteral("保存失败: ")));
    EXPECT_EQ(snacks->currentBackground(), QColor::fromRgba(0xFFF44336));
}

// The real service behind the page, against the fake backend.
TEST_F(ObjectDetectionPageTest, ALearnerWhoNeverSignedInIsToldToSignInNotToSignOut)
{
    // With no sign-in token and no DeepSeek key, the real service fails. The text must point to
    // signing in or an API key, not to signing out.
    SecretStore::instance().remove(SecretKeys::authToken);
    SecretStore::instance().remove(SecretKeys::deepseekApiKey);
    page = new ObjectDetectionPage;
    open(page);
    dialogs.answerOpenFile(picturePath);
    click(QStringLiteral("pickImageButton"));
    ASSERT_TRUE(waitUntil([&] { return !page->isDetecting(); }, 20000));
    ASSERT_TRUE(shown(QStringLiteral("errorBanner")));
    const QString error = text(QStringLiteral("errorText"));
    EXPECT_FALSE(error.contains(QStringLiteral("退出账号"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("登录"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("API Key"))) << error.toStdString();
}

TEST_F(ObjectDetectionPageTest, TheBackendWayFillsTheListThroughTheService)
{
    // The backend sends boxes as fractions of the 1000×500 picture: left 0.1×1000 = 100, top
    // 0.2×500 = 100, width 0.3×1000 = 300, height 0.4×500 = 200. The boxed "狗" is listed first
    // although it was sent second, and 0.91 shows 91%.
    FakeBackend backend;
    ApiConfig::setBaseUrlOverride(backend.baseUrl());
    SecretStore::instance().setValue(SecretKeys::authToken, QStringLiteral("token-1"));
    const QJsonObject box{{"left", 0.1}, {"top", 0.2}, {"width", 0.3}, {"height", 0.4}};
    backend.on(
        "POST", QStringLiteral("/api/vision/recognize"),
        FakeReply::json(QJsonObject{
            {"objects",
             QJsonArray{QJsonObject{{"name_cn", "猫"}, {"name_en", "cat"}, {"confidence", 0.91}},
                        QJsonObject{{"name_cn", "狗"}, {"name_en", "dog"}, {"confidence", 0.6}, {"box", box}}}}}));
    page = new ObjectDetectionPage;
    open(page);
    dialogs.answerOpenFile(picturePath);
    click(QStringLiteral("pickImageButton"));
    ASSERT_TRUE(waitUntil([&] { return !page->isDetecting(); }, 20000));
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(rowText(0, QStringLiteral("rowNameCn")), QStringLiteral("狗"));
    EXPECT_EQ(page->entries().first().object.box, (BBox{100, 100, 300, 200}));
    EXPECT_EQ(rowText(1, QStringLiteral("rowConfidence")), QStringLiteral("91%"));

    // A bare 500 reply ends in an error prefixed "识别失败：". The base URL is then pointed back at
    // quietBackend so later tests do not reach this backend after it is destroyed.
    backend.on("POST", QStringLiteral("/api/vision/recognize"), FakeReply::empty(500));
    dialogs.answerOpenFile(picturePath);
    page->pickImage();
    ASSERT_TRUE(waitUntil([&] { return !page->isDetecting(); }, 20000));
    EXPECT_TRUE(text(QStringLiteral("errorText")).startsWith(QStringLiteral("识别失败：")));
    ApiConfig::setBaseUrlOverride(quietBackend.baseUrl());
}

// A phone photo of 48 megapixels passes the reader's limit decoded whole: it
// is read at the size it is drawn, keeps its own size for the boxes and is
// sent as it is.
TEST_F(ObjectDetectionPageTest, AFortyEightMegapixelPhotoIsShownAndSent)
{
    // The 8000×6000 photo is sent once and keeps its full size as the picture size. The box
    // fractions scale against it: 0.1×8000 = 800, 0.2×6000 = 1200, 0.3×8000 = 2400, 0.4×6000 =
    // 2400.
    const QString path = env.root() + QStringLiteral("/phone.jpg");
    {
        QImage photo(8000, 6000, QImage::Format_RGB32);
        photo.fill(QColor(0x55, 0x77, 0x99));
        ASSERT_TRUE(photo.save(path, "JPEG", 40));
    }
    FakeBackend backend;
    ApiConfig::setBaseUrlOverride(backend.baseUrl());
    SecretStore::instance().setValue(SecretKeys::authToken, QStringLiteral("token-1"));
    const QJsonObject box{{"left", 0.1}, {"top", 0.2}, {"width", 0.3}, {"height", 0.4}};
    backend.on("POST", QStringLiteral("/api/vision/recognize"),
               FakeReply::json(QJsonObject{
                   {"objects", QJsonArray{QJsonObject{{"name_cn", "天空"}, {"name_en", "sky"}, {"box", box}}}}}));
    page = new ObjectDetectionPage;
    open(page);
    dialogs.answerOpenFile(path);
    click(QStringLiteral("pickImageButton"));
    ASSERT_TRUE(waitUntil([&] { return !page->isDetecting(); }, 20000));
    EXPECT_FALSE(shown(QStringLiteral("errorBanner"))) << text(QStringLiteral("errorText")).toStdString();
    EXPECT_EQ(backend.requestCount(), 1);
    EXPECT_EQ(page->pictureArea()->scene().pictureSize, QSizeF(8000, 6000));
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(page->entries().first().object.box, (BBox{800, 1200, 2400, 2400}));
    ApiConfig::setBaseUrlOverride(quietBackend.baseUrl());
}
