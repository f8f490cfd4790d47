#pragma once

#include "models/ShowGuide.h"

#include <QWidget>

class LazyColumn;
class QStackedWidget;
class QVBoxLayout;

// The characters of one show season and how they relate: a title band, the
// character list on the left (about three sevenths) and, on the right, the
// chosen character's profile with one row per relation. Tapping a character
// selects it, tapping it again clears the selection. The host makes a new
// graph for new data, so each data set starts with nothing selected.
class CharacterRelationGraph : public QWidget
{
    Q_OBJECT
public:
    explicit CharacterRelationGraph(const CharacterRelationData &data, QWidget *parent = nullptr);

    const CharacterRelationData &data() const { return m_data; }
    // Index of the selected character in the data's list, -1 for none.
    int selectedIndex() const { return m_selected; }
    // Taps the character at `index` (selects it, or clears it when selected).
    void toggle(int index);

private:
    QWidget *graphTitle();
    QWidget *charList();
    QWidget *charChip(int index);
    QWidget *relationPanel();
    QWidget *profile(const CharacterRelation &character);
    QWidget *connectionRow(const CharacterConnection &connection, QWidget *parent);
    void showSelection();

    CharacterRelationData m_data;
    // Selection by position in the list, so two characters of the same name
    // stay apart.
    int m_selected = -1;
    LazyColumn *m_list = nullptr;
    QStackedWidget *m_panel = nullptr;
    QWidget *m_profile = nullptr;
};
