#pragma once

#include "models/Word.h"

#include <QList>
#include <QListView>

class WordResultModel;

// The words of a search as one painted list of tiles: a letter badge, the
// word with the query highlighted and a tag naming where it matched, a
// one-line snippet with the query highlighted, and a chevron. Rows are
// painted, not built, so a long list costs no widget per word; each row's
// texts are cut and shaped once, when it is first painted at a width.
//
// The list is as tall as its rows and scrolls with the column around it.
// A click on a tile, or Return, Enter or Space on the current row, emits
// wordActivated; ↑ and ↓ move between the rows (the column scrolls to keep
// the current one in view, and its ring shows while the keyboard drives).
class WordResultList : public QListView
{
    Q_OBJECT
public:
    static constexpr int badgeSize = 40;
    // A tile and the gap under it.
    static constexpr int rowHeight = 61;

    // What a row tells besides its word (Qt::DisplayRole).
    enum Role {
        BadgeRole = Qt::UserRole + 1, // the letter on the badge
        TitleHighlightsRole, // the parts of the title shown highlighted (QStringList)
        MatchLabelRole, // where the word matched; empty for no tag
        SnippetRole, // the snippet under the title, plain
        SnippetHighlightsRole, // the parts of the snippet shown highlighted (QStringList)
    };

    explicit WordResultList(QWidget *parent = nullptr);
    ~WordResultList() override;

    // Shows `words` for `query`, the field's text trimmed.
    void setWords(const QList<Word> &words, const QString &query);
    int count() const;
    const Word &wordAt(int row) const;
    // The row under the mouse; -1 for none.
    int hoveredRow() const { return m_hoverRow; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void wordActivated(const Word &word);

protected:
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setHover(int row);
    // Scrolls the columns around the list until `row` shows.
    void bringRowIntoView(int row);

    WordResultModel *m_model = nullptr;
    int m_hoverRow = -1;
    int m_pressRow = -1;
};
