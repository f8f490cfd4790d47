#pragma once

#include "models/RootProgress.h"
#include "models/WordRoot.h"
#include "providers/roots/RootPractice.h"

#include <QRandomGenerator>
#include <QWidget>

class QButtonGroup;
class QStackedWidget;
class QToolButton;
class QLayout;
class QVBoxLayout;

// "词根 <root>": one root taught in three tabs kept alive behind a bottom
// navigation bar: the root tree with its story and words, flash cards whose
// ratings set the root's level, and a fill-in quiz on the root part.
class RootLearningPage : public QWidget
{
    Q_OBJECT
public:
    explicit RootLearningPage(const WordRootModel &root, QWidget *parent = nullptr);
    // Shuffles with a generator seeded by `seed` (tests).
    RootLearningPage(const WordRootModel &root, quint32 seed, QWidget *parent = nullptr);

    const RootPractice &practice() const { return m_practice; }

private:
    void selectTab(int tab);
    void startQuiz();
    void showTab();
    void orderTabStops();
    void buildTree();
    void buildCards();
    void buildQuiz();
    // Gives the focus to the widget at `index` of a rebuilt list.
    static void focusCardAt(QLayout *layout, int index);
    static void takeFocus(QWidget *widget);
    void toggleWord(int index);
    void rate(MasteryLevel level);
    void next();
    static void clear(QLayout *layout);

    WordRootModel m_root;
    RootPractice m_practice;
    QRandomGenerator m_random;
    QList<int> m_expanded;
    QStackedWidget *m_tabs = nullptr;
    QVBoxLayout *m_treeWords = nullptr;
    QVBoxLayout *m_cards = nullptr;
    QVBoxLayout *m_quiz = nullptr;
    QList<QToolButton *> m_navButtons;
    QToolButton *m_play = nullptr;
};
