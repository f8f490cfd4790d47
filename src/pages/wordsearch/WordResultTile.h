#pragma once

#include "models/Word.h"

#include <QColor>
#include <QFrame>

class QLabel;

// One word of the search results: a letter badge, the word with the query
// highlighted and where it matched, a one-line snippet and a chevron.
class WordResultTile : public QFrame
{
    Q_OBJECT
public:
    static constexpr int badgeSize = 40;

    WordResultTile(const Word &word, const QString &query, QWidget *parent = nullptr);

    const Word &word() const { return m_word; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Word m_word;
    QColor m_hoverColor;
};

namespace WordSearchHtml {
// `text` as rich text with every occurrence of `query` in bold on the
// highlight colours of the theme of `widget`.
QString highlighted(const QString &text, const QString &query, const QWidget *widget);
} // namespace WordSearchHtml
