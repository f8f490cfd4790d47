#pragma once

#include <QStyledItemDelegate>

class WordRootModel;

// Paints one root card of the browse list: badge, root and variant, mastery
// mark, meanings, the level-menu button and the first five words. Painting
// rather than a widget per root keeps typing in the search field smooth with
// the whole dictionary listed.
class RootCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int shownWords = 5;

    explicit RootCardDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The level-menu button of a card drawn in `cardRect`.
    static QRect menuButtonRect(const QRect &cardRect);
    // The badge with the main root's first letter of a card drawn in `cardRect`.
    static QRect badgeRect(const QRect &cardRect);
    static int cardHeight(const WordRootModel &root);
};
