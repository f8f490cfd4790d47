#pragma once

#include "providers/bookselector/BookShelf.h"

#include <QWidget>

#include <optional>

class BookCard;
class QLabel;
class QScrollArea;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// Where the learner picks the book to study: the shipped books in three
// groups and the learner's own collections in a fourth, each with its word
// count. A shipped book not yet in the store is imported first. The pick
// becomes the current book at once; the start button only closes the page.
class BookSelectorPage : public QWidget
{
    Q_OBJECT
public:
    explicit BookSelectorPage(QWidget *parent = nullptr);
    ~BookSelectorPage() override;

    static QString title();

    // Every group's grid has the same columns, so the cards line up from
    // group to group: four, and more as the window's width allows, each at
    // most maxCardWidth wide.
    static constexpr int minColumns = 4;
    static constexpr int maxColumns = 7;
    static constexpr int maxCardWidth = 172;
    static constexpr int gridSpacing = 10;
    // How many columns a shelf of this width holds.
    static int columnsFor(int width);
    int columns() const { return m_columns; }

    std::optional<QString> selectedKey() const { return m_selected; }
    // True once the cards are on screen (after the counts were read).
    bool isShowingBooks() const { return m_state == State::showing; }

signals:
    // The cards are on screen after the counts were read.
    void booksShown();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The pages of the body stack, by index.
    enum BodyPage { BusyPage = 0, ErrorPage = 1, ShelfPage = 2 };

    enum class State { loading, failed, showing, importing };

    QWidget *buildBusy();
    QWidget *buildError();
    QWidget *buildShelf();

    void loadCounts();
    void showShelf(const BookShelfSnapshot &snapshot);
    void pick(const QString &key);
    void select(const QString &key);
    void setState(State state);
    void refreshSelection();
    void applyStyle();
    void placeCards();

    State m_state = State::loading;
    std::optional<QString> m_selected;
    QStringList m_availableBooks;
    QList<BookCard *> m_cards;

    QStackedWidget *m_body = nullptr;
    QLabel *m_busyText = nullptr;
    QLabel *m_errorIcon = nullptr;
    QLabel *m_errorText = nullptr;
    QPushButton *m_retryButton = nullptr;
    QWidget *m_selectionBar = nullptr;
    QLabel *m_selectionIcon = nullptr;
    QLabel *m_selectionText = nullptr;
    QVBoxLayout *m_groups = nullptr;
    QScrollArea *m_shelfScroll = nullptr;
    int m_columns = 0;
    QPushButton *m_startButton = nullptr;
};
