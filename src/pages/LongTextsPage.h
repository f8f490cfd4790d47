#pragma once

#include "models/LongText.h"

#include <QList>
#include <QWidget>

class FilterChipBar;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class BottomSheet;

// The built-in reading texts with a category filter. A card opens the text in
// a bottom sheet, from which the learner saves a sentence to the long-sentence
// store through the add dialog (AddSentencePrompt).
class LongTextsPage : public QWidget
{
    Q_OBJECT
public:
    explicit LongTextsPage(QWidget *parent = nullptr);
    // With another table (tests).
    explicit LongTextsPage(const QList<LongText> &texts, QWidget *parent = nullptr);

    static QString title();

    QString selectedCategory() const { return m_category; }
    // Opens the reading sheet of `text`.
    BottomSheet *showDetail(const LongText &text);

private:
    // The pages of the body stack, by index.
    enum BodyPage { ListPage = 0, EmptyPage = 1 };

    void showCategory(const QString &category);
    void addSentence(const LongText &text);

    QList<LongText> m_texts;
    QString m_category;
    FilterChipBar *m_chips = nullptr;
    QStackedWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_cards = nullptr;
    QVBoxLayout *m_cardColumn = nullptr;
};
