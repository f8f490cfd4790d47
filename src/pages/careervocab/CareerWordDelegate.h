#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QAbstractItemView;

// Paints one word card of the career page: the number badge, the word, the
// speaker button, the meaning with the transcription and, for a word with an
// example, the example in a box of its own; a search hit also shows its
// "career · category" label on top. Painting keeps a search over every career
// smooth however many words it finds.
class CareerWordDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // `view` gives the width the example wraps to; the colours come from the
    // theme of `page`, since the list itself has a transparent style sheet.
    CareerWordDelegate(QAbstractItemView *view, QWidget *page);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The speaker button of the card drawn in `itemRect`.
    static QRect speakerRect(const QRect &itemRect, bool labelled);

private:
    QPointer<QAbstractItemView> m_view;
};
