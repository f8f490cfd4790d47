#pragma once

#include <QList>
#include <QWidget>

class PhraseChip;
class QScrollArea;
struct ExpressionGroup;

// Everyday Chinese phrases and the English that fits each tone: a row of
// phrase chips over the selected phrase's header and group cards.
class DailyExpressionPage : public QWidget
{
    Q_OBJECT
public:
    explicit DailyExpressionPage(QWidget *parent = nullptr);

    static QString title();

    int selected() const { return m_selected; }
    void select(int position);

private:
    QWidget *buildContent(int position);
    QWidget *buildGroup(const ExpressionGroup &group, QWidget *parent);

    QList<PhraseChip *> m_chips;
    QScrollArea *m_content = nullptr;
    int m_selected = -1;
};
