#pragma once

#include <QWidget>

class EmptyListState;
class FilterChipBar;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
template <typename T> class QFuture;
struct LongSentence;

// The saved long sentences, newest first, filtered by review state. It shows
// what LongSentenceProvider holds and follows its changed(); every action
// goes to the holder, and a failed one leaves the list with a snack.
class LongSentencePage : public QWidget
{
    Q_OBJECT
public:
    explicit LongSentencePage(QWidget *parent = nullptr);

    static QString title();

    // The chip keys.
    static QString allKey() { return QStringLiteral("all"); }
    static QString rememberedKey() { return QStringLiteral("remembered"); }
    static QString masteredKey() { return QStringLiteral("mastered"); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The pages of the body stack, by index.
    enum BodyPage { LoadingPage = 0, ErrorPage = 1, EmptyPage = 2, ListPage = 3 };

    void refresh();
    void rebuildCards();
    void restyle();
    void speak(const LongSentence &sentence);
    void runAction(QFuture<void> action);

    QString m_filter = allKey();
    bool m_loadRequested = false;
    QStackedWidget *m_body = nullptr;
    QLabel *m_error = nullptr;
    EmptyListState *m_empty = nullptr;
    FilterChipBar *m_chips = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QWidget *m_cards = nullptr;
    QVBoxLayout *m_cardColumn = nullptr;
    QLabel *m_filteredEmpty = nullptr;
};
