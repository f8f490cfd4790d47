/*
 * Tests LongSentencePage against rows written straight into the long_sentence table with the
 * PageWindowTest helpers. save() inserts rows whose created_at values are one second apart, and
 * start() opens the page and waits until the provider has emitted changed at least twice and is no
 * longer loading. Helpers collect the visible SentenceCards, their sentence texts and button
 * labels, and click filter chips by key. Tests cover the empty state (body index 2), the load
 * error (index 1), chip counts and filters, plain-text cards, marking, deleting, speaking and a
 * failing write.
 */
#include "pages/LongSentencePage.h"

#include "pages/PageWindow.h"
#include "pages/longsentence/SentenceCard.h"
#include "providers/LongSentenceProvider.h"
#include "support/ParamName.h"
#include "widgets/FilterChipBar.h"
#include "widgets/WordListParts.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

namespace {

// Values written to is_remembered and is_mastered.
struct Row
{
    const char *sentence;
    int remembered;
    int mastered;
};

class LongSentencePageTest : public PageWindowTest
{
protected:
    // Rows in the order given are saved oldest first, so the page lists them reversed.
    void save(std::initializer_list<Row> rows)
    {
        // Each row is one second later than the one before, e.g. 10:00:00.000 then 10:00:01.000;
        // arg pads the second to two digits.
        int second = 0;
        for (const Row &row : rows) {
            execute(QStringLiteral("INSERT INTO long_sentence (sentence, translation, source, is_remembered, "
                                   "is_mastered, created_at) VALUES (?, ?, ?, ?, ?, ?)"),
                    {QString::fromUtf8(row.sentence), QStringLiteral("译文"), QStringLiteral("The Source"),
                     row.remembered, row.mastered,
                     QStringLiteral("2025-03-01T10:00:%1.000").arg(second++, 2, 10, QChar(u'0'))});
        }
    }
    // Opens the page and waits for the load it starts after its first frame.
    void start()
    {
        // The spy exists before the page, so a change emitted while the page is created is
        // counted.
        QSignalSpy changes(&holder(), &LongSentenceProvider::changed);
        page = new LongSentencePage;
        open(page);
        ASSERT_TRUE(waitUntil([&] { return changes.count() >= 2 && !holder().isLoading(); }));
    }
    LongSentenceProvider &holder() const { return ProviderRegistry::instance().longSentenceProvider(); }
    QStackedWidget *body() const { return window->findChild<QStackedWidget *>(QStringLiteral("longSentenceBody")); }
    FilterChipBar *chips() const { return find<FilterChipBar>(QStringLiteral("sentenceFilters")); }
    // Only cards visible within the window, so cards hidden by the current filter are left out.
    QList<SentenceCard *> cards() const
    {
        QList<SentenceCard *> shown;
        for (SentenceCard *card : window->findChildren<SentenceCard *>())
            if (card->isVisibleTo(window.get()))
                shown << card;
        return shown;
    }
    QStringList shownSentences() const
    {
        QStringList texts;
        for (SentenceCard *card : cards())
            texts << card->findChild<QLabel *>(QStringLiteral("sentenceText"))->text();
        return texts;
    }
    QStringList buttonsOf(SentenceCard *card) const
    {
        QStringList texts;
        for (QPushButton *button : card->findChildren<QPushButton *>())
            texts << button->text();
        return texts;
    }
    void selectChip(const QString &key) { QTest::mouseClick(chips()->chip(key), Qt::LeftButton); }
    void clickOn(SentenceCard *card, const QString &button)
    {
        QTest::mouseClick(card->findChild<QAbstractButton *>(button), Qt::LeftButton);
    }

    LongSentencePage *page = nullptr;
};

// An empty emptyText means the filter still shows the single plain row, as the All filter does.
struct FilterCase
{
    const char *name;
    const char *key;
    // The sentences shown, joined by '|'.
    const char *shown;
    const char *emptyText;
};

// Lets gtest print a case by its name.
void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

class LongSentenceFilterTest : public LongSentencePageTest, public ::testing::WithParamInterface<FilterCase>
{
};

} // namespace

TEST_F(LongSentencePageTest, AnEmptyStoreShowsTheEmptyStateWithoutChips)
{
    start();
    // Index 2 of the body stack is the empty state; the chips are hidden while the store is empty.
    EXPECT_EQ(body()->currentIndex(), 2);
    auto *empty = find<EmptyListState>(QStringLiteral("emptyState"));
    EXPECT_EQ(empty->title(), QStringLiteral("长句记忆库为空"));
    EXPECT_EQ(empty->hint(), QStringLiteral("在长文中选择句子加入"));
    EXPECT_FALSE(chips()->isVisible());
}

TEST_P(LongSentenceFilterTest, ChipsCountAndFilter)
{
    // Flag pairs remembered/mastered: plain 0/0, remembered 1/0, both 1/1, masteredOnly 0/1.
    save({{"plain", 0, 0}, {"remembered", 1, 0}, {"both", 1, 1}, {"masteredOnly", 0, 1}});
    start();
    // A mastered row is not counted as remembered: "both" counts under mastered only, giving 4, 1
    // and 2.
    EXPECT_EQ(chips()->labels(),
              (QStringList{QStringLiteral("全部 (4)"), QStringLiteral("已记住 (1)"), QStringLiteral("已熟练 (2)")}));
    selectChip(QString::fromLatin1(GetParam().key));
    EXPECT_TRUE(chips()->chip(QString::fromLatin1(GetParam().key))->isSelected());
    EXPECT_EQ(chips()->chip(QString::fromLatin1(GetParam().key))->fillColor(), QColor(0xFF6366F1));
    EXPECT_EQ(chips()->chip(QString::fromLatin1(GetParam().key))->textColor(), QColor(Qt::white));
    // Newest first, so the last saved row, masteredOnly, heads each list.
    EXPECT_EQ(shownSentences(), QString::fromUtf8(GetParam().shown).split(u'|'));
}

TEST_P(LongSentenceFilterTest, AFilterWithoutSentencesSaysSo)
{
    save({{"plain", 0, 0}});
    start();
    selectChip(QString::fromLatin1(GetParam().key));
    // For the All key, the plain row is still shown as one card.
    if (GetParam().emptyText[0] == '\0') {
        EXPECT_EQ(cards().size(), 1);
        return;
    }
    EXPECT_TRUE(cards().isEmpty());
    EXPECT_TRUE(find(QStringLiteral("filteredEmptyText"))->isVisible());
    EXPECT_EQ(text(QStringLiteral("filteredEmptyText")), QString::fromUtf8(GetParam().emptyText));
    // The chips stay visible when the store has rows, even if the selected filter matches none.
    EXPECT_TRUE(chips()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Keys, LongSentenceFilterTest,
                         ::testing::Values(FilterCase{"All", "all", "masteredOnly|both|remembered|plain", ""},
                                           FilterCase{"Remembered", "remembered", "remembered", "暂无已记住的长句"},
                                           FilterCase{"Mastered", "mastered", "masteredOnly|both", "暂无已熟练的长句"}),
                         ParamName());

TEST_F(LongSentencePageTest, CardsShowPlainTextTheSourceTagAndAnEmptyTranslationLine)
{
    save({{"<b>bold</b> & more", 0, 0}});
    // A row with no source and an empty translation, saved later than the first, so it is listed
    // first.
    execute(QStringLiteral("INSERT INTO long_sentence (sentence, translation, created_at) VALUES ('No source.', '', "
                           "'2025-03-02T00:00:00.000')"));
    start();
    ASSERT_EQ(cards().size(), 2);
    SentenceCard *noSource = cards().at(0);
    EXPECT_EQ(noSource->findChild<QWidget *>(QStringLiteral("sourceTag")), nullptr);
    auto *translation = noSource->findChild<QLabel *>(QStringLiteral("translationText"));
    EXPECT_TRUE(translation->text().isEmpty());
    EXPECT_TRUE(translation->isVisible());
    // Polls because the label's height is only set once layout has run; an empty translation still
    // keeps its line.
    EXPECT_TRUE(waitUntil([&] { return translation->height() > 0; })) << "an empty translation keeps its line";

    SentenceCard *markup = cards().at(1);
    EXPECT_NE(markup->findChild<QWidget *>(QStringLiteral("sourceTag")), nullptr);
    // Every label uses plain text, so the markup is shown literally instead of being rendered.
    for (QLabel *label : markup->findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    EXPECT_EQ(markup->findChild<QLabel *>(QStringLiteral("sentenceText"))->text(),
              QStringLiteral("<b>bold</b> & more"));
}

TEST_F(LongSentencePageTest, MarkingMovesACardBetweenFiltersAndUnmarkBringsBackTheButtons)
{
    save({{"one", 0, 0}});
    start();
    EXPECT_EQ(buttonsOf(cards().at(0)),
              (QStringList{QStringLiteral("记住"), QStringLiteral("熟练"), QStringLiteral("删除")}));
    auto *remember = cards().at(0)->findChild<TintedTextButton *>(QStringLiteral("rememberButton"));
    EXPECT_EQ(remember->iconName(), QStringLiteral("check_circle_outline"));

    // Mastering replaces the remember and master buttons with a mastered label, leaving delete
    // beside it.
    clickOn(cards().at(0), QStringLiteral("masterButton"));
    ASSERT_TRUE(waitUntil([&] { return holder().masteredCount() == 1; }));
    EXPECT_EQ(buttonsOf(cards().at(0)), (QStringList{QStringLiteral("已熟练"), QStringLiteral("删除")}));
    EXPECT_EQ(chips()->labels().at(2), QStringLiteral("已熟练 (1)"));

    selectChip(LongSentencePage::masteredKey());
    // Unmastering removes the card from the mastered filter, whose empty text is then shown.
    clickOn(cards().at(0), QStringLiteral("unmasterButton"));
    ASSERT_TRUE(waitUntil([&] { return cards().isEmpty(); }));
    EXPECT_EQ(text(QStringLiteral("filteredEmptyText")), QStringLiteral("暂无已熟练的长句"));
    selectChip(LongSentencePage::rememberedKey());
    ASSERT_EQ(cards().size(), 1);
    EXPECT_EQ(buttonsOf(cards().at(0)),
              (QStringList{QStringLiteral("记住"), QStringLiteral("熟练"), QStringLiteral("删除")}));
    EXPECT_EQ(cards().at(0)->findChild<TintedTextButton *>(QStringLiteral("rememberButton"))->iconName(),
              QStringLiteral("check_circle"));
    // The two flags are concatenated, so "10" means remembered and not mastered after master then
    // unmaster, matching the filled remember icon above.
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_remembered || is_mastered FROM long_sentence")).toString(),
              QStringLiteral("10"));
}

TEST_F(LongSentencePageTest, DeletingTheLastSentenceShowsTheEmptyState)
{
    save({{"only", 0, 0}});
    start();
    clickOn(cards().at(0), QStringLiteral("deleteButton"));
    // Deleting the only row brings the body back to the empty state at index 2 and removes the row
    // from the table.
    ASSERT_TRUE(waitUntil([&] { return body()->currentIndex() == 2; }));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM long_sentence")).toInt(), 0);
}

TEST_F(LongSentencePageTest, TheSpeakerSaysTheSentence)
{
    save({{"Perseverance", 0, 0}});
    start();
    clickOn(cards().at(0), QStringLiteral("speakButton"));
    // The fake player records what it was asked to play; the request must contain the sentence
    // text.
    ASSERT_TRUE(waitUntil([&] { return !m_player->played.isEmpty(); }));
    EXPECT_TRUE(m_player->played.constLast().toString().contains(QStringLiteral("Perseverance")));
}

TEST_F(LongSentencePageTest, AFailedReadShowsTheErrorInsteadOfASpinner)
{
    // Without the table the load fails, and the page shows the error at body index 1 instead of a
    // spinner.
    execute(QStringLiteral("DROP TABLE long_sentence"));
    start();
    EXPECT_EQ(body()->currentIndex(), 1);
    EXPECT_TRUE(text(QStringLiteral("loadErrorText")).startsWith(QStringLiteral("长句加载失败：")));
    EXPECT_TRUE(text(QStringLiteral("loadErrorText")).contains(QStringLiteral("long_sentence")));
}

TEST_F(LongSentencePageTest, AFailedMarkKeepsTheListAndShowsTheError)
{
    save({{"one", 0, 0}});
    start();
    // Renaming the table makes the remember write fail; the snack names the table, lasts 4000 ms,
    // and the count and the card stay as they were.
    execute(QStringLiteral("ALTER TABLE long_sentence RENAME TO gone"));
    clickOn(cards().at(0), QStringLiteral("rememberButton"));
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    EXPECT_TRUE(snacks->currentText().contains(QStringLiteral("long_sentence")));
    EXPECT_EQ(snacks->currentDurationMs(), 4000);
    EXPECT_EQ(chips()->labels().at(1), QStringLiteral("已记住 (0)"));
    ASSERT_EQ(cards().size(), 1);
}
