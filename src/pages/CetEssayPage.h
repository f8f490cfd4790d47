#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

class EssayCard;
class EmptyListState;
class FilterChipBar;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;
class VocabCard;

// The exam essay helper: model essays with a type filter and bookmarks,
// linking phrases by essay part, and high-score words by the plain word they
// replace. The bookmarks live in the preference "cet_essay_bookmarks"; they
// are read once after the page starts and written after each toggle.
class CetEssayPage : public QWidget
{
    Q_OBJECT
public:
    explicit CetEssayPage(QWidget *parent = nullptr);

    static QString title();

    QStringList bookmarks() const { return m_bookmarks; }
    bool bookmarksLoaded() const { return m_bookmarksLoaded; }
    // The essay titles shown on the first tab, top to bottom.
    QStringList shownEssays() const;
    // The words shown on the third tab, top to bottom.
    QStringList shownWords() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildArticlesTab();
    QWidget *buildTransitionsTab();
    QWidget *buildVocabularyTab();
    void loadBookmarks();
    void toggleBookmark(const QString &title);
    void showEssays();
    void showWords();
    void speak(const QString &text);
    void restyle();

    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
    QString m_articleFilter;
    QString m_vocabFilter;
    QStringList m_bookmarks;
    bool m_bookmarksLoaded = false;
    FilterChipBar *m_articleChips = nullptr;
    QVBoxLayout *m_essayColumn = nullptr;
    // Shown instead of a blank list when a type has no essay.
    EmptyListState *m_essayEmpty = nullptr;
    QHash<QString, EssayCard *> m_essayCards;
    FilterChipBar *m_vocabChips = nullptr;
    QList<VocabCard *> m_vocabCards;
};
