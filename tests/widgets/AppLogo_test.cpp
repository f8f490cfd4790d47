/*
 * Tests AppLogo, which shows images/logo.jpg, or logo_dark.png when asked, from the assets root as
 * a rounded square. When the file is missing it falls back to a gradient with a white icon. The
 * fixture points the test environment at an empty assets directory, so each test starts on the
 * fallback and writes flat-coloured pictures as it needs them. render() lays the logo alone on a
 * fresh page and grabs that page. Colours are compared per channel within a tolerance to allow for
 * scaling and antialiasing.
 */
#include "support/TestEnv.h"
#include "widgets/AppLogo.h"

#include <QDir>
#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

class AppLogoTest : public EnvTest
{
protected:
    // Only the images folder is made and no picture is written, so a new logo starts on the
    // fallback.
    AppLogoTest()
    {
        assets = QDir(env.root()).filePath(QStringLiteral("assets"));
        QDir().mkpath(QDir(assets).filePath(QStringLiteral("images")));
        env.setAssetsRoot(assets);
    }

    void writePicture(const QString &name, const QColor &color)
    {
        // A 120 by 80 picture has a 3:2 shape, so covering a square means cropping its sides.
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(QDir(assets).filePath(QStringLiteral("images/") + name)));
    }

    // Shows `logo` alone on a page and returns what the page shows.
    QImage render(AppLogo *logo)
    {
        // Each call replaces the previous page. The layout reparents the logo into the page, which
        // then owns it.
        page = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(page.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(logo);
        // Sized to the logo's hint so the grab holds the logo and nothing more.
        page->resize(logo->sizeHint());
        page->show();
        return page->grab().toImage();
    }

    // Alpha is ignored, and each of red, green and blue may differ by up to the tolerance.
    static bool near(const QColor &a, const QColor &b, int tolerance)
    {
        return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
            && qAbs(a.blue() - b.blue()) <= tolerance;
    }

    QString assets;
    std::unique_ptr<QWidget> page;
};

} // namespace

TEST_F(AppLogoTest, MissingPictureShowsTheGradientWithAWhiteSchoolIcon)
{
    auto *logo = new AppLogo(72, false);
    EXPECT_TRUE(logo->isShowingFallback());
    EXPECT_TRUE(logo->picturePath().endsWith(QStringLiteral("images/logo.jpg")));
    const QImage shown = render(logo);
    const QRect box = logo->logoRect().toRect();
    EXPECT_EQ(box.size(), QSize(72, 72));
    // The fallback gradient is sampled one pixel inside its left and right edges at mid-height.
    EXPECT_TRUE(near(shown.pixelColor(box.left() + 1, box.center().y()), QColor::fromRgb(0x6366F1), 6));
    EXPECT_TRUE(near(shown.pixelColor(box.right() - 1, box.center().y()), QColor::fromRgb(0x8B5CF6), 6));

    // The icon (36 wide, centred) has white in it; the gradient around it has none.
    int white = 0;
    // Offsets 18 to 54 cover the middle 36 pixels of the 72 box, where the icon sits; more than
    // 100 white pixels there shows it was drawn.
    for (int y = box.top() + 18; y < box.top() + 54; ++y) {
        for (int x = box.left() + 18; x < box.left() + 54; ++x)
            white += near(shown.pixelColor(x, y), Qt::white, 10) ? 1 : 0;
    }
    EXPECT_GT(white, 100);
    // Rounded by 18: the box's corner shows the page.
    EXPECT_EQ(shown.pixelColor(box.topLeft()), page->palette().color(QPalette::Window));
}

TEST_F(AppLogoTest, ShowsThePictureCoveringTheSquare)
{
    writePicture(QStringLiteral("logo.jpg"), QColor(200, 30, 40));
    auto *logo = new AppLogo(72, false);
    EXPECT_FALSE(logo->isShowingFallback());
    const QImage shown = render(logo);
    const QRect box = logo->logoRect().toRect();
    // A 3:2 picture covers the square, so its left and right edges are filled too.
    EXPECT_TRUE(near(shown.pixelColor(box.center()), QColor(200, 30, 40), 12));
    EXPECT_TRUE(near(shown.pixelColor(box.left() + 2, box.center().y()), QColor(200, 30, 40), 12));
}

TEST_F(AppLogoTest, ShowsTheDarkLogoWhenItsOwnerAsks)
{
    writePicture(QStringLiteral("logo.jpg"), QColor(200, 30, 40));
    auto *logo = new AppLogo(72, false);
    // Rendered first so the later grab shows a logo that is already on a page.
    render(logo);

    // Switching to dark looks for logo_dark.png, which does not exist yet, so the fallback shows
    // even though logo.jpg is there.
    logo->setUseDarkLogo(true);
    EXPECT_TRUE(logo->picturePath().endsWith(QStringLiteral("images/logo_dark.png")));
    EXPECT_TRUE(logo->isShowingFallback());

    writePicture(QStringLiteral("logo_dark.png"), QColor(20, 160, 60));
    // Toggling off and on makes the logo look for the dark picture again now that it exists.
    logo->setUseDarkLogo(false);
    logo->setUseDarkLogo(true);
    EXPECT_FALSE(logo->isShowingFallback());
    const QImage shown = page->grab().toImage();
    EXPECT_TRUE(near(shown.pixelColor(logo->logoRect().toRect().center()), QColor(20, 160, 60), 4));
}

TEST_F(AppLogoTest, ShadowVariantHasLargerCornersAndABrandShadowBelow)
{
    auto *logo = new AppLogo(72, true);
    // The shadow variant rounds its corners by 24 instead of 18, and its size hint is taller than
    // the logo plus the 8 px offset.
    EXPECT_EQ(logo->cornerRadius(), 24.0);
    EXPECT_EQ(AppLogo(72, false).cornerRadius(), 18.0);
    EXPECT_GT(logo->sizeHint().height(), 72 + 8);
    const QImage shown = render(logo);
    const QRect box = logo->logoRect().toRect();
    const QColor below = shown.pixelColor(box.center().x(), box.bottom() + 6);
    const QColor above = shown.pixelColor(box.center().x(), box.top() - 6);
    const QColor surface = page->palette().color(QPalette::Window);
    // Offset 8 down: more shadow under the logo than over it, tinted with the brand colour.
    EXPECT_NE(below, surface);
    // A lower red plus green below the box than above it means more shadow below. A wider
    // blue-minus-red gap than the page's shows the brand tint.
    EXPECT_LT(below.red() + below.green(), above.red() + above.green());
    EXPECT_GT(below.blue() - below.red(), surface.blue() - surface.red());
}
