#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QWidget>

// The small controls of the slang page.

// A season or episode chip: filled with `accent` and white text while
// selected, else the highest surface container with faint text.
class SlangChip : public QAbstractButton
{
    Q_OBJECT
public:
    SlangChip(const QString &text, const QColor &accent, int pixelSize, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QColor fillColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_accent;
    int m_pixelSize;
    bool m_selected = false;
};

// One button of the four-way tab switch: icon over label, accent while selected.
class SlangTabButton : public QAbstractButton
{
    Q_OBJECT
public:
    SlangTabButton(const QString &icon, const QString &label, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override { return {80, 56}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    bool m_selected = false;
};

// The show dropdown: borderless, 16 px semi-bold entries, its own arrow.
class ShowPicker : public QComboBox
{
    Q_OBJECT
public:
    explicit ShowPicker(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
