#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

class QPainter;

// The text of a list row: a title over a subtitle, each in its own font and
// colour, with `gap` pixels between them.
struct RowTitles
{
    QString title;
    QString subtitle;
    QFont titleFont;
    QFont subtitleFont;
    QColor titleColor;
    QColor subtitleColor;
    qreal gap = 3;
};

// Paints `titles` left-aligned from `left`, each line elided to `width`, the
// two lines centred as one block on `middle`. Without a subtitle the title
// stands alone in the middle.
void paintRowTitles(QPainter &painter, qreal left, qreal width, qreal middle, const RowTitles &titles);

// A list row that opens something: an icon, a title over a muted subtitle,
// and a forward arrow at its end. Used by menus and document lists.
class NavRow : public QAbstractButton
{
    Q_OBJECT
public:
    explicit NavRow(const QString &iconName, const QString &title, const QString &subtitle = {},
                    QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    // The icon's colour; invalid (the default) means the theme's primary.
    void setIconColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_iconName;
    QString m_title;
    QString m_subtitle;
    QColor m_iconColor;
};
