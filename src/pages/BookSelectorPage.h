#pragma once

#include "providers/bookselector/BookShelf.h"

#include <QWidget>

#include <optional>

class BookCard;
class QLabel;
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

    std::optional<QString> selectedKey() const { return m_selected; }
    // True once the cards are on screen (after the counts were read).
    bool isShowingBooks() const { return m_state == State::showing; }

signals:
    // The cards are on screen after the counts were read.
    void booksShown();

protected:
    void changeEvent(QEvent *event) override;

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
    QPushButton *m_startButton = nullptr;
};
