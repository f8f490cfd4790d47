/*
 * Exercises CharacterRelationGraph, which lists a show's characters as chips next to a stacked
 * page that shows either a hint or the selected character's profile. The fixture builds the graph
 * from CharacterRelationData, finds chips by the object name "characterChip" and taps them by
 * position, so the tests expect chip order to follow record order. Selection is tracked by record
 * index, and a second tap on the same chip clears it. Profile texts are read only from the page
 * the QStackedWidget currently shows. The sample data gathers the edge cases: a duplicate name, an
 * empty name, a role containing markup and a connection without a description.
 */
#include "widgets/CharacterRelationGraph.h"

#include "widgets/LazyColumn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

CharacterRelation character(const QString &name, const QString &role, QList<CharacterConnection> connections = {})
{
    // Builds one record whose description is derived from its name and moves the connections in;
    // the tests look only at name, role and connections.
    CharacterRelation relation;
    relation.characterName = name;
    relation.role = role;
    relation.description = name + QStringLiteral(" 的介绍");
    relation.connections = std::move(connections);
    return relation;
}

CharacterRelationData sampleData()
{
    CharacterRelationData data;
    data.showName = QStringLiteral("The Big Bang Theory");
    data.season = 1;
    // Four records, so the subtitle reads four characters and chip indices 0 to 3 map to these
    // entries in this order.
    data.characters = {
        character(QStringLiteral("Sheldon"), QStringLiteral("物理学家"),
                  {{QStringLiteral("Leonard"), QStringLiteral("室友"), QStringLiteral("合租")},
                   {QStringLiteral("Penny"), QStringLiteral("邻居"), QString()}}),
        character(QStringLiteral("Penny"), QStringLiteral("<i>邻居</i>")),
        // Same name as the first: told apart by position.
        character(QStringLiteral("Sheldon"), QStringLiteral("另一个")),
        character(QString(), QStringLiteral("无名")),
    };
    return data;
}

class GraphTest : public ::testing::Test
{
protected:
    void show(const CharacterRelationData &data)
    {
        // Replaces any previous graph and gives it a fixed 700×500 size; processing events
        // afterwards lets layout and lazily built rows exist before the test looks.
        graph = std::make_unique<CharacterRelationGraph>(data);
        graph->resize(700, 500);
        graph->show();
        QApplication::processEvents();
    }
    QList<QAbstractButton *> chips() const
    {
        // The tests index this list by record position.
        return graph->findChildren<QAbstractButton *>(QStringLiteral("characterChip"));
    }
    void tap(int index)
    {
        // Clicks the chip, then lets queued updates run so the stacked page reflects the new
        // selection.
        QTest::mouseClick(chips().at(index), Qt::LeftButton);
        QApplication::processEvents();
    }
    bool hintShown() const
    {
        // The hint is detected by the current page's object name, because a stacked widget keeps
        // its other pages as hidden children.
        return graph->findChild<QStackedWidget *>()->currentWidget()->objectName() == QStringLiteral("relationHint");
    }
    QString shownText(const QString &objectName) const
    {
        const auto *profile = graph->findChild<QStackedWidget *>()->currentWidget();
        const auto *label = profile->findChild<QLabel *>(objectName);
        return label ? label->text() : QStringLiteral("<none>");
    }

    std::unique_ptr<CharacterRelationGraph> graph;
};

} // namespace

TEST_F(GraphTest, StartsWithTheTitleBandFlatEntriesAndTheHint)
{
    show(sampleData());
    EXPECT_EQ(graph->findChild<QLabel *>(QStringLiteral("graphSubtitle"))->text(),
              QStringLiteral("The Big Bang Theory 第1季 · 4个角色"));
    ASSERT_EQ(chips().size(), 4);
    for (const QAbstractButton *chip : chips())
        EXPECT_FALSE(chip->property("selected").toBool());
    EXPECT_TRUE(hintShown());
    // -1 means nothing is selected.
    EXPECT_EQ(graph->selectedIndex(), -1);
}

TEST_F(GraphTest, TappingSelectsAndTappingAgainClears)
{
    show(sampleData());
    tap(0);
    EXPECT_EQ(graph->selectedIndex(), 0);
    EXPECT_FALSE(hintShown());
    EXPECT_TRUE(chips().at(0)->property("selected").toBool());
    EXPECT_EQ(shownText(QStringLiteral("profileName")), QStringLiteral("Sheldon"));
    // The heading counts Sheldon's two connections.
    EXPECT_EQ(shownText(QStringLiteral("relationHeading")), QStringLiteral("人物关系 (2)"));
    auto *rows = graph->findChild<QStackedWidget *>()->currentWidget()->findChild<LazyColumn *>(
        QStringLiteral("connectionList"));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->count(), 2);
    // A connection without a description shows the name and tag only.
    QWidget *second = rows->itemWidget(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->findChild<QLabel *>(QStringLiteral("connectionTarget"))->text(), QStringLiteral("Penny"));
    // Penny's connection has an empty description, so no description label is created for it,
    // while the Leonard row, which has one, does get that label.
    EXPECT_EQ(second->findChild<QLabel *>(QStringLiteral("connectionDescription")), nullptr);
    EXPECT_NE(rows->itemWidget(0)->findChild<QLabel *>(QStringLiteral("connectionDescription")), nullptr);

    // A second tap on the selected chip clears the selection instead of selecting it again.
    tap(0);
    EXPECT_EQ(graph->selectedIndex(), -1);
    EXPECT_TRUE(hintShown());
    EXPECT_FALSE(chips().at(0)->property("selected").toBool());
}

TEST_F(GraphTest, SelectionGoesByRecordNotByName)
{
    show(sampleData());
    // Record 2 has the same name as record 0, yet only its own chip lights up, which shows that
    // selection compares indices, not names.
    tap(2);
    EXPECT_EQ(graph->selectedIndex(), 2);
    EXPECT_FALSE(chips().at(0)->property("selected").toBool()) << "same name, other record";
    EXPECT_TRUE(chips().at(2)->property("selected").toBool());
    // Tapping a different record moves the selection in one step.
    tap(0);
    EXPECT_EQ(graph->selectedIndex(), 0) << "moves, does not clear";
}

TEST_F(GraphTest, ACharacterWithoutConnectionsShowsACountOfZero)
{
    show(sampleData());
    tap(1);
    EXPECT_EQ(shownText(QStringLiteral("relationHeading")), QStringLiteral("人物关系 (0)"));
    const auto *role = graph->findChild<QStackedWidget *>()->currentWidget()->findChild<QLabel *>(
        QStringLiteral("profileRole"));
    ASSERT_NE(role, nullptr);
    // With plain-text format the markup in the role is shown literally instead of being rendered
    // as italics.
    EXPECT_EQ(role->textFormat(), Qt::PlainText);
    EXPECT_EQ(role->text(), QStringLiteral("<i>邻居</i>"));
}

TEST_F(GraphTest, AnEmptyNameGetsAQuestionMarkAvatar)
{
    show(sampleData());
    EXPECT_EQ(chips().at(3)->property("avatarLetter").toString(), QStringLiteral("?"));
    // The avatar letter is the first character of the name; "?" is used when the name is empty.
    EXPECT_EQ(chips().at(0)->property("avatarLetter").toString(), QStringLiteral("S"));
    tap(3);
    const QWidget *avatar = graph->findChild<QStackedWidget *>()->currentWidget()->findChild<QWidget *>(
        QStringLiteral("avatar"));
    ASSERT_NE(avatar, nullptr);
    // An empty name still gets an avatar on its profile, and its name label exists with empty text
    // rather than being missing.
    EXPECT_EQ(shownText(QStringLiteral("profileName")), QString());
}

TEST_F(GraphTest, NoCharactersShowsACountOfZeroAnEmptyListAndTheHint)
{
    CharacterRelationData data;
    data.showName = QStringLiteral("Friends");
    data.season = 3;
    show(data);
    EXPECT_EQ(graph->findChild<QLabel *>(QStringLiteral("graphSubtitle"))->text(),
              QStringLiteral("Friends 第3季 · 0个角色"));
    EXPECT_TRUE(chips().isEmpty());
    EXPECT_TRUE(hintShown());
    // toggle with an index past the end leaves the selection at -1 instead of failing.
    graph->toggle(0);
    EXPECT_EQ(graph->selectedIndex(), -1);
}

TEST_F(GraphTest, ALongListMakesOnlyTheEntriesInView)
{
    CharacterRelationData data;
    data.showName = QStringLiteral("Big");
    data.season = 1;
    // 300 entries make the list far taller than the 500-pixel graph.
    for (int i = 0; i < 300; ++i)
        data.characters.append(character(QStringLiteral("C%1").arg(i), QStringLiteral("r")));
    show(data);
    auto *list = graph->findChild<LazyColumn *>(QStringLiteral("characterList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 300);
    EXPECT_GT(list->builtCount(), 0);
    // LazyColumn builds widgets only for entries near the view; the bound of 60 shows that most of
    // the 300 were skipped.
    EXPECT_LT(list->builtCount(), 60);
    const int before = list->builtCount();
    // ensureVisible at the content's full height scrolls to the bottom, after which more entries
    // must have been built.
    list->ensureVisible(0, list->widget()->height(), 0, 0);
    QApplication::processEvents();
    EXPECT_GT(list->builtCount(), before) << "scrolling down makes more";
}
