/*
 * Tests StudyShortcuts, a process-wide instance that binds each of eight study actions to a
 * logical key and saves only the overrides as JSON text in Preferences. The fixture resets the
 * instance before and after every test, so each load reads the store afresh. loadStored writes raw
 * text to the preference first and then loads it. The cases cover parsing stored text, lookups on
 * the defaults, reading the store once, conflicts going to the earlier action, how saves and
 * resets serialize, unknown key ids, badges and modifier-only keys.
 */
#include "core/Preferences.h"
#include "services/StudyShortcuts.h"
#include "support/TestEnv.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Dereferences byId's result without a check, so only ids that LogicalKeys knows may be passed.
LogicalKey key(quint64 id)
{
    return *LogicalKeys::byId(id);
}

LogicalKey letter(char c)
{
    return LogicalKeys::character(char32_t(c));
}

class StudyShortcutsTest : public EnvTest
{
protected:
    // The instance is shared across tests and reads the store only once (see
    // LoadReadsTheStoreOncePerProcess), so without this reset one test's bindings would leak into
    // the next.
    void SetUp() override { shortcuts.resetForTesting(); }
    void TearDown() override { shortcuts.resetForTesting(); }

    void loadStored(const QString &text)
    {
        Preferences::instance().set(PrefKeys::studyShortcutBindings, text);
        shortcuts.load();
    }
    QString stored() const { return Preferences::instance().get(PrefKeys::studyShortcutBindings); }

    StudyShortcuts &shortcuts = StudyShortcuts::instance();
};

struct StoredShortcutsCase
{
    const char *name;
    const char *stored;
    // Each action's expected key id after loading, in declaration order.
    std::array<quint64, 8> keys;
    // Whether each action counts as overridden, in the same order as keys.
    std::array<bool, 8> customized;
};

// Defaults in declaration order: prev, next, showDetail, addWordBook, addReview, markRemembered,
// markMastered, speak. Character keys use their code point as id, so 0x20 is space, 0x62 'b' and
// 0x76 'v', as DefaultsMapEveryActionKeyAndNothingElse confirms through letter().
constexpr std::array<quint64, 8> defaults{
    LogicalKeys::arrowLeft, LogicalKeys::arrowRight, 0x20, 0x62, 0x72, 0x63, 0x6D, 0x76};
constexpr std::array<bool, 8> none{};

class StoredValueTest : public StudyShortcutsTest, public ::testing::WithParamInterface<StoredShortcutsCase>
{
};

} // namespace

TEST_P(StoredValueTest, LoadsWhatIsValidAndKeepsTheDefaultsElse)
{
    const StoredShortcutsCase &c = GetParam();
    QSignalSpy changed(&shortcuts, &StudyShortcuts::changed);
    // A null stored value writes nothing, so load meets an absent preference.
    if (c.stored)
        loadStored(QString::fromUtf8(c.stored));
    else
        shortcuts.load();
    // load emits changed exactly once, even when the stored text is unreadable or empty.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(shortcuts.isLoaded());
    const auto actions = StudyActions::all();
    for (int i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(shortcuts.keyFor(actions[i]).id, c.keys[size_t(i)]) << StudyActions::name(actions[i]).toStdString();
        EXPECT_EQ(shortcuts.isCustomized(actions[i]), c.customized[size_t(i)])
            << StudyActions::name(actions[i]).toStdString();
    }
}

// In partlyValid, "prev":"a" (a string), "jump" (not an action name) and "speak":3.5 (not an
// integer) are ignored. "next" names arrowRight's id, its own default, yet still counts as
// customized. An id that LogicalKeys does not know keeps the default and is not marked customized.
INSTANTIATE_TEST_SUITE_P(
    Stored, StoredValueTest,
    ::testing::Values(
        StoredShortcutsCase{"absent", nullptr, defaults, none}, StoredShortcutsCase{"empty", "", defaults, none},
        StoredShortcutsCase{"emptyObject", "{}", defaults, none},
        StoredShortcutsCase{"notJson", "banana", defaults, none}, StoredShortcutsCase{"array", "[97]", defaults, none},
        StoredShortcutsCase{"prevOnA",
                            R"({"prev":97})",
                            {0x61, LogicalKeys::arrowRight, 0x20, 0x62, 0x72, 0x63, 0x6D, 0x76},
                            {true, false, false, false, false, false, false, false}},
        StoredShortcutsCase{"partlyValid",
                            R"({"prev":"a","next":4294968067,"jump":98,"speak":3.5})",
                            defaults,
                            {false, true, false, false, false, false, false, false}},
        StoredShortcutsCase{"unknownKeyId", R"({"speak":99999999999})", defaults, none},
        StoredShortcutsCase{"swapped",
                            R"({"next":32,"showDetail":4294968067})",
                            {LogicalKeys::arrowLeft, 0x20, LogicalKeys::arrowRight, 0x62, 0x72, 0x63, 0x6D, 0x76},
                            {false, true, true, false, false, false, false, false}}),
    [](const ::testing::TestParamInfo<StoredShortcutsCase> &info) { return std::string(info.param.name); });

TEST_F(StudyShortcutsTest, DefaultsMapEveryActionKeyAndNothingElse)
{
    shortcuts.load();
    EXPECT_EQ(shortcuts.actionFor(key(LogicalKeys::arrowLeft)), StudyAction::prev);
    EXPECT_EQ(shortcuts.actionFor(key(LogicalKeys::arrowRight)), StudyAction::next);
    EXPECT_EQ(shortcuts.actionFor(letter(' ')), StudyAction::showDetail);
    EXPECT_EQ(shortcuts.actionFor(letter('b')), StudyAction::addWordBook);
    EXPECT_EQ(shortcuts.actionFor(letter('r')), StudyAction::addReview);
    EXPECT_EQ(shortcuts.actionFor(letter('c')), StudyAction::markRemembered);
    EXPECT_EQ(shortcuts.actionFor(letter('m')), StudyAction::markMastered);
    EXPECT_EQ(shortcuts.actionFor(letter('v')), StudyAction::speak);
    EXPECT_FALSE(shortcuts.actionFor(letter('x')));
    EXPECT_FALSE(shortcuts.actionFor(key(LogicalKeys::arrowUp)));
}

// The second load does not reread the store, so the valid override set in between has no effect
// and prev stays on arrowLeft.
TEST_F(StudyShortcutsTest, LoadReadsTheStoreOncePerProcess)
{
    loadStored(QStringLiteral("banana"));
    // The bad text stays stored until a save overwrites it, and is not read again.
    Preferences::instance().set(PrefKeys::studyShortcutBindings, QStringLiteral(R"({"prev":97})"));
    shortcuts.load();
    EXPECT_EQ(shortcuts.keyFor(StudyAction::prev).id, LogicalKeys::arrowLeft);
}

// Moving prev to 'a' frees arrowLeft, so that key maps to no action.
TEST_F(StudyShortcutsTest, AnOverrideTakesItsKeyFromTheDefault)
{
    loadStored(QStringLiteral(R"({"prev":97})"));
    EXPECT_EQ(shortcuts.actionFor(letter('a')), StudyAction::prev);
    EXPECT_FALSE(shortcuts.actionFor(key(LogicalKeys::arrowLeft)));
}

// conflictFor reports the other action already holding the key. Both actions stay bound to 'b'
// after setBinding, and actionFor answers with addWordBook because it is declared before
// addReview. 'r' is left unbound.
TEST_F(StudyShortcutsTest, ConflictsResolveToTheEarlierAction)
{
    shortcuts.load();
    EXPECT_EQ(shortcuts.conflictFor(StudyAction::addReview, letter('b')), StudyAction::addWordBook);
    EXPECT_FALSE(shortcuts.conflictFor(StudyAction::addWordBook, letter('b')));
    QSignalSpy changed(&shortcuts, &StudyShortcuts::changed);
    shortcuts.setBinding(StudyAction::addReview, letter('b'));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(shortcuts.keyFor(StudyAction::addWordBook).id, 0x62u);
    EXPECT_EQ(shortcuts.keyFor(StudyAction::addReview).id, 0x62u);
    EXPECT_EQ(shortcuts.actionFor(letter('b')), StudyAction::addWordBook);
    EXPECT_EQ(shortcuts.conflictFor(StudyAction::addWordBook, letter('b')), StudyAction::addReview);
    EXPECT_FALSE(shortcuts.actionFor(letter('r')));
}

// Only overrides are stored. QJsonObject keeps its keys sorted, which fixes the text order: 32 is
// space, 4294968067 arrowRight and 118 'v'.
TEST_F(StudyShortcutsTest, ChangesAreSavedAndReset)
{
    shortcuts.load();
    shortcuts.setBinding(StudyAction::next, letter(' '));
    shortcuts.setBinding(StudyAction::showDetail, key(LogicalKeys::arrowRight));
    EXPECT_EQ(stored(), QStringLiteral(R"({"next":32,"showDetail":4294968067})"));

    // Setting the default key by hand still counts as an override.
    shortcuts.setBinding(StudyAction::speak, letter('v'));
    EXPECT_TRUE(shortcuts.isCustomized(StudyAction::speak));

    QSignalSpy changed(&shortcuts, &StudyShortcuts::changed);
    shortcuts.resetOne(StudyAction::next);
    EXPECT_FALSE(shortcuts.isCustomized(StudyAction::next));
    EXPECT_EQ(stored(), QStringLiteral(R"({"showDetail":4294968067,"speak":118})"));
    shortcuts.resetAll();
    EXPECT_EQ(stored(), QStringLiteral("{}"));
    // One change signal from resetOne and one from resetAll.
    EXPECT_EQ(changed.count(), 2);
    for (StudyAction action : StudyActions::all())
        EXPECT_EQ(shortcuts.keyFor(action), StudyActions::defaultKey(action));
}

// The unknown id 0x1000FFFFF is saved and marks speak as customized, yet keyFor still answers with
// the default 'v' (0x76). After a reset and reload, the stored unknown id is dropped and speak is
// no longer customized.
TEST_F(StudyShortcutsTest, AnUnknownKeyIsSavedButTheDefaultAnswers)
{
    shortcuts.load();
    shortcuts.setBinding(StudyAction::speak, LogicalKey{0x1000FFFFF, QString()});
    EXPECT_TRUE(shortcuts.isCustomized(StudyAction::speak));
    EXPECT_EQ(shortcuts.keyFor(StudyAction::speak).id, 0x76u);
    EXPECT_EQ(stored(), QStringLiteral(R"({"speak":%1})").arg(0x1000FFFFFull));
    shortcuts.resetForTesting();
    shortcuts.load();
    EXPECT_FALSE(shortcuts.isCustomized(StudyAction::speak));
}

// Arrows show as arrow symbols, letters as capitals, and F5 by name. Space, Enter and Backspace
// use Chinese labels, and an unknown id gets the Chinese label for an unknown key.
TEST(StudyShortcutsStaticTest, Badges)
{
    const std::pair<LogicalKey, QString> cases[] = {
        {key(LogicalKeys::arrowLeft), QStringLiteral("←")},
        {key(LogicalKeys::arrowRight), QStringLiteral("→")},
        {key(LogicalKeys::arrowUp), QStringLiteral("↑")},
        {key(LogicalKeys::arrowDown), QStringLiteral("↓")},
        {letter(' '), QStringLiteral("空格")},
        {key(LogicalKeys::enter), QStringLiteral("回车")},
        {key(LogicalKeys::escape), QStringLiteral("Esc")},
        {key(LogicalKeys::tab), QStringLiteral("Tab")},
        {key(LogicalKeys::backspace), QStringLiteral("退格")},
        {letter('q'), QStringLiteral("Q")},
        {letter('b'), QStringLiteral("B")},
        {*LogicalKeys::fromQtKey(Qt::Key_F5), QStringLiteral("F5")},
        {LogicalKey{0x1000FFFFF, QString()}, QStringLiteral("未知键")},
    };
    for (const auto &[k, badge] : cases)
        EXPECT_EQ(StudyShortcuts::keyBadge(k), badge) << badge.toStdString();
}

// Across every named key exactly twelve are modifier-only. Caps Lock is not one of them, so it may
// be bound alone.
TEST(StudyShortcutsStaticTest, ExactlyTheTwelveModifiersCannotBeBoundAlone)
{
    int modifiers = 0;
    for (const LogicalKey &k : LogicalKeys::namedKeys())
        modifiers += StudyShortcuts::isModifierOnly(k) ? 1 : 0;
    EXPECT_EQ(modifiers, 12);
    EXPECT_TRUE(StudyShortcuts::isModifierOnly(key(LogicalKeys::metaLeft)));
    EXPECT_TRUE(StudyShortcuts::isModifierOnly(*LogicalKeys::fromQtKey(Qt::Key_Shift)));
    EXPECT_FALSE(StudyShortcuts::isModifierOnly(*LogicalKeys::fromQtKey(Qt::Key_CapsLock)));
    EXPECT_FALSE(StudyShortcuts::isModifierOnly(letter('m')));
}
