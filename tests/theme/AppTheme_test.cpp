#include "support/ui/LookChecks.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/BottomSheet.h"
#include "widgets/Card.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

// Names the theme in test listings (found by argument-dependent lookup).
static void PrintTo(Brightness brightness, std::ostream *out)
{
    *out << (brightness == Brightness::Dark ? "dark" : "light");
}

namespace {

QColor pixelAt(QWidget &widget, QPoint point)
{
    return widget.grab().toImage().pixelColor(point);
}

// Puts `child` alone in a shown page of the theme's background and returns the page.
std::unique_ptr<QWidget> pageWith(QWidget *child, QSize size)
{
    auto page = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    page->resize(size);
    page->show();
    return page;
}

class AppThemeTest : public ::testing::TestWithParam<Brightness>
{
protected:
    void SetUp() override { AppTheme::apply(*qApp, GetParam(), QStringLiteral("system")); }
    void TearDown() override { AppTheme::apply(*qApp, Brightness::Light, QStringLiteral("system")); }
    const ColorScheme &scheme() const { return AppTheme::scheme(GetParam()); }
};

} // namespace

TEST(AppTheme, BuildSetsPaletteFromScheme)
{
    const Theme dark = AppTheme::build(Brightness::Dark, QStringLiteral("system"));
    EXPECT_EQ(dark.palette.color(QPalette::Window), dark.scheme.surface);
    EXPECT_EQ(dark.palette.color(QPalette::WindowText), dark.scheme.onSurface);
    EXPECT_EQ(dark.palette.color(QPalette::Highlight), dark.scheme.primary);
    EXPECT_TRUE(dark.scheme.isDark());
    // Every colour role in the style sheet template was filled in.
    EXPECT_FALSE(dark.styleSheet.contains(QLatin1Char('{') + QStringLiteral("surface")));
    EXPECT_TRUE(dark.styleSheet.contains(dark.scheme.surfaceContainer.name()));
}

TEST(AppTheme, FontFamilySystemKeepsThePlatformFont)
{
    const QString platform = AppTheme::build(Brightness::Light, QStringLiteral("system")).font.family();
    const Theme custom = AppTheme::build(Brightness::Light, QStringLiteral("Noto Serif"));
    EXPECT_EQ(custom.font.families().value(0), QStringLiteral("Noto Serif"));
    AppTheme::apply(*qApp, Brightness::Light, QStringLiteral("Noto Serif"));
    AppTheme::apply(*qApp, Brightness::Light, QStringLiteral("system"));
    EXPECT_EQ(QApplication::font().family(), platform);
}

namespace {

// The platform's own Chinese UI face, which the theme puts first.
#if defined(Q_OS_WIN)
const QString kChineseUi = QStringLiteral("Microsoft YaHei UI");
#elif defined(Q_OS_MACOS)
const QString kChineseUi = QStringLiteral("PingFang SC");
#else
const QString kChineseUi = QStringLiteral("Noto Sans CJK SC");
#endif

} // namespace

TEST(AppTheme, FontListPutsTheChineseUiFaceFirstAndKeepsFallbacks)
{
    const QStringList system = AppTheme::fontFamilies(QStringLiteral("system"), QStringLiteral("DejaVu Sans"));
    ASSERT_GE(system.size(), 3);
    EXPECT_EQ(system.at(0), kChineseUi);
    EXPECT_EQ(system.at(1), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(QStringList(system).removeDuplicates(), 0);
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    EXPECT_TRUE(system.contains(QStringLiteral("WenQuanYi Micro Hei")));
#endif

    // A chosen font leads; the Chinese face still backs it up for Chinese text.
    const QStringList chosen = AppTheme::fontFamilies(QStringLiteral("LXGWWenKai"), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(chosen.at(0), QStringLiteral("LXGW WenKai"));
    EXPECT_EQ(chosen.mid(1), system);

    // The platform font already in the list is not named twice.
    EXPECT_EQ(AppTheme::fontFamilies(QStringLiteral("system"), kChineseUi).count(kChineseUi), 1);
    EXPECT_EQ(AppTheme::build(Brightness::Light, QStringLiteral("system")).font.families().value(0), kChineseUi);
}

TEST(AppTheme, TheKaiFontIdReachesTheInstalledFace)
{
    if (!QFontDatabase::families().contains(QStringLiteral("LXGW WenKai")))
        GTEST_SKIP() << "LXGW WenKai is not installed (scripts/setup installs it)";
    const QFont font = AppTheme::build(Brightness::Light, QStringLiteral("LXGWWenKai")).font;
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("LXGW WenKai"));
    // An id that names no installed face leaves the Chinese UI face in charge.
    const QFont unknown = AppTheme::build(Brightness::Light, QStringLiteral("NoSuchFace")).font;
    EXPECT_NE(QFontInfo(unknown).family(), QStringLiteral("NoSuchFace"));
}

// Titles are set in weight 600: the face chosen for Chinese text must have a
// real bold, or they render as regular beside the bold rail labels.
TEST(AppTheme, ChineseTitlesGetABoldFace)
{
    if (!QFontDatabase::hasFamily(kChineseUi))
        GTEST_SKIP() << kChineseUi.toStdString() << " is not installed (scripts/setup installs it)";
    QFont title = AppTheme::build(Brightness::Light, QStringLiteral("system")).font;
    title.setPixelSize(20);
    title.setWeight(QFont::DemiBold);
    const QFontInfo shown(title);
    EXPECT_EQ(shown.family(), kChineseUi);
    EXPECT_GE(shown.weight(), int(QFont::DemiBold));
    EXPECT_TRUE(QFontDatabase::styles(kChineseUi).contains(QStringLiteral("Bold")));
}

TEST_P(AppThemeTest, CurrentFollowsApply)
{
    EXPECT_EQ(AppTheme::currentBrightness(), GetParam());
    EXPECT_EQ(AppTheme::current().surface, scheme().surface);
    QWidget page;
    EXPECT_EQ(page.palette().color(QPalette::Window), scheme().surface);
    EXPECT_EQ(&AppTheme::schemeFor(&page), &scheme());
}

TEST_P(AppThemeTest, RaisedButtonIsPrimary)
{
    auto *button = new QPushButton(QStringLiteral("开始"));
    const auto page = pageWith(button, QSize(160, 44));
    EXPECT_EQ(pixelAt(*page, QPoint(12, 22)), scheme().primary);
    // Corners are rounded by 12: the very corner shows the page behind.
    EXPECT_EQ(pixelAt(*page, QPoint(0, 0)), scheme().surface);
}

TEST_P(AppThemeTest, EveryButtonVariantLooksDisabledWhenDisabled)
{
    auto *plain = new QPushButton(QStringLiteral("开始"));
    plain->setEnabled(false);
    const auto plainPage = pageWith(plain, QSize(160, 44));
    const QColor disabledFill = pixelAt(*plainPage, QPoint(12, 22));
    ASSERT_NE(disabledFill, scheme().primary);
    for (const char *variant : {"destructive", "tonal"}) {
        auto *button = new QPushButton(QStringLiteral("立即更新"));
        button->setProperty("variant", QString::fromLatin1(variant));
        button->setEnabled(false);
        const auto page = pageWith(button, QSize(160, 44));
        EXPECT_EQ(pixelAt(*page, QPoint(12, 22)), disabledFill) << variant;
    }
}

TEST_P(AppThemeTest, TextFieldIsFilledWithHighestContainer)
{
    QLineEdit field;
    field.resize(200, 44);
    EXPECT_EQ(pixelAt(field, QPoint(100, 4)), scheme().surfaceContainerHighest);
}

TEST_P(AppThemeTest, CardDrawsSurfaceContainerInsideItsMargin)
{
    auto *card = new Card;
    const auto page = pageWith(card, QSize(200, 120));
    EXPECT_EQ(pixelAt(*page, QPoint(100, 60)), scheme().surfaceContainer);
    EXPECT_EQ(pixelAt(*page, QPoint(2, 60)), scheme().surface);
    // Rounded by 16: the surface's own corner is not filled.
    EXPECT_NE(pixelAt(*page, QPoint(Card::margin, Card::margin)), scheme().surfaceContainer);
}

TEST_P(AppThemeTest, DividerIsOutlineVariant)
{
    Divider divider;
    divider.resize(100, 1);
    EXPECT_EQ(pixelAt(divider, QPoint(50, 0)), scheme().outlineVariant);
}

TEST_P(AppThemeTest, BottomSheetIsSurfaceTintedWithSquareBottomCorners)
{
    QWidget host;
    host.resize(400, 600);
    host.show();
    BottomSheet *sheet = BottomSheet::open(&host, new QWidget, 0.5);
    const QImage shown = host.grab().toImage();
    const QColor tinted = AppColors::composite(scheme().surfaceTint, 0.05, scheme().surface);
    // Below the drag handle, in the middle of the sheet.
    EXPECT_EQ(shown.pixelColor(200, 400), tinted);
    EXPECT_NE(tinted, scheme().surface);
    // Top corners rounded by 20, bottom corners square.
    EXPECT_NE(shown.pixelColor(1, 301), tinted);
    EXPECT_EQ(shown.pixelColor(1, 598), tinted);
    sheet->dismiss();
}

// A drop-down shows its arrow, with the theme's look and with a page's own
// outlined one: the arrow is what tells it from a text field.
TEST_P(AppThemeTest, ADropDownShowsItsArrow)
{
    for (const QString &own : {QString(),
                               QStringLiteral("QComboBox { background: transparent; border: 1px solid #888888;"
                                              " border-radius: 10px; padding: 6px 12px; min-height: 26px; }")}) {
        auto *combo = new QComboBox;
        combo->addItems({QStringLiteral("生词本"), QStringLiteral("CET4")});
        combo->setStyleSheet(own);
        const auto page = pageWith(combo, QSize(220, 48));
        QCoreApplication::processEvents();
        const QImage shot = page->grab().toImage();
        // The right end of the field, inside its border.
        const QRect end(combo->x() + combo->width() - 30, combo->y() + 8, 24, combo->height() - 16);
        const LookChecks::BoxColours colours = LookChecks::boxColours(shot, end);
        EXPECT_GE(AppColors::contrast(colours.strongest, colours.background), 3.0)
            << (own.isEmpty() ? "the theme's drop-down" : "an outlined drop-down") << ": "
            << colours.strongest.name().toStdString() << " on " << colours.background.name().toStdString();
    }
}

// A check box must be seen on either surface: its edge is the scheme's outline,
// and once ticked it is filled with the primary colour.
TEST_P(AppThemeTest, CheckBoxShowsItsEdgeAndItsTick)
{
    auto *box = new QCheckBox;
    const auto page = pageWith(box, QSize(60, 40));
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    ASSERT_FALSE(indicator.isEmpty());
    const QPoint edge(indicator.left() + 1, indicator.center().y());

    // Within a few steps: the edge is drawn antialiased.
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6
            && std::abs(a.blue() - b.blue()) <= 6;
    };
    const QImage off = box->grab().toImage();
    EXPECT_TRUE(near(off.pixelColor(edge), scheme().outline)) << off.pixelColor(edge).name().toStdString();

    box->setChecked(true);
    const QImage on = box->grab().toImage();
    EXPECT_TRUE(near(on.pixelColor(edge), scheme().primary)) << on.pixelColor(edge).name().toStdString();
    // The tick crosses the middle of the box in the colour on the primary.
    bool tick = false;
    for (int x = indicator.left() + 3; x < indicator.right() - 2; ++x)
        tick = tick || near(on.pixelColor(x, indicator.center().y() + 1), scheme().onPrimary);
    EXPECT_TRUE(tick);
}

INSTANTIATE_TEST_SUITE_P(Themes, AppThemeTest, ::testing::Values(Brightness::Light, Brightness::Dark),
                         [](const auto &info) { return info.param == Brightness::Dark ? "Dark" : "Light"; });

namespace {

// How a label comes by the font it was given in code.
enum class FontSet {
    beforeShown, // while the page is built, before the label is first polished
    afterShown, // once the page is up (a card's word arrives)
    onPaletteChange, // again by its page whenever the palette changes
    underOwnStyleSheet, // after shown, inside a box with a style sheet of its own
};

struct FontCase
{
    const char *name;
    FontSet set;
};

void PrintTo(const FontCase &c, std::ostream *out)
{
    *out << c.name;
}

QFont headwordFont(const QWidget *page)
{
    QFont font = page->font();
    font.setPixelSize(44);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    return font;
}

// A page that sizes its headword itself, as the study card does.
class HeadwordPage : public QWidget
{
public:
    explicit HeadwordPage(FontSet set)
        : m_set(set)
    {
        auto *column = new QVBoxLayout(this);
        QWidget *parent = this;
        if (set == FontSet::underOwnStyleSheet) {
            auto *box = new QFrame(this);
            box->setObjectName(QStringLiteral("headwordBox"));
            box->setStyleSheet(QStringLiteral("#headwordBox { border-radius: 12px; }"));
            column->addWidget(box);
            parent = box;
            column = new QVBoxLayout(box);
        }
        label = new QLabel(QStringLiteral("saddle"), parent);
        column->addWidget(label);
        if (set == FontSet::beforeShown)
            label->setFont(headwordFont(this));
    }

    QLabel *label = nullptr;

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (m_set == FontSet::onPaletteChange && event->type() == QEvent::PaletteChange)
            label->setFont(headwordFont(this));
    }

private:
    FontSet m_set;
};

class AppThemeFontTest : public ::testing::TestWithParam<FontCase>
{
protected:
    void TearDown() override { AppTheme::apply(*qApp, Brightness::Light, QStringLiteral("system")); }
};

const FontCase fontCases[] = {
    {"BeforeShown", FontSet::beforeShown},
    {"AfterShown", FontSet::afterShown},
    {"OnPaletteChange", FontSet::onPaletteChange},
    {"UnderOwnStyleSheet", FontSet::underOwnStyleSheet},
};

} // namespace

// Switching the theme in the running app re-polishes every widget under the
// new style sheet; a font given in code survives it, however it was given.
TEST_P(AppThemeFontTest, AFontSetInCodeSurvivesATheme)
{
    AppTheme::apply(*qApp, Brightness::Light, QStringLiteral("system"));
    HeadwordPage page(GetParam().set);
    page.resize(300, 120);
    page.show();
    QCoreApplication::processEvents();
    if (GetParam().set != FontSet::beforeShown)
        page.label->setFont(headwordFont(&page));
    ASSERT_EQ(page.label->font().pixelSize(), 44);

    for (const Brightness brightness : {Brightness::Dark, Brightness::Light, Brightness::Dark}) {
        AppTheme::apply(*qApp, brightness, QStringLiteral("system"));
        QCoreApplication::processEvents();
        const QFont font = page.label->font();
        EXPECT_EQ(font.pixelSize(), 44);
        EXPECT_TRUE(font.bold());
        EXPECT_EQ(font.letterSpacing(), 1.5);
        // What the label lays out with, not only what it stores.
        EXPECT_GT(page.label->sizeHint().height(), 44);
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, AppThemeFontTest, ::testing::ValuesIn(fontCases),
                         [](const auto &info) { return std::string(info.param.name); });
