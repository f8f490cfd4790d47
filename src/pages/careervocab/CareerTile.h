#pragma once

#include <QAbstractButton>

// One career of the selector strip: its icon, its name on one line and its
// word count; the selected tile is drawn in the accent colour.
class CareerTile : public QAbstractButton
{
    Q_OBJECT
public:
    CareerTile(const QString &iconName, const QString &name, int totalWords, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QString iconName() const { return m_icon; }
    QString countText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    int m_total = 0;
    bool m_selected = false;
};
