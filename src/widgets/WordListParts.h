#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// The middle of a list page without entries: a large icon in a tinted circle,
// a title and, smaller and muted, a hint.
class EmptyListState : public QWidget
{
    Q_OBJECT
public:
    EmptyListState(const QString &iconName, const QColor &color, const QString &title, const QString &hint,
                   QWidget *parent = nullptr);

    QString title() const;
    QString hint() const;
    // Shows other words, as when the list is empty because loading failed.
    void setTexts(const QString &title, const QString &hint);

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QString m_iconName;
    QColor m_color;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_hint = nullptr;
};

// The panel over a word list: a small icon, the count text and, at the right
// end, a muted hint.
class WordListHeader : public QWidget
{
    Q_OBJECT
public:
    WordListHeader(const QString &iconName, const QColor &color, const QString &hint, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QString hint() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QString m_iconName;
    QColor m_color;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_hint = nullptr;
};
