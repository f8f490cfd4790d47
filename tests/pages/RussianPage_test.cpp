/*
 * Tests the Russian page's three tabs, alphabet tiles with a detail card, phrases and numbers,
 * plus its dark background. The fixture installs a TtsService built from a fake audio player, a
 * fake speech factory and a Russian server address where nothing listens, so Russian speech goes
 * to the fake system engine, whose recorded requests spokenRussian filters by locale. start builds
 * the page and opens it in the PageWindowTest window; helpers then find tiles by letter, the
 * visible detail card and its labels, and switch tabs by clicking the tab bar.
 */
#include "pages/RussianPage.h"

#include "PageWindow.h"
#include "models/RussianAlphabet.h"
#include "pages/russian/RussianParts.h"
#include "providers/russian/RussianLessons.h"
#include "theme/AppTheme.h"
#include "widgets/UnderlineTabBar.h"

#include <QApplication>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// A loopback address where nothing listens, so Russian speech falls back to
// the fake system engine at once.
QUrl refusingAddress()
{
    // Port 0 lets the system pick a free port; closing the server straight away leaves that port
    // with no listener, so connections to it are refused.
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

class RussianPageTest : public PageWindowTest
{
protected:
    void SetUp() override
    {
        PageWindowTest::SetUp();
        TtsService::Options options;
        options.russianServer = refusingAddress();
        auto player = std::make_unique<FakeAudioPlayer>();
        // The raw pointer is taken before ownership moves into the service, so tests can still
        // reach the fake player.
        m_player = player.get();
        // The old instance is cleared before the new service is built and installed.
        TtsService::setInstance(nullptr);
        m_tts = std::make_unique<TtsService>(std::move(player), FakeSpeech::factory(m_speech), options);
        TtsService::setInstance(m_tts.get());
    }
    void TearDown() override
    {
        // Base teardown runs first, then the light theme is restored because the dark theme test
        // changes it.
        PageWindowTest::TearDown();
        AppTheme::apply(*qApp, Brightness::Light, QStringLiteral("system"));
    }

    void start()
    {
        page = new RussianPage;
        open(page);
    }
    // Linear search by upper-case letter; returns null when no tile matches.
    LetterTile *tile(const QString &upper) const
    {
        for (LetterTile *found : page->findChildren<LetterTile *>()) {
            if (found->letter().upper == upper)
                return found;
        }
        return nullptr;
    }
    // The open detail card; an old one may still wait for its deferred delete.
    QWidget *detailCard() const
    {
        for (QWidget *card : page->findChildren<QWidget *>(QStringLiteral("letterDetailCard"))) {
            if (card->isVisible())
                return card;
        }
        return nullptr;
    }
    QString detailText(const char *name) const
    {
        // Requires an open card holding a label with that name; tests check detailCard first.
        return detailCard()->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    // What the fake system speech was asked to say in Russian, in order.
    QStringList spokenRussian() const
    {
        QStringList texts;
        for (const FakeSpeech::Spoken &spoken : m_speech->spoken()) {
            // Only requests whose locale starts with "ru" are kept, in the order made.
            if (spoken.first.startsWith(QStringLiteral("ru")))
                texts.append(spoken.second);
        }
        return texts;
    }
    bool waitSpoken(int count)
    {
        // Waits for at least count requests, since speech is asked for asynchronously.
        return waitUntil([&] { return spokenRussian().size() >= count; });
    }
    void showTab(int index)
    {
        // Clicks the centre of the tab's rectangle in tab bar coordinates.
        QTest::mouseClick(page->tabBar(), Qt::LeftButton, {}, page->tabBar()->tabRect(index).center());
    }

    RussianPage *page = nullptr;
};

} // namespace

TEST_F(RussianPageTest, AlphabetTabGroupsTheLettersUnderTheirHeaders)
{
    start();
    EXPECT_EQ(page->tabBar()->count(), 3);
    EXPECT_EQ(page->tabBar()->tabText(0), QStringLiteral("字母表"));
    EXPECT_EQ(page->tabBar()->tabText(1), QStringLiteral("常用语"));
    EXPECT_EQ(page->tabBar()->tabText(2), QStringLiteral("数字"));
    // -1 means no letter is selected and no card is open.
    EXPECT_EQ(page->selectedLetter(), -1);
    EXPECT_EQ(detailCard(), nullptr);

    // Each entry gives the group's name suffix, title and tile count; 10 + 21 + 2 = 33, the total
    // every group shows.
    const QList<QPair<QString, QPair<QString, int>>> groups{
        {"vowel", {"元音 (10)", 10}}, {"consonant", {"辅音 (21)", 21}}, {"sign", {"硬/软音符号 (2)", 2}}};
    for (const auto &[type, expected] : groups) {
        auto *group = page->findChild<QWidget *>(QStringLiteral("letterGroup_") + type);
        ASSERT_NE(group, nullptr) << type.toStdString();
        EXPECT_EQ(group->findChild<QLabel *>(QStringLiteral("groupTitle"))->text(), expected.first);
        EXPECT_EQ(group->findChild<QLabel *>(QStringLiteral("groupTotal"))->text(), QStringLiteral("33 个字母"));
        const QList<LetterTile *> tiles = group->findChildren<LetterTile *>();
        ASSERT_EQ(tiles.size(), expected.second);
        // Tiles within a group must follow the alphabet position order.
        for (int i = 1; i < tiles.size(); ++i)
            EXPECT_LT(tiles[i - 1]->position(), tiles[i]->position());
    }
}

TEST_F(RussianPageTest, TileTapsOpenSwitchAndCloseTheCardSpeakingOnlyWhenOpening)
{
    start();
    // А is the first letter, so opening it selects index 0 and speaks its example once.
    QTest::mouseClick(tile(QStringLiteral("А")), Qt::LeftButton);
    ASSERT_NE(detailCard(), nullptr);
    EXPECT_EQ(page->selectedLetter(), 0);
    EXPECT_TRUE(tile(QStringLiteral("А"))->isSelected());
    EXPECT_EQ(detailText("detailSound"), QStringLiteral("ah (like fAther)"));
    EXPECT_EQ(detailText("detailIpa"), QStringLiteral("/a/"));
    EXPECT_EQ(detailText("detailExample"), QStringLiteral("мама  →  mama"));
    EXPECT_EQ(detailText("detailMeaning"), QStringLiteral("妈妈"));
    ASSERT_TRUE(waitSpoken(1));
    EXPECT_EQ(spokenRussian(), QStringList{QStringLiteral("мама")});

    // Tapping the selected tile again closes the card and clears the selection.
    QTest::mouseClick(tile(QStringLiteral("А")), Qt::LeftButton);
    EXPECT_EQ(page->selectedLetter(), -1);
    EXPECT_EQ(detailCard(), nullptr);
    EXPECT_FALSE(tile(QStringLiteral("А"))->isSelected());

    // Reopening А and then tapping Б switches the card; that makes three requests: the first open,
    // the reopen and the switch.
    QTest::mouseClick(tile(QStringLiteral("А")), Qt::LeftButton);
    QTest::mouseClick(tile(QStringLiteral("Б")), Qt::LeftButton);
    EXPECT_EQ(page->selectedLetter(), 1);
    EXPECT_FALSE(tile(QStringLiteral("А"))->isSelected());
    EXPECT_EQ(detailText("detailUpper"), QStringLiteral("Б"));
    ASSERT_TRUE(waitSpoken(3));
    // Closing the card said nothing in between.
    EXPECT_EQ(spokenRussian(), (QStringList{"мама", "мама", "банан"}));
}

TEST_F(RussianPageTest, CardSpeakerAndBarSpeakTheExampleNeverTheName)
{
    start();
    QTest::mouseClick(tile(QStringLiteral("Б")), Qt::LeftButton);
    ASSERT_TRUE(waitSpoken(1));
    QWidget *card = detailCard();
    ASSERT_NE(card, nullptr);
    // The letter's name is shown, but all three speech paths below say only the example word.
    EXPECT_EQ(detailText("detailName"), QStringLiteral("бэ"));
    QTest::mouseClick(card->findChild<QWidget *>(QStringLiteral("detailSpeaker")), Qt::LeftButton);
    ASSERT_TRUE(waitSpoken(2));
    QTest::mouseClick(card->findChild<QWidget *>(QStringLiteral("detailPlayBar")), Qt::LeftButton);
    ASSERT_TRUE(waitSpoken(3));
    EXPECT_EQ(spokenRussian(), (QStringList{"банан", "банан", "банан"}));
    EXPECT_EQ(page->selectedLetter(), 1);
}

TEST_F(RussianPageTest, PhraseAndNumberSpeakersSayTheRussian)
{
    start();
    showTab(1);
    const QList<QWidget *> phrases = page->findChildren<QWidget *>(QStringLiteral("phraseCard"));
    // The phrases tab holds 16 cards; the fifth one's speaker says Спасибо.
    ASSERT_EQ(phrases.size(), 16);
    EXPECT_EQ(phrases[0]->findChild<QLabel *>(QStringLiteral("phraseTranslit"))->text(), QStringLiteral("「Privet」"));
    QTest::mouseClick(phrases[4]->findChild<QWidget *>(QStringLiteral("phraseSpeaker")), Qt::LeftButton);
    ASSERT_TRUE(waitSpoken(1));

    showTab(2);
    const QList<QWidget *> numbers = page->findChildren<QWidget *>(QStringLiteral("numberRow"));
    // Eleven rows cover 0 to 10, so row 3 is три.
    ASSERT_EQ(numbers.size(), 11);
    EXPECT_EQ(numbers.first()->findChild<QLabel *>(QStringLiteral("numberDigits"))->text(), QStringLiteral("0"));
    EXPECT_EQ(numbers.first()->findChild<QLabel *>(QStringLiteral("numberRu"))->text(), QStringLiteral("ноль"));
    EXPECT_EQ(numbers.last()->findChild<QLabel *>(QStringLiteral("numberDigits"))->text(), QStringLiteral("10"));
    EXPECT_EQ(numbers.last()->findChild<QLabel *>(QStringLiteral("numberRu"))->text(), QStringLiteral("десять"));
    QTest::mouseClick(numbers[3]->findChild<QWidget *>(QStringLiteral("numberSpeaker")), Qt::LeftButton);
    ASSERT_TRUE(waitSpoken(2));
    EXPECT_EQ(spokenRussian(), (QStringList{"Спасибо", "три"}));
}

TEST_F(RussianPageTest, DarkThemeDrawsTheNearBlackBackground)
{
    AppTheme::apply(*qApp, Brightness::Dark, QStringLiteral("system"));
    start();
    const ColorScheme &scheme = AppTheme::schemeFor(page);
    ASSERT_TRUE(scheme.isDark());
    // The page background is its own colour, not the scheme's surface.
    EXPECT_NE(scheme.surface, QColor(0xFF121212));
    EXPECT_EQ(RussianColors::background(scheme), QColor(0xFF121212));
    const QImage shot = page->grab().toImage();
    // A point just below the tab bar's bottom-left in logical pixels, scaled by the device pixel
    // ratio to address the image.
    const QPoint below = page->tabBar()->geometry().bottomLeft() + QPoint(4, 6);
    EXPECT_EQ(QColor(shot.pixel(below * shot.devicePixelRatio())), QColor(0xFF121212));
}
