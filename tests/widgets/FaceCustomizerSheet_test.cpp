/*
 * Tests FaceCustomizerSheet, where tapping a style card in one of four sections (bun, eye, nose,
 * mouth) reports the choice through a callback and moves the selection, the large preview and the
 * other cards' previews with it. Calls logs each callback as its section name and the enum's
 * integer value, so one log shows both order and values. Each card previews the current face with
 * only its own section's style swapped in. Later tests tell the selected border from the keyboard
 * focus frame by sampling pixels, and check that the future from FaceCustomizerSheet::show
 * finishes, not cancelled, for each way of closing without undoing any choice.
 */
#include "support/ParamName.h"
#include "support/TestEnv.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/BottomSheet.h"
#include "widgets/FaceCustomizerSheet.h"
#include "widgets/FocusMarks.h"

#include <QFrame>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// What the callbacks were called with, in order.
struct Calls
{
    QStringList log;
    // All four callbacks capture this, so a Calls must outlive the sheet that holds them; each
    // test declares it first for that reason.
    FaceCustomizerSheet::Callbacks callbacks()
    {
        // Ordered bun, eye, mouth, nose, matching the Callbacks parameters.
        return {
            [this](BunStyle v) { log.append(QStringLiteral("bun %1").arg(int(v))); },
            [this](EyeStyle v) { log.append(QStringLiteral("eye %1").arg(int(v))); },
            [this](MouthStyle v) { log.append(QStringLiteral("mouth %1").arg(int(v))); },
            [this](NoseStyle v) { log.append(QStringLiteral("nose %1").arg(int(v))); },
        };
    }
};

void tap(FaceStyleCard *card)
{
    // An ASSERT in this void helper ends only the helper, not the calling test.
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
}

} // namespace

TEST(FaceCustomizerSheetTest, FourTapsOnFourSectionsCallEachCallbackOnceInOrder)
{
    Calls calls;
    FaceCustomizerSheet sheet(BunStyle::classic, EyeStyle::round, MouthStyle::smile, NoseStyle::dot, calls.callbacks());
    tap(sheet.card(FaceSection::Mouth, int(MouthStyle::catMouth)));
    tap(sheet.card(FaceSection::Bun, int(BunStyle::charcoal)));
    tap(sheet.card(FaceSection::Nose, int(NoseStyle::triangle)));
    tap(sheet.card(FaceSection::Eye, int(EyeStyle::sleepy)));
    // The numbers are enum values that match each style's position in the label lists of the next
    // test: catMouth 5, charcoal 2, triangle 1, sleepy 5.
    EXPECT_EQ(calls.log,
              (QStringList{QStringLiteral("mouth 5"), QStringLiteral("bun 2"), QStringLiteral("nose 1"),
                           QStringLiteral("eye 5")}));
    const FacePreviewPainter expected{EyeStyle::sleepy, NoseStyle::triangle, MouthStyle::catMouth, BunStyle::charcoal};
    // shouldRepaint returning false means both the sheet's current choice and the large preview
    // hold exactly these four styles.
    EXPECT_FALSE(sheet.choice().shouldRepaint(expected));
    EXPECT_FALSE(sheet.largePreview()->styles().shouldRepaint(expected));
}

TEST(FaceCustomizerSheetTest, TheSelectedCardIsTappedAgainAndReportedAgain)
{
    Calls calls;
    FaceCustomizerSheet sheet(BunStyle::spinach, EyeStyle::round, MouthStyle::smile, NoseStyle::dot, calls.callbacks());
    // Tapping the card that is already selected still calls back; spinach has the value 3.
    tap(sheet.card(FaceSection::Bun, int(BunStyle::spinach)));
    EXPECT_EQ(calls.log, QStringList{QStringLiteral("bun 3")});
}

TEST(FaceCustomizerSheetTest, SectionsHoldEveryValueInOrderWithTheirLabels)
{
    Calls calls;
    FaceCustomizerSheet sheet(BunStyle::classic, EyeStyle::round, MouthStyle::smile, NoseStyle::dot, calls.callbacks());
    const auto labels = [&sheet](FaceSection section) {
        QStringList list;
        for (FaceStyleCard *card : sheet.cards(section))
            list.append(card->label());
        return list;
    };
    EXPECT_EQ(labels(FaceSection::Bun),
              (QStringList{"经典芝麻胚", "全麦胚", "竹炭胚", "菠菜胚", "甜菜红胚", "紫米胚"}));
    EXPECT_EQ(labels(FaceSection::Eye),
              (QStringList{"圆圆眼", "星星眼", "眨眨眼", "墨镜", "爱心眼", "眯眯眼", "瞪大眼"}));
    EXPECT_EQ(labels(FaceSection::Nose), (QStringList{"圆点鼻", "三角鼻", "没有鼻"}));
    EXPECT_EQ(labels(FaceSection::Mouth), (QStringList{"微笑", "大笑", "吐舌", "淡定", "惊讶", "猫嘴"}));
    for (FaceStyleCard *card : sheet.cards(FaceSection::Eye))
        EXPECT_EQ(card->width(), FaceStyleCard::cardWidth);
}

TEST(FaceCustomizerSheetTest, OpenedWithoutANoseMarksItAndDrawsNoNoseAnywhere)
{
    Calls calls;
    FaceCustomizerSheet sheet(BunStyle::beetroot, EyeStyle::wink, MouthStyle::tongue, NoseStyle::none,
                              calls.callbacks());
    FaceStyleCard *none = sheet.card(FaceSection::Nose, int(NoseStyle::none));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->label(), QStringLiteral("没有鼻"));
    EXPECT_TRUE(none->isSelected());
    // A selected card shows its preview at selectedPreview size.
    EXPECT_EQ(none->previewSize(), FaceStyleCard::selectedPreview);
    EXPECT_EQ(sheet.largePreview()->styles().nose, NoseStyle::none);
    for (FaceSection section : {FaceSection::Bun, FaceSection::Eye, FaceSection::Mouth})
        for (FaceStyleCard *card : sheet.cards(section))
            EXPECT_EQ(card->previewStyles().nose, NoseStyle::none) << card->label().toStdString();
    // The nose cards show their own nose on the current face.
    EXPECT_EQ(sheet.card(FaceSection::Nose, int(NoseStyle::dot))->previewStyles().nose, NoseStyle::dot);
    EXPECT_EQ(sheet.card(FaceSection::Nose, int(NoseStyle::dot))->previewStyles().eye, EyeStyle::wink);
}

TEST(FaceCustomizerSheetTest, SelectionMovesWithATapAndEveryPreviewFollows)
{
    Calls calls;
    FaceCustomizerSheet sheet(BunStyle::classic, EyeStyle::round, MouthStyle::smile, NoseStyle::dot, calls.callbacks());
    FaceStyleCard *round = sheet.card(FaceSection::Eye, int(EyeStyle::round));
    FaceStyleCard *glasses = sheet.card(FaceSection::Eye, int(EyeStyle::sunglasses));
    // Selected previews are 48 and the rest 44; the tap below swaps the two sizes.
    EXPECT_EQ(round->previewSize(), 48);
    EXPECT_EQ(glasses->previewSize(), 44);
    tap(glasses);
    EXPECT_TRUE(glasses->isSelected());
    EXPECT_FALSE(round->isSelected());
    EXPECT_EQ(glasses->previewSize(), 48);
    EXPECT_EQ(round->previewSize(), 44);
    EXPECT_EQ(sheet.largePreview()->styles().eye, EyeStyle::sunglasses);
    // Every card outside the eye section now previews sunglasses.
    for (FaceSection section : {FaceSection::Bun, FaceSection::Nose, FaceSection::Mouth})
        for (FaceStyleCard *card : sheet.cards(section))
            EXPECT_EQ(card->previewStyles().eye, EyeStyle::sunglasses) << card->label().toStdString();
    // Each eye card keeps its own eyes.
    EXPECT_EQ(round->previewStyles().eye, EyeStyle::round);
}

namespace {

// How far apart two colours are, channel by channel.
int faceCardColourDistance(const QColor &a, const QColor &b)
{
    // Sums the absolute channel differences; for example, (255, 0, 0) against (245, 10, 0) gives
    // 10 + 10 + 0 = 20. The tests read under 40 as the same colour and over 100 as clearly
    // different.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

} // namespace

TEST(FaceCustomizerSheetTest, AClickedCardShowsItsSelectedBorderAndTheKeyboardItsFocusFrame)
{
    Calls calls;
    FaceCustomizerSheet sheet(BunStyle::classic, EyeStyle::round, MouthStyle::smile, NoseStyle::dot, calls.callbacks());
    sheet.resize(640, 720);
    sheet.show();
    sheet.activateWindow();
    // Focus can only move inside an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    FaceStyleCard *glasses = sheet.card(FaceSection::Eye, int(EyeStyle::sunglasses));
    // The focus frame colour is taken from the theme that applies to this card.
    const QColor ring = AppTheme::focusRing(AppTheme::schemeFor(glasses));
    const auto edge = [glasses] {
        const QImage image = glasses->grab().toImage();
        // Samples the card's rim one pixel in from the left, at mid-height.
        return image.pixelColor(1, image.height() / 2);
    };

    tap(glasses);
    ASSERT_TRUE(glasses->isSelected());
    // A mouse tap gives the card focus without showing the keyboard mark.
    EXPECT_FALSE(glasses->showsFocusMark());
    // Once the highlight has faded in, the rim is the selected orange, not the focus frame.
    EXPECT_TRUE(waitUntil([&] { return faceCardColourDistance(edge(), AccentColors::materialOrange) < 40; }))
        << edge().name().toStdString();
    EXPECT_GT(faceCardColourDistance(edge(), ring), 100);

    // By keyboard the frame shows, so the learner sees where the focus is.
    FocusMarks::instance().setKeyboardNavigation(true);
    // Focus is cleared first so that setFocus with TabFocusReason is a real change of focus.
    glasses->clearFocus();
    glasses->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return glasses->hasFocus(); }));
    EXPECT_TRUE(glasses->showsFocusMark());
    EXPECT_TRUE(waitUntil([&] { return faceCardColourDistance(edge(), ring) < 40; })) << edge().name().toStdString();
    // FocusMarks is a shared instance, so keyboard navigation is switched back off for the tests
    // that follow.
    FocusMarks::instance().setKeyboardNavigation(false);
}

// name labels the instance and selects the host-destroying path; close carries out one way of
// closing.
struct CloseCase
{
    const char *name;
    std::function<void(QWidget &host, BottomSheet *sheet, FaceCustomizerSheet *content)> close;
};

class FaceCustomizerCloseTest : public ::testing::TestWithParam<CloseCase>
{
};

TEST_P(FaceCustomizerCloseTest, TheFutureFinishesOnceWhenTheSheetCloses)
{
    // Heap-allocated so that the HostGoes case can destroy it partway through.
    auto host = std::make_unique<QWidget>();
    host->resize(800, 900);
    host->show();
    QStringList log;
    const QFuture<void> closed = FaceCustomizerSheet::show(
        host.get(), BunStyle::classic, EyeStyle::round, MouthStyle::smile, NoseStyle::dot,
        [&log](BunStyle) { log.append(QStringLiteral("bun")); },
        [&log](EyeStyle) { log.append(QStringLiteral("eye")); },
        [&log](MouthStyle) { log.append(QStringLiteral("mouth")); },
        [&log](NoseStyle) { log.append(QStringLiteral("nose")); });
    auto *sheet = host->findChild<BottomSheet *>();
    auto *content = host->findChild<FaceCustomizerSheet *>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(sheet->isFitted());
    // The future stays pending while the sheet is open.
    EXPECT_FALSE(closed.isFinished());

    tap(content->card(FaceSection::Eye, int(EyeStyle::heart)));
    EXPECT_EQ(log, QStringList{QStringLiteral("eye")});
    GetParam().close(*host, sheet, content);
    // HostGoes closes nothing in its lambda; destroying the host here is what ends the sheet.
    if (std::string(GetParam().name) == "HostGoes")
        host.reset();
    EXPECT_TRUE(waitUntil([&] { return closed.isFinished(); }));
    // Every way of closing completes the future normally rather than cancelling it.
    EXPECT_FALSE(closed.isCanceled());
    // Closing reverts nothing.
    EXPECT_EQ(log, QStringList{QStringLiteral("eye")});
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FaceCustomizerCloseTest,
    ::testing::Values(CloseCase{"Done",
                                [](QWidget &, BottomSheet *, FaceCustomizerSheet *content) {
                                    auto *done = content->findChild<QPushButton *>(QStringLiteral("doneButton"));
                                    // An ASSERT here returns only from this lambda.
                                    ASSERT_NE(done, nullptr);
                                    EXPECT_EQ(done->text(), QStringLiteral("完成"));
                                    QTest::mouseClick(done, Qt::LeftButton);
                                }},
                      CloseCase{"Escape",
                                [](QWidget &, BottomSheet *sheet, FaceCustomizerSheet *) {
                                    QTest::keyClick(sheet, Qt::Key_Escape);
                                }},
                      CloseCase{"ClickOutside",
                                [](QWidget &, BottomSheet *sheet, FaceCustomizerSheet *) {
                                    ASSERT_GT(sheet->surface()->y(), 20);
                                    // (400, 10) lies above the sheet's surface, which the
                                    // assertion above places lower than y = 20, so the click lands
                                    // outside it.
                                    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(400, 10));
                                }},
                      CloseCase{"HostGoes", [](QWidget &, BottomSheet *, FaceCustomizerSheet *) {}}),
    ParamName());
