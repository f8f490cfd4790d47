#pragma once

#include "providers/bookselector/BookCatalogue.h"

#include <QWidget>

// One book of the selector: its initials on a tint of its colour, the name,
// the description and a chip with the word count. Taller than wide (width to
// height 0.75). The selected card is tinted, has a thicker border in the
// book's colour and a soft shadow.
class BookCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal aspectRatio = 0.75;

    explicit BookCard(const BookItem &book, QWidget *parent = nullptr);

    const BookItem &book() const { return m_book; }
    QString initials() const;
    QString countText() const;
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked(const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    BookItem m_book;
    bool m_selected = false;
};
