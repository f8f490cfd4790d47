/*
 * Tests the word card widget in two ways: without a database, small builders fill a WordDetail and
 * the tests count the named child widgets and read the label texts the card makes from it; with a
 * database, the WordCardTest fixture sets up the secret store, the provider registry, a TtsService
 * over FakeAudioPlayer and FakeSpeech, and a host widget holding a SnackBarHost, then clicks the
 * card's buttons and checks the stored flags, the spoken URLs and the notices. Cards are found by
 * object name throughout, so the names here must match those the card gives its widgets. TearDown
 * undoes SetUp in reverse and waits for every speech engine thread to end.
 */
#include "widgets/WordCard.h"

#include "core/SecretStore.h"
#include "data/WordLists.h"
#include "models/Schema.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "services/SyncService.h"
#include "services/TtsService.h"
#include "support/FakeSpeech.h"
#include "support/TestDatabase.h"
#include "widgets/Navigator.h"
#include "widgets/SnackBar.h"
#include "widgets/TagChip.h"
#include "widgets/wordcard/WordCardParts.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <ostream>

namespace {

// Numbers entries from 1, so phrases(7) gives "phrase 1" to "phrase 7"; a count of 0 or less gives
// an empty list.
QList<PhraseEntry> phrases(int count)
{
    QList<PhraseEntry> list;
    for (int i = 1; i <= count; ++i)
        list.append({QStringLiteral("phrase %1").arg(i), QStringLiteral("搭配%1").arg(i)});
    return list;
}

// Each sentence gets a non-empty translation ("例句1", …), which is what makes the card use its
// bilingual heading and translation labels.
QList<BilingualSentence> sentences(int count)
{
    QList<BilingualSentence> list;
    for (int i = 1; i <= count; ++i)
        list.append({QStringLiteral("Sentence %1.").arg(i), QStringLiteral("例句%1").arg(i)});
    return list;
}

// Every entry has only the year 2019 besides its text, so its source line reads "2019" alone.
QList<RealExamEntry> examSentences(int count)
{
    QList<RealExamEntry> list;
    for (int i = 1; i <= count; ++i)
        list.append({QStringLiteral("Exam sentence %1.").arg(i), QStringLiteral("真题%1").arg(i), std::nullopt, 2019,
                     std::nullopt});
    return list;
}

// Choices are written as "{choice: option N}", yet the card is expected to show "option 1" as the
// first choice text. correct is 1-based: exam(10, 2) marks the second choice (B), while 0 or a
// number past the last choice marks none.
ExamEntry exam(int choiceCount, int correct)
{
    ExamEntry entry{QStringLiteral("He had to ___ the plan."), {}, correct, QStringLiteral("abandon 意为放弃。")};
    for (int i = 1; i <= choiceCount; ++i)
        entry.choices.append(QStringLiteral("{choice: option %1}").arg(i));
    return entry;
}

// The word text is always "abandon". The detail is copied into a shared const pointer, and the
// plain definition defaults to empty.
Word wordWith(const WordDetail &detail, const QString &definition = {})
{
    Word word;
    word.word = QStringLiteral("abandon");
    word.definition = definition;
    word.detail = std::make_shared<const WordDetail>(detail);
    return word;
}

// How many of each named widget the card builds.
using Counts = QList<QPair<QString, int>>;

// name labels the test instance and its printout; expected pairs a widget object name with how
// many of it the card must build.
struct VisibilityCase
{
    const char *name;
    WordDetail detail;
    QString definition;
    Counts expected;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const VisibilityCase &c, std::ostream *os)
{
    *os << c.name;
}

// Fills a default WordDetail through a lambda, so a case can build its detail inline in the
// initializer list.
WordDetail detail(const std::function<void(WordDetail &)> &fill)
{
    WordDetail d;
    fill(d);
    return d;
}

// The twelve top-level blocks. Every visibility case checks each of them, so a block a case does
// not name must be absent.
const QStringList kBlockNames{
    QStringLiteral("titleBlock"),         QStringLiteral("definitionsBlock"),  QStringLiteral("plainDefinitionBlock"),
    QStringLiteral("homophonesBlock"),    QStringLiteral("phrasesBlock"),      QStringLiteral("synonymsBlock"),
    QStringLiteral("sentencesBlock"),     QStringLiteral("relatedWordsBlock"), QStringLiteral("mnemonicBlock"),
    QStringLiteral("examSentencesBlock"), QStringLiteral("examBlock"),         QStringLiteral("actionRow"),
};

// Gives each block in kBlockNames a count of 1 if it is named in shown and 0 otherwise, then
// appends the extra counts. For example, blocks({"titleBlock", "actionRow"}) expects those two
// once and the other ten not at all. A name in shown that is not in kBlockNames is ignored.
Counts blocks(std::initializer_list<const char *> shown, Counts more = {})
{
    Counts counts;
    for (const QString &name : kBlockNames) {
        bool present = false;
        for (const char *s : shown)
            present = present || name == QLatin1String(s);
        counts.append({name, present ? 1 : 0});
    }
    counts.append(more);
    return counts;
}

// An empty fixture, needed only so that TEST_P can take a VisibilityCase parameter.
class WordCardVisibilityTest : public ::testing::TestWithParam<VisibilityCase>
{
};

} // namespace

// The card has no parent and is never shown; findChildren searches all descendants, so nested
// entries are counted as well as blocks.
TEST_P(WordCardVisibilityTest, BuildsTheBlocksAndEntriesOfItsWord)
{
    const VisibilityCase &c = GetParam();
    WordCard card(wordWith(c.detail, c.definition));
    for (const auto &[name, count] : c.expected)
        EXPECT_EQ(card.findChildren<QWidget *>(name).size(), count) << name.toStdString();
}

// The last lambda names each instance after its case; gtest accepts only letters, digits and
// underscores there, so case names keep that form. The cases pin the caps: seven phrases show six,
// seven sentences show five and four exam sentences show three, while related words and synonyms
// show all.
INSTANTIATE_TEST_SUITE_P(
    Blocks, WordCardVisibilityTest,
    ::testing::Values(
        VisibilityCase{"EmptyWordShowsTitleAndActions", {}, {}, blocks({"titleBlock", "actionRow"})},
        VisibilityCase{
            "PlainDefinition",
            {},
            QStringLiteral("v. 放弃"),
            blocks({"titleBlock", "plainDefinitionBlock", "actionRow"}, {{QStringLiteral("definitionText"), 1}})},
        VisibilityCase{"DefinitionsWithAndWithoutPos", detail([](WordDetail &d) {
                           // Two rows, but only the first has a part of speech and English text,
                           // so one posTag and one definitionOther are expected. Once definitions
                           // exist, the plain definition "unused" builds no plainDefinitionBlock.
                           d.definitions = {{QStringLiteral("v."), QStringLiteral("放弃"), QStringLiteral("give up")},
                                            {QString(), QStringLiteral("抛弃"), QString()}};
                       }),
                       QStringLiteral("unused"),
                       blocks({"titleBlock", "definitionsBlock", "actionRow"},
                              {{QStringLiteral("definitionRow"), 2},
                               {QStringLiteral("posTag"), 1},
                               {QStringLiteral("definitionOther"), 1}})},
        VisibilityCase{"SevenPhrasesShowSix",
                       detail([](WordDetail &d) { d.phrases = phrases(7); }),
                       {},
                       blocks({"titleBlock", "phrasesBlock", "actionRow"}, {{QStringLiteral("phraseText"), 6}})},
        VisibilityCase{"FiveSentencesShowAll",
                       detail([](WordDetail &d) { d.sentences = sentences(5); }),
                       {},
                       blocks({"titleBlock", "sentencesBlock", "actionRow"},
                              {{QStringLiteral("sentenceText"), 5}, {QStringLiteral("sentenceTranslation"), 5}})},
        VisibilityCase{"SevenSentencesShowFive",
                       detail([](WordDetail &d) { d.sentences = sentences(7); }),
                       {},
                       blocks({"titleBlock", "sentencesBlock", "actionRow"}, {{QStringLiteral("sentenceText"), 5}})},
        VisibilityCase{"EverySynonymGroupAndWord",
                       detail([](WordDetail &d) {
                           // Seven synonyms in the first group plus one in the second make eight
                           // chips; only the first group has a part of speech and meaning, and
                           // only one synonymLabel is expected.
                           d.synonyms = {{QStringLiteral("v."),
                                          QStringLiteral("放弃"),
                                          {QStringLiteral("desert"), QStringLiteral("quit"), QStringLiteral("drop"),
                                           QStringLiteral("leave"), QStringLiteral("forsake"), QStringLiteral("ditch"),
                                           QStringLiteral("scrap")}},
                                         {QString(), QString(), {QStringLiteral("abandonment")}}};
                       }),
                       {},
                       blocks({"titleBlock", "synonymsBlock", "actionRow"},
                              {{QStringLiteral("synonymChip"), 8}, {QStringLiteral("synonymLabel"), 1}})},
        VisibilityCase{
            "EveryRelatedWord",
            detail([](WordDetail &d) {
                // Nine related words all become chips, with no cap.
                for (int i = 0; i < 9; ++i)
                    d.relWords.append({QStringLiteral("n."), QStringLiteral("word%1").arg(i), QStringLiteral("词")});
            }),
            {},
            blocks({"titleBlock", "relatedWordsBlock", "actionRow"}, {{QStringLiteral("relatedWordChip"), 9}})},
        VisibilityCase{"Mnemonic",
                       detail([](WordDetail &d) { d.mnemonic = QStringLiteral("a + band + on"); }),
                       {},
                       blocks({"titleBlock", "mnemonicBlock", "actionRow"})},
        VisibilityCase{"EmptyMnemonicLeftOut",
                       detail([](WordDetail &d) { d.mnemonic = QString(); }),
                       {},
                       blocks({"titleBlock", "actionRow"})},
        VisibilityCase{"FourExamSentencesShowThree",
                       detail([](WordDetail &d) { d.realExamSentences = examSentences(4); }),
                       {},
                       blocks({"titleBlock", "examSentencesBlock", "actionRow"},
                              {{QStringLiteral("examSentence"), 3}, {QStringLiteral("examSource"), 3}})},
        VisibilityCase{"ExamSentenceWithoutSourceHasNoSourceLine",
                       detail(
                           [](WordDetail &d) {
                               // Text only, with no translation or source parts, so the block is
                               // built without a source line or a translation label.
                               d.realExamSentences = {{QStringLiteral("Bare."), QString(), {}, {}, {}}};
                           }),
                       {},
                       blocks({"titleBlock", "examSentencesBlock", "actionRow"},
                              {{QStringLiteral("examSource"), 0}, {QStringLiteral("examSentenceTranslation"), 0}})},
        VisibilityCase{"ExamQuestions",
                       detail(
                           [](WordDetail &d) {
                               // Four plus three choices make seven. The second question's correct
                               // index is 0, so only the first question gets a right mark.
                               d.exams = {exam(4, 1), exam(3, 0)};
                           }),
                       {},
                       blocks({"titleBlock", "examBlock", "actionRow"},
                              {{QStringLiteral("examQuestion"), 2},
                               {QStringLiteral("examChoice"), 7},
                               {QStringLiteral("rightMark"), 1}})}),
    [](const ::testing::TestParamInfo<VisibilityCase> &info) { return std::string(info.param.name); });

namespace {

// Returns the texts in findChildren order; tests comparing whole lists rely on that order matching
// the order the entries are shown.
QStringList labelTexts(const QWidget &root, const QString &name)
{
    QStringList texts;
    for (const QLabel *label : root.findChildren<QLabel *>(name))
        texts.append(label->text());
    return texts;
}

} // namespace

// Sentences are numbered from 1 ahead of italic text. A source joins the parts present with " · ":
// a year alone reads "2019", and all three parts read "CET6 · 2020 · 阅读".
TEST(WordCard, SentencesAreNumberedAndSourcesReadAsStored)
{
    WordDetail d;
    d.sentences = sentences(2);
    d.realExamSentences = {
        {QStringLiteral("Only a year."), QString(), std::nullopt, 2019, std::nullopt},
        {QStringLiteral("All parts."), QString(), QStringLiteral("CET6"), 2020, QStringLiteral("阅读")}};
    WordCard card(wordWith(d));
    const QStringList shown = labelTexts(card, QStringLiteral("sentenceText"));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("1. <i>Sentence 1.")));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("2. <i>Sentence 2.")));
    EXPECT_EQ(labelTexts(card, QStringLiteral("examSource")),
              (QStringList{QStringLiteral("2019"), QStringLiteral("CET6 · 2020 · 阅读")}));
}

// Badges past the eighth all keep the letter H, so ten choices read A to H then H H. correct 2 is
// the choice at index 1, which gets the "right" property and one rightMark.
TEST(WordCard, ExamLettersPastEightStayOnHAndTheRightChoiceIsMarked)
{
    WordDetail d;
    d.exams = {exam(10, 2)};
    WordCard card(wordWith(d));
    QStringList letters;
    for (const ChoiceBadge *badge : card.findChildren<ChoiceBadge *>(QStringLiteral("choiceBadge")))
        letters.append(badge->isRight() ? QString(badge->letter() + u'*') : badge->letter());
    EXPECT_EQ(letters.join(u' '), QStringLiteral("A B* C D E F G H H H"));
    const QList<QWidget *> choices = card.findChildren<QWidget *>(QStringLiteral("examChoice"));
    ASSERT_EQ(choices.size(), 10);
    EXPECT_TRUE(choices[1]->property("right").toBool());
    EXPECT_EQ(choices[1]->findChildren<QWidget *>(QStringLiteral("rightMark")).size(), 1);
    EXPECT_EQ(labelTexts(card, QStringLiteral("choiceText")).first(), QStringLiteral("option 1"));
}

// 0, one past the last of four (5) and a negative index each mark no choice, neither by a
// rightMark nor by a badge.
TEST(WordCard, NoChoiceIsMarkedForZeroOrBeyondTheLast)
{
    for (const int correct : {0, 5, -1}) {
        WordDetail d;
        d.exams = {exam(4, correct)};
        WordCard card(wordWith(d));
        EXPECT_TRUE(card.findChildren<QWidget *>(QStringLiteral("rightMark")).isEmpty()) << correct;
        for (const ChoiceBadge *badge : card.findChildren<ChoiceBadge *>())
            EXPECT_FALSE(badge->isRight()) << correct;
    }
}

// The host is shown so isVisible reflects the card's own state. The exam body starts closed; each
// click on the heading flips the body and the arrow's "expanded" property, and Space on the
// focused heading opens it as well.
TEST(WordCard, ExamBlockOpensAndClosesOnItsHeading)
{
    WordDetail d;
    d.exams = {exam(4, 1)};
    QWidget host;
    auto *card = new WordCard(wordWith(d), {}, &host);
    host.resize(600, 900);
    host.show();
    auto *body = card->findChild<QWidget *>(QStringLiteral("examBody"));
    auto *header = card->findChild<QWidget *>(QStringLiteral("examHeader"));
    auto *arrow = card->findChild<QWidget *>(QStringLiteral("examArrow"));
    ASSERT_TRUE(body && header && arrow);
    EXPECT_FALSE(card->examExpanded());
    EXPECT_FALSE(body->isVisible());
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_TRUE(body->isVisible());
    EXPECT_TRUE(arrow->property("expanded").toBool());
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_FALSE(body->isVisible());
    EXPECT_FALSE(arrow->property("expanded").toBool());
    header->setFocus();
    QTest::keyClick(header, Qt::Key_Space);
    EXPECT_TRUE(card->examExpanded());
}

// ----- with the database, the state holders and the speech fakes -----

namespace {

// Sets up the shared services the card uses and a 640×1200 host with a vertical layout and a snack
// bar host, so cards shown there can show notices.
class WordCardTest : public DatabaseTest
{
protected:
    // The database comes first; the store is reset and the registry installed with nothing before
    // the TTS service is made.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        SecretStore::setInstance(std::make_unique<SecretStore>());
        ProviderRegistry::install({});
        auto fakePlayer = std::make_unique<FakeAudioPlayer>();
        // The raw pointer is taken before the unique_ptr is moved into TtsService, which leaves
        // fakePlayer empty; the service then owns the player and the test reads what it played.
        player = fakePlayer.get();
        tts = std::make_unique<TtsService>(std::move(fakePlayer), FakeSpeech::factory(speech), TtsService::Options{});
        TtsService::setInstance(tts.get());
        host.resize(640, 1200);
        // The layout is parented to host, so host.layout() in showCard and in the tests is never
        // null.
        new QVBoxLayout(&host);
        snacks = new SnackBarHost(&host);
    }
    // The card goes first while the services it uses still exist, and TtsService's instance is
    // cleared before the service is destroyed. The speech fake then releases what it holds, so the
    // wait for zero engine threads can succeed; a false result fails the test.
    void TearDown() override
    {
        delete card;
        TtsService::setInstance(nullptr);
        tts.reset();
        speech->releaseAll();
        EXPECT_TRUE(waitUntil([] { return SpeechEngineThread::runningThreads() == 0; }));
        SyncService::instance().cancelPendingUpload();
        ProviderRegistry::uninstall();
        SecretStore::setInstance(std::make_unique<SecretStore>());
    }

    // Reads the word back as stored; value() expects the id to exist.
    Word stored(qint64 id) { return await(WordLists::getWordById(id)).value(); }

    // The card is parented to host and put in its layout, and afterAdd is passed on unchanged.
    // Keeping the card in a QPointer lets TearDown delete it only if it still exists.
    WordCard *showCard(const Word &word, std::function<void()> afterAdd = {})
    {
        card = new WordCard(word, std::move(afterAdd), &host);
        host.layout()->addWidget(card);
        host.show();
        return card;
    }

    // A missing child records a failure but returns null, so callers that dereference the result
    // assert on it first.
    template <typename T = QWidget> T *child(const QString &name)
    {
        T *found = card->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Shared with the factory handed to TtsService, so the test and the service use one
    // FakeSpeech.
    std::shared_ptr<FakeSpeech> speech = std::make_shared<FakeSpeech>();
    std::unique_ptr<TtsService> tts;
    FakeAudioPlayer *player = nullptr;
    QWidget host;
    SnackBarHost *snacks = nullptr;
    // Becomes null if the card is destroyed elsewhere, so delete in TearDown then does nothing.
    QPointer<WordCard> card;
};

} // namespace

// The word has only a UK phonetic. The chip starts on 美 with an empty phonetic, and speaking asks
// for type 2; after the chip is clicked it reads 英, shows "ˈkʌlə" and speaks "colour" with type 1.
TEST_F(WordCardTest, AccentChipSwitchesAUkOnlyWordToItsPhoneticAndUkSpeech)
{
    const qint64 id = insertWord(QStringLiteral("colour"), QStringLiteral("n. 颜色"), QStringLiteral("CET4"),
                                 {{Schema::Word::ukPhonetic, QStringLiteral("ˈkʌlə")}});
    showCard(stored(id));
    auto *chip = child<TagChip>(QStringLiteral("accentChip"));
    auto *phonetic = child<QLabel>(QStringLiteral("phoneticText"));
    ASSERT_TRUE(chip && phonetic);
    EXPECT_EQ(chip->text(), QStringLiteral("美"));
    EXPECT_EQ(phonetic->text(), QString());

    QTest::mouseClick(child(QStringLiteral("speakButton")), Qt::LeftButton);
    ASSERT_EQ(player->played.size(), 1);
    EXPECT_EQ(QUrlQuery(player->played.last()).queryItemValue(QStringLiteral("type")), QStringLiteral("2"));

    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(chip->text(), QStringLiteral("英"));
    EXPECT_EQ(phonetic->text(), QStringLiteral("ˈkʌlə"));
    EXPECT_FALSE(card->usAccent());
    QTest::mouseClick(child(QStringLiteral("speakButton")), Qt::LeftButton);
    ASSERT_EQ(player->played.size(), 2);
    EXPECT_EQ(QUrlQuery(player->played.last()).queryItemValue(QStringLiteral("audio")), QStringLiteral("colour"));
    EXPECT_EQ(QUrlQuery(player->played.last()).queryItemValue(QStringLiteral("type")), QStringLiteral("1"));

    // The phonetic itself flips back, once it has text to click on.
    ASSERT_TRUE(waitUntil([&] { return phonetic->width() > 0; }));
    // The label is clickable only once it has width, which is why the wait comes first; the click
    // flips back to 美 and clears the text.
    QTest::mouseClick(phonetic, Qt::LeftButton);
    EXPECT_EQ(chip->text(), QStringLiteral("美"));
    EXPECT_EQ(phonetic->text(), QString());
}

namespace {

// button is the object name to click; label is its expected text; notice, durationMs and
// afterAddCalls are what the snack bar and the callback must show afterwards.
struct NoticeCase
{
    const char *name;
    bool inWordBook;
    const char *button;
    const char *label;
    const char *notice;
    int durationMs;
    int afterAddCalls;
};

void PrintTo(const NoticeCase &c, std::ostream *os)
{
    *os << c.name;
}

// Combines the database fixture with the case parameter, so each case gets a full SetUp and
// TearDown.
class WordCardNoticeTest : public WordCardTest, public ::testing::WithParamInterface<NoticeCase>
{
};

} // namespace

// The word is stored in or out of the word book as the case says, so the button shows the matching
// label.
TEST_P(WordCardNoticeTest, ShowsItsNoticeForItsTimeAfterTheCall)
{
    const NoticeCase &c = GetParam();
    const qint64 id = insertWord(QStringLiteral("abandon"), QStringLiteral("v. 放弃"), QStringLiteral("CET4"),
                                 {{Schema::Word::isInWordbook, c.inWordBook ? 1 : 0}});
    int afterAdd = 0;
    showCard(stored(id), [&afterAdd] { ++afterAdd; });
    QPointer<QPushButton> button = child<QPushButton>(QString::fromUtf8(c.button));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QString::fromUtf8(c.label));

    QTest::mouseClick(button, Qt::LeftButton);
    // The call settles later, so the test waits for the snack bar before reading it.
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    EXPECT_EQ(snacks->currentText(), QString::fromUtf8(c.notice));
    EXPECT_EQ(snacks->currentDurationMs(), c.durationMs);
    EXPECT_EQ(afterAdd, c.afterAddCalls);
    // The card keeps the word it was given; the label changes only with a new word from the host.
    EXPECT_EQ(child<QPushButton>(QString::fromUtf8(c.button))->text(), QString::fromUtf8(c.label));
}

// Only adding to the word book shows its notice for 1000 ms and runs afterAdd, once; every other
// action shows 4000 ms and never runs it.
INSTANTIATE_TEST_SUITE_P(
    Actions, WordCardNoticeTest,
    ::testing::Values(NoticeCase{"AddToWordBook", false, "wordBookButton", "加入生词本", "已加入生词本", 1000, 1},
                      NoticeCase{"RemoveFromWordBook", true, "wordBookButton", "移出生词本", "已移出生词本", 4000, 0},
                      NoticeCase{"AddToReview", false, "reviewButton", "加入复习", "已加入复习计划", 4000, 0},
                      NoticeCase{"Remember", false, "rememberButton", "记住", "已标记为已记住", 4000, 0},
                      NoticeCase{"Master", true, "masterButton", "熟练", "已标记为已熟练", 4000, 0}),
    [](const ::testing::TestParamInfo<NoticeCase> &info) { return std::string(info.param.name); });

// afterAdd records the snack bar text when it runs; a non-empty text proves the notice was already
// up by then. Reading the word again checks the flag was stored.
TEST_F(WordCardTest, AddingStoresTheFlagAndTheAfterAddActionFollowsTheNotice)
{
    const qint64 id = insertWord(QStringLiteral("abandon"), QStringLiteral("v. 放弃"), QStringLiteral("CET4"));
    QString noticeAtAfterAdd;
    showCard(stored(id), [&] { noticeAtAfterAdd = snacks->currentText(); });
    QTest::mouseClick(child(QStringLiteral("wordBookButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !noticeAtAfterAdd.isEmpty(); }));
    EXPECT_EQ(noticeAtAfterAdd, QStringLiteral("已加入生词本"));
    EXPECT_TRUE(stored(id).isInWordBook);
}

// Hosts close the card (its sheet) and open the word book as soon as the
// word is added: the notice moves to the page that opens, for its second
// there, and goes when the learner leaves that page.
TEST_F(WordCardTest, TheWordBookNoticeMovesToThePageTheAfterAddActionOpens)
{
    // afterAdd hides the card and pushes a new page. The notice must still be showing on that page
    // for 1000 ms, and pop must remove it.
    const qint64 id = insertWord(QStringLiteral("abandon"), QStringLiteral("v. 放弃"), QStringLiteral("CET4"));
    auto *navigator = new Navigator(new QWidget, &host);
    host.layout()->addWidget(navigator);
    QPointer<QLabel> opened;
    showCard(stored(id), [&] {
        card->hide();
        opened = new QLabel(QStringLiteral("word book"));
        navigator->push(opened);
    });
    QTest::mouseClick(child(QStringLiteral("wordBookButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return opened && opened->isVisible(); }));
    ASSERT_TRUE(snacks->isShowing());
    EXPECT_EQ(snacks->currentText(), QStringLiteral("已加入生词本"));
    EXPECT_TRUE(snacks->snackWidget()->isVisible());
    EXPECT_EQ(snacks->currentDurationMs(), 1000);
    navigator->pop();
    EXPECT_FALSE(snacks->isShowing()) << "gone with the page it was shown for";
}

// A Word that was never inserted has no stored row, so both calls fail and show nothing. The later
// master call on a real word must be the one notice seen, with afterAdd never run.
TEST_F(WordCardTest, AFailedCallShowsNoNotice)
{
    Word unsaved;
    unsaved.word = QStringLiteral("ghost");
    int afterAdd = 0;
    showCard(unsaved, [&afterAdd] { ++afterAdd; });
    QTest::mouseClick(child(QStringLiteral("wordBookButton")), Qt::LeftButton);
    QTest::mouseClick(child(QStringLiteral("rememberButton")), Qt::LeftButton);
    // A later success proves the failed calls have settled without a notice.
    const qint64 id = insertWord(QStringLiteral("real"), QStringLiteral("adj. 真的"), QStringLiteral("CET4"));
    card->setWord(stored(id));
    QTest::mouseClick(child(QStringLiteral("masterButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    EXPECT_EQ(snacks->currentText(), QStringLiteral("已标记为已熟练"));
    EXPECT_EQ(afterAdd, 0);
}

// Two words share a US phonetic, so each is the other's homophone. The chip appears only after a
// lookup, hence the waits. Its text puts two spaces between word and meaning, and clicking it only
// searches, leaving the card on "pair" with one chip.
TEST_F(WordCardTest, HomophoneChipStartsASearchAndLeavesTheCardAsItIs)
{
    const QVariantMap sound{{Schema::Word::usPhonetic, QStringLiteral("per")}};
    const qint64 pair = insertWord(QStringLiteral("pair"), QStringLiteral("n. 一对"), QStringLiteral("CET4"), sound);
    insertWord(QStringLiteral("pear"), QStringLiteral("n. 梨"), QStringLiteral("CET4"), sound);
    showCard(stored(pair));
    ASSERT_TRUE(waitUntil([&] { return card->findChild<RichChip *>(QStringLiteral("homophoneChip")) != nullptr; }));
    auto *chip = card->findChild<RichChip *>(QStringLiteral("homophoneChip"));
    EXPECT_EQ(chip->plainText(), QStringLiteral("pear  n. 梨"));

    WordProvider &words = ProviderRegistry::instance().wordProvider();
    QTest::mouseClick(chip, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !words.searchResults().isEmpty(); }));
    EXPECT_EQ(words.searchResults().first().word, QStringLiteral("pear"));
    EXPECT_EQ(card->word().word, QStringLiteral("pair"));
    EXPECT_EQ(card->findChildren<RichChip *>(QStringLiteral("homophoneChip")).size(), 1);
}

// Both words carry a one-question exam so the exam block exists after the switch. setWord empties
// the homophones at once and then loads the new word's, while the accent and the opened exam block
// carry over.
TEST_F(WordCardTest, AnotherWordGetsItsOwnHomophonesAndKeepsAccentAndExamState)
{
    const QVariantMap pairSound{{Schema::Word::usPhonetic, QStringLiteral("per")}};
    const QVariantMap rightSound{{Schema::Word::usPhonetic, QStringLiteral("raɪt")}};
    WordDetail d;
    d.exams = {exam(2, 1)};
    QVariantMap withExam = pairSound;
    withExam.insert(Schema::Word::detailJson, d.toJson());
    const qint64 pair = insertWord(QStringLiteral("pair"), QStringLiteral("n. 一对"), QStringLiteral("CET4"), withExam);
    insertWord(QStringLiteral("pear"), QStringLiteral("n. 梨"), QStringLiteral("CET4"), pairSound);
    QVariantMap rightWithExam = rightSound;
    rightWithExam.insert(Schema::Word::detailJson, d.toJson());
    const qint64 right = insertWord(QStringLiteral("right"), QStringLiteral("adj. 正确的"), QStringLiteral("CET4"),
                                    rightWithExam);
    insertWord(QStringLiteral("write"), QStringLiteral("v. 写"), QStringLiteral("CET4"), rightSound);

    showCard(stored(pair));
    ASSERT_TRUE(waitUntil([&] { return card->homophones().size() == 1; }));
    QTest::mouseClick(child(QStringLiteral("accentChip")), Qt::LeftButton);
    QTest::mouseClick(child(QStringLiteral("examHeader")), Qt::LeftButton);

    card->setWord(stored(right));
    EXPECT_TRUE(card->homophones().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return card->homophones().size() == 1; }));
    EXPECT_EQ(card->homophones().first().word, QStringLiteral("write"));
    EXPECT_FALSE(card->usAccent());
    EXPECT_EQ(child<TagChip>(QStringLiteral("accentChip"))->text(), QStringLiteral("英"));
    EXPECT_TRUE(card->examExpanded());
    EXPECT_TRUE(child(QStringLiteral("examBody"))->isVisible());

    // The same word again keeps its homophones without a new lookup.
    card->setWord(stored(right));
    // Checked without waiting: setting the same word again must keep the list it has.
    EXPECT_EQ(card->homophones().size(), 1);
}

// The shipped books carry English sentences only: the card calls them 例句 and
// promises no translation; a book that brings translations keeps 双语例句.
TEST(WordCard, EnglishOnlySentencesAreCalledExamplesAndTranslatedOnesBilingual)
{
    // The second translation is a single space and counts as none, so the block is headed 例句 and
    // shows no translation labels.
    WordDetail englishOnly;
    englishOnly.sentences = {{QStringLiteral("We abandoned the old car."), QString()},
                             {QStringLiteral("Abandon ship!"), QStringLiteral(" ")}};
    WordCard plain(wordWith(englishOnly));
    EXPECT_TRUE(labelTexts(plain, QStringLiteral("blockHeading")).contains(QStringLiteral("例句")));
    EXPECT_FALSE(labelTexts(plain, QStringLiteral("blockHeading")).contains(QStringLiteral("双语例句")));
    EXPECT_TRUE(labelTexts(plain, QStringLiteral("sentenceTranslation")).isEmpty());

    // With real translations the heading becomes 双语例句 and both translations are shown in order.
    WordDetail bilingual;
    bilingual.sentences = sentences(2);
    WordCard both(wordWith(bilingual));
    EXPECT_TRUE(labelTexts(both, QStringLiteral("blockHeading")).contains(QStringLiteral("双语例句")));
    EXPECT_EQ(labelTexts(both, QStringLiteral("sentenceTranslation")),
              (QStringList{QStringLiteral("例句1"), QStringLiteral("例句2")}));
}

// A block whose entries hold nothing to show is left out, not shown empty.
TEST(WordCard, BlocksWhoseEntriesAreBlankAreLeftOut)
{
    // Each entry is empty or whitespace where its block needs text: a sentence with only Chinese
    // or with blank English, an exam sentence without text, and a question that is only a space.
    // So none of the three blocks is built, even though the card still has a definition.
    WordDetail blank;
    blank.sentences = {{QString(), QStringLiteral("只有中文")}, {QStringLiteral("  "), QString()}};
    blank.realExamSentences = {{QString(), QString(), std::nullopt, 2019, std::nullopt}};
    blank.exams = {ExamEntry{QStringLiteral(" "), {}, 0, QString()}};
    WordCard card(wordWith(blank, QStringLiteral("v. 放弃")));
    for (const char *name : {"sentencesBlock", "examSentencesBlock", "examBlock"})
        EXPECT_EQ(card.findChild<QWidget *>(QString::fromUtf8(name)), nullptr) << name;
}
