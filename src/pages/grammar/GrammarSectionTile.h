#pragma once

#include "models/GrammarLesson.h"

#include <QList>
#include <QWidget>

class GrammarExerciseCard;
class IconGlyph;
class TintBox;

// One numbered section of a lesson: a header that opens and closes the body
// (the explanation, the examples and, where the section has them, the exercises).
class GrammarSectionTile : public QWidget
{
    Q_OBJECT
public:
    GrammarSectionTile(const GrammarSection &section, int index, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QWidget *header() const;
    QList<GrammarExerciseCard *> exerciseCards() const { return m_exercises; }

private:
    QWidget *buildBody(const GrammarSection &section);
    QWidget *buildExample(const GrammarExample &example, QWidget *parent);

    TintBox *m_header = nullptr;
    IconGlyph *m_arrow = nullptr;
    QWidget *m_body = nullptr;
    QList<GrammarExerciseCard *> m_exercises;
    bool m_expanded = false;
};
