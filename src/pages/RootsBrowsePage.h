#pragma once

#include "providers/roots/RootsCatalog.h"

#include <QWidget>

class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStackedWidget;
class RootListModel;

// "词根记忆": every root of the dictionary with its meanings, first words and
// mastery mark; search, level filter chips, a level menu per root, and a tap
// opens the root's learning page. Shows a `RootsCatalog`, which loads the
// progress file, then the dictionary, each time the page is opened.
class RootsBrowsePage : public QWidget
{
    Q_OBJECT
public:
    explicit RootsBrowsePage(QWidget *parent = nullptr);

    static QString title();
    static QString dictionaryAsset();
    // Why the last load of the dictionary failed; empty after a good load.
    QString loadError() const { return m_catalog->loadError(); }

signals:
    // The dictionary finished loading (also after a failure, with no roots).
    void loaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The pages of the body stack, by index.
    enum BodyPage { BusyPage = 0, ListPage = 1 };

    // Shows the catalog's state.
    void render();
    void styleChips();
    void openLevelMenu(int row, const QPoint &globalPos);

    QLineEdit *m_search = nullptr;
    QList<QPushButton *> m_chips;
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    RootListModel *m_model = nullptr;
    RootsCatalog *m_catalog = nullptr;
};
