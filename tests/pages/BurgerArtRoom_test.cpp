// Every place that paints the learner's burger leaves room above it: the
// sparkles and the tops of the eyes reach past the bun, and a widget that
// ends at the bun cuts them flat.
#include "PageFakes.h"

#include "pages/profile/ProfileBurgerCard.h"
#include "providers/BurgerService.h"
#include "support/ParamName.h"
#include "widgets/BurgerMascot.h"
#include "widgets/BurgerSectionDiagram.h"
#include "widgets/FacePreview.h"
#include "widgets/FillingSelectorSheet.h"
#include "widgets/FloatingBurger.h"

#include <QGridLayout>
#include <QImage>
#include <QTest>
#include <QVariantAnimation>

#include <functional>
#include <memory>

namespace {

// One place the burger is painted: builds it in `host` for the service's
// burger and gives back the widget the art is painted in.
struct BurgerPlace
{
    const char *name;
    std::function<QWidget *(BurgerService &, QWidget *host)> build;
};

// Ends the mascot's bounce, so that it is painted at rest.
QWidget *atRest(BurgerMascot *mascot)
{
    mascot->bounceAnimation()->setCurrentTime(BurgerMascot::bounceMs);
    return mascot;
}

const BurgerPlace burgerPlaces[] = {
    {"floatingBurger",
     [](BurgerService &service, QWidget *host) -> QWidget * {
         auto *layer = new FloatingBurger(service, host);
         host->layout()->addWidget(layer);
         return atRest(layer->mascot());
     }},
    {"profileCard",
     [](BurgerService &service, QWidget *host) -> QWidget * {
         auto *card = new ProfileBurgerCard(service, host);
         host->layout()->addWidget(card);
         return atRest(card->mascot());
     }},
    // In the sheet that holds it, which gives it its width (the widest
    // burger at any window the app allows).
    {"sectionCanvas",
     [](BurgerService &service, QWidget *host) -> QWidget * {
         auto *sheet = new BurgerSectionSheet(service.state(), host);
         host->layout()->addWidget(sheet);
         return sheet->findChild<BurgerSectionCanvas *>(QStringLiteral("burgerSectionCanvas"));
     }},
    {"fillingSelectorHeader",
     [](BurgerService &service, QWidget *host) -> QWidget * {
         auto *sheet = new FillingSelectorSheet(service.state().fillings, host);
         host->layout()->addWidget(sheet);
         return atRest(sheet->findChild<BurgerMascot *>(QStringLiteral("selectorBurger")));
     }},
    {"facePreview",
     [](BurgerService &service, QWidget *host) -> QWidget * {
         const BurgerState &burger = service.state();
         auto *preview = new FacePreview({burger.eyeStyle, burger.noseStyle, burger.mouthStyle, burger.bunStyle}, 96,
                                         host);
         host->layout()->addWidget(preview);
         return preview;
     }},
};

class BurgerArtRoomTest : public PageTest, public ::testing::WithParamInterface<BurgerPlace>
{
};

// The topmost row of `image` that holds a painted pixel; -1 when none does.
int firstPaintedRow(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return y;
        }
    }
    return -1;
}

} // namespace

// Each place is built as its page builds it, in a window of the smallest size;
// every eye style is tried (the sparkle dots reach furthest above the bun).
TEST_P(BurgerArtRoomTest, NothingIsCutAtTheTopEdge)
{
    BurgerService service;
    await(service.loadState(0));
    for (FillingType layer : {FillingType::lettuce, FillingType::beefPatty, FillingType::cheese})
        await(service.addFillingOverride(layer));
    for (int eye = 0; eye < kEyeStyleCount; ++eye) {
        SCOPED_TRACE(eye);
        await(service.setEyeStyle(static_cast<EyeStyle>(eye)));
        QWidget host;
        new QGridLayout(&host);
        host.resize(720, 520);
        QWidget *art = GetParam().build(service, &host);
        ASSERT_NE(art, nullptr);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        ASSERT_FALSE(art->size().isEmpty());
        // Only what the place paints itself: no background behind it.
        QImage image(art->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        art->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const int top = firstPaintedRow(image);
        ASSERT_GE(top, 0) << "nothing painted";
        // A row of air at least: art that reaches the first rows is cut there.
        EXPECT_GE(top, 2) << GetParam().name << " paints from row " << top << " of " << art->height();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, BurgerArtRoomTest, ::testing::ValuesIn(burgerPlaces), ParamName());
