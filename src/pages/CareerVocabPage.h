#pragma once

#include "models/CareerVocab.h"

#include <QList>
#include <QWidget>

class CareerTile;
class CareerWordModel;
class FilterChipBar;
class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

// Words by profession: the careers that loaded, a strip to choose one, its
// categories as chips and the words as cards that speak; the search field
// looks through every career at once. Nothing is stored.
class CareerVocabPage : public QWidget
{
    Q_OBJECT
public:
    explicit CareerVocabPage(QWidget *parent = nullptr);

    static QString title();

signals:
    // The careers were read and are shown (or "暂无数据").
    void loaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The pages of the body stack, by index.
    enum BodyPage { LoadingBody = 0, EmptyBody = 1, ContentBody = 2 };

    void load();
    void showCareers(QList<CareerVocab> careers);
    void onSearchChanged(const QString &text);
    void selectCareer(int index);
    void showCategory();
    QListView *makeWordList(CareerWordModel *model, const QString &objectName);

    QStackedWidget *m_body = nullptr;
    QLineEdit *m_search = nullptr;
    QAction *m_clear = nullptr;
    QStackedWidget *m_mode = nullptr;
    QHBoxLayout *m_strip = nullptr;
    QList<CareerTile *> m_tiles;
    FilterChipBar *m_categories = nullptr;
    CareerWordModel *m_words = nullptr;
    QListView *m_wordList = nullptr;
    CareerWordModel *m_results = nullptr;
    QListView *m_resultList = nullptr;

    QList<CareerVocab> m_careers;
    int m_career = -1;
    int m_category = 0;
    bool m_searching = false;
};
