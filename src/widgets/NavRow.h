#pragma once

#include <QAbstractButton>
#include <QColor>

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
