#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

// A chip of the bedtime setup view. `Tint`: a multi-select chip tinted in its
// colour with a check mark while selected. `Fill`: filled with its colour and a
// white label while selected (the duration chips). `Action`: an outlined chip
// with an icon that is never selected (select-all).
class SleepChip : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Style { Tint, Fill, Action };

    SleepChip(const QString &label, Style style, const QColor &color, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setIconName(const QString &name);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Style m_style;
    QColor m_color;
    QString m_iconName;
    bool m_selected = false;
};

// One of the two mode buttons: icon over label, filled with the accent colour
// and a thicker border while its mode is the current one.
class SleepModeButton : public QAbstractButton
{
    Q_OBJECT
public:
    SleepModeButton(const QString &iconName, const QString &label, QWidget *parent = nullptr);

    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_iconName;
    bool m_current = false;
};

// A control of the playing view: a round button tinted in its colour with
// its icon, and the label under it; a click anywhere on it triggers it.
class SleepControlButton : public QAbstractButton
{
    Q_OBJECT
public:
    SleepControlButton(const QString &iconName, const QString &label, const QColor &color, QWidget *parent = nullptr);

    void set(const QString &iconName, const QString &label, const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
    QColor m_color;
};

// One numbered row of the setup view's preview: the word (or phrase) in full
// and, in the room left at the right end, the definition cut with an ellipsis.
// Only a word wider than the whole row is cut itself.
class SleepPreviewRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 40;

    SleepPreviewRow(int ordinal, const QString &text, const QString &definition, bool divider,
                    QWidget *parent = nullptr);

    // The texts as painted at the row's present width.
    QString shownText() const;
    QString shownDefinition() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Layout
    {
        QRect ordinal;
        QRect text;
        QString shownText;
        QRect definition;
        QString shownDefinition;
    };
    Layout layoutAt(int width) const;
    QFont plainFont() const;
    QFont boldFont() const;

    QString m_ordinal;
    QString m_text;
    QString m_definition;
    bool m_divider;
};
