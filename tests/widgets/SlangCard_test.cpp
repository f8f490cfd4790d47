/*
 * Tests how SlangCard lays out a Slang entry. It covers the padded season and episode badge, which
 * of the four text blocks show and in what order, and how the header title is chosen. It also
 * covers eliding a long title, the dark-theme colours of each block, splitting an "example |
 * situation" context, and a scan of every shipped entry for a raw bar. Every check finds the
 * card's parts by object name, so those names must stay as they are. fullSlang fills every field,
 * and each test clears or changes only what it examines.
 */
#include "core/AppPaths.h"
#include "services/SlangImportService.h"
#include "support/ui/ScopedAppTheme.h"
#include "theme/AppTheme.h"
#include "widgets/SlangCard.h"

#include "support/ParamName.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Every field is set, so all four blocks should show; episodePlot has no block of its own.
Slang fullSlang()
{
    Slang slang;
    slang.showName = QStringLiteral("Friends");
    slang.season = 1;
    slang.episode = 2;
    slang.episodeTitle = QStringLiteral("The One with the Sonogram");
    slang.episodePlot = QStringLiteral("not shown");
    slang.phrase = QStringLiteral("hang out");
    slang.meaning = QStringLiteral("一起玩");
    slang.context = QStringLiteral("<b>Want to hang out?</b>");
    slang.cultureNote = QStringLiteral("很随意的说法");
    slang.characterIntro = QStringLiteral("两位室友");
    return slang;
}

// Lists the blocks that exist and are not hidden, always in the fixed order given here rather than
// in layout order. isHidden lets cards that are never shown be checked too.
QStringList shownBlocks(const SlangCard &card)
{
    QStringList names;
    for (const char *name : {"meaningBlock", "contextBlock", "cultureBlock", "characterBlock"}) {
        if (const QWidget *block = card.findChild<QWidget *>(QString::fromLatin1(name)); block && !block->isHidden())
            names.append(QString::fromLatin1(name));
    }
    return names;
}

struct BadgeCase
{
    const char *name;
    int season;
    int episode;
    const char *text;
};

// Numbers below 10 are padded to two digits, longer ones are left as they are, and an episode of 0
// drops the E part.
const BadgeCase badgeCases[] = {
    {"SmallNumbersArePadded", 1, 2, "S01 E02"},
    {"HandbookRowsClaimNoEpisode", 1, 0, "S01"},
    {"TwoDigitsStay", 12, 24, "S12 E24"},
    {"ThreeDigitsStay", 12, 105, "S12 E105"},
};

class SlangCardBadgeTest : public ::testing::TestWithParam<BadgeCase>
{
};

} // namespace

TEST_P(SlangCardBadgeTest, ShowsSeasonAndEpisodeWithAtLeastTwoDigits)
{
    Slang slang = fullSlang();
    slang.season = GetParam().season;
    slang.episode = GetParam().episode;
    SlangCard card(slang);
    const auto *badge = card.findChild<QLabel *>(QStringLiteral("slangBadge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Numbers, SlangCardBadgeTest, ::testing::ValuesIn(badgeCases), ParamName());

TEST(SlangCardTest, AFullEntryShowsTheFourBlocksInOrderAsPlainText)
{
    SlangCard card(fullSlang());
    EXPECT_EQ(shownBlocks(card),
              (QStringList{QStringLiteral("meaningBlock"), QStringLiteral("contextBlock"),
                           QStringLiteral("cultureBlock"), QStringLiteral("characterBlock")}));
    // Context given as markup must show literally, tags included, because the label uses plain
    // text.
    const auto *context = card.findChild<QLabel *>(QStringLiteral("contextBlockText"));
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->textFormat(), Qt::PlainText);
    EXPECT_EQ(context->text(), QStringLiteral("<b>Want to hang out?</b>"));
    EXPECT_EQ(card.findChild<QLabel *>(QStringLiteral("contextBlockLabel"))->text(), QStringLiteral("剧中场景"));
    EXPECT_EQ(card.findChild<QLabel *>(QStringLiteral("slangPhrase"))->text(), QStringLiteral("hang out"));

    // The blocks stand in the fixed order top to bottom.
    card.resize(420, card.heightForWidth(420));
    // The card is shown so its layout places the blocks before their positions are read.
    card.show();
    int lastY = -1;
    for (const QString &name : shownBlocks(card)) {
        // Each block's top is mapped into card coordinates and must lie strictly below the one
        // before it.
        const int y = card.findChild<QWidget *>(name)->mapTo(&card, QPoint()).y();
        EXPECT_GT(y, lastY) << qPrintable(name);
        lastY = y;
    }
}

TEST(SlangCardTest, EmptyOrAbsentTextsHideTheirBlocks)
{
    Slang slang = fullSlang();
    slang.meaning.clear();
    slang.cultureNote = QString();
    // Three forms of absence are tried: an emptied string, a null string and an empty optional.
    // All of them hide their block.
    slang.characterIntro.reset();
    SlangCard card(slang);
    EXPECT_EQ(shownBlocks(card), QStringList{QStringLiteral("contextBlock")});

    // A default entry with only season and episode set shows no block and no title label, but the
    // phrase label still exists.
    Slang bare;
    bare.season = 2;
    bare.episode = 3;
    SlangCard onlyPhrase(bare);
    EXPECT_TRUE(shownBlocks(onlyPhrase).isEmpty());
    EXPECT_EQ(onlyPhrase.findChild<QLabel *>(QStringLiteral("slangEpisodeTitle")), nullptr) << "no title, badge alone";
    EXPECT_NE(onlyPhrase.findChild<QLabel *>(QStringLiteral("slangPhrase")), nullptr) << "the phrase always stands";
}

struct HeaderCase
{
    const char *name;
    const char *show;
    const char *title;
    SlangCard::Header header;
    const char *expected;
};

// An episode header gives the title alone; showAndEpisode puts the show first, joined by " · ". An
// empty title leaves the show alone, and a show made of a single space counts as absent.
const HeaderCase headerCases[] = {
    {"InAnEpisodeTheTitleAlone", "Friends", "俚语手册", SlangCard::Header::episode, "俚语手册"},
    {"AHitNamesItsShowFirst", "Friends", "俚语手册", SlangCard::Header::showAndEpisode, "Friends · 俚语手册"},
    {"AHitWithoutTitleNamesTheShow", "Friends", "", SlangCard::Header::showAndEpisode, "Friends"},
    {"AHitWithoutShowKeepsTheTitle", " ", "Pilot", SlangCard::Header::showAndEpisode, "Pilot"},
};

class SlangCardHeaderTest : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(SlangCardHeaderTest, NamesTheShowOnlyForAHit)
{
    Slang slang = fullSlang();
    slang.showName = QString::fromUtf8(GetParam().show);
    slang.episodeTitle = QString::fromUtf8(GetParam().title);
    // The static headerTitle and the title label's tooltip must both give the expected text.
    EXPECT_EQ(SlangCard::headerTitle(slang, GetParam().header), QString::fromUtf8(GetParam().expected));
    SlangCard card(slang, nullptr, GetParam().header);
    const auto *title = card.findChild<QLabel *>(QStringLiteral("slangEpisodeTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->toolTip(), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Titles, SlangCardHeaderTest, ::testing::ValuesIn(headerCases), ParamName());

TEST(SlangCardTest, ALongTitleStaysOnOneLineWithAnEllipsis)
{
    Slang slang = fullSlang();
    slang.episodeTitle = QStringLiteral(
        "The One Where Everybody Finds Out About Everything That Ever Happened Anywhere");
    SlangCard card(slang);
    // 320 px is narrower than the title, and processEvents lets the layout run so the title is
    // elided.
    card.resize(320, 400);
    card.show();
    QApplication::processEvents();
    const auto *title = card.findChild<QLabel *>(QStringLiteral("slangEpisodeTitle"));
    ASSERT_NE(title, nullptr);
    // The text ends in U+2026, the ellipsis, while the tooltip keeps the full title.
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << qPrintable(title->text());
    EXPECT_FALSE(title->wordWrap());
    EXPECT_EQ(title->toolTip(), slang.episodeTitle);
    EXPECT_TRUE(title->font().italic());
}

TEST(SlangCardTest, EveryBlockTakesADarkColouringInTheDarkTheme)
{
    // The theme is switched inside this scope, and look is held for the whole test.
    const ScopedAppTheme look;
    const auto blockColour = [](Brightness brightness, const QString &name) {
        // The theme as the app applies it, whatever a test before this one left.
        AppTheme::apply(*qApp, brightness, QStringLiteral("system"));
        SlangCard card(fullSlang());
        card.resize(420, card.heightForWidth(420));
        card.show();
        QApplication::processEvents();
        QWidget *block = card.findChild<QWidget *>(name);
        const QImage image = block->grab().toImage();
        // Samples a point 6 px in from the block's right edge at mid-height. It must have
        // lightness above 0.8 in the light theme and below 0.35 in the dark theme.
        return image.pixelColor(image.width() - 6, image.height() / 2);
    };
    for (const QString &name : {QStringLiteral("meaningBlock"), QStringLiteral("contextBlock"),
                                QStringLiteral("cultureBlock"), QStringLiteral("characterBlock")}) {
        const QColor light = blockColour(Brightness::Light, name);
        const QColor dark = blockColour(Brightness::Dark, name);
        EXPECT_GT(light.lightnessF(), 0.8) << qPrintable(name);
        EXPECT_LT(dark.lightnessF(), 0.35) << qPrintable(name);
    }
}

// The shipped collections write a context as "example | situation": the card
// shows the two apart, the example labelled as one, and never the bar.
TEST(SlangCardTest, AnExampleAndItsSituationShowApartWithoutTheBar)
{
    Slang slang = fullSlang();
    // Spaces pad both sides of each part. The expected text trims them, puts the situation on its
    // own line with a prefix, and relabels the block.
    slang.context = QStringLiteral("  Hey Mike, what's up? |  在走廊上碰到朋友 ");
    SlangCard card(slang);
    EXPECT_EQ(card.findChild<QLabel *>(QStringLiteral("contextBlockLabel"))->text(), QStringLiteral("例句"));
    EXPECT_EQ(card.findChild<QLabel *>(QStringLiteral("contextBlockText"))->text(),
              QStringLiteral("Hey Mike, what's up?\n场景：在走廊上碰到朋友"));
}

TEST(SlangCardTest, NoShippedEntryShowsARawBar)
{
    QList<Slang> rows;
    QFile handbook(AppPaths::asset(SlangImportService::handbookAsset));
    ASSERT_TRUE(handbook.open(QIODevice::ReadOnly));
    rows << SlangImportService::parseMarkdownSlangs(QString::fromUtf8(handbook.readAll()));
    // Takes the show name and the season number from file names of the form name_S<digits>.json.
    static const QRegularExpression seasonFile(QStringLiteral("([^/]+)_S(\\d+)\\.json$"));
    for (const QString &path : SlangImportService::listSeasonFiles()) {
        QFile file(AppPaths::asset(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QRegularExpressionMatch name = seasonFile.match(path);
        rows << SlangImportService::parseSeasonFile(name.captured(1), name.captured(2).toInt(), file.readAll());
    }
    // More than 300 rows guards against an empty or missing asset list passing with nothing
    // checked.
    ASSERT_GT(rows.size(), 300);
    for (const Slang &row : rows) {
        SlangCard card(row);
        // Every label on the card is checked, not only the context text.
        for (const QLabel *label : card.findChildren<QLabel *>())
            EXPECT_FALSE(label->text().contains(QLatin1Char('|')))
                << row.showName.toStdString() << " / " << row.phrase.toStdString() << ": "
                << label->text().toStdString();
    }
}
