#pragma once

#include <QWidget>

// A choice chip of the phrase row: indigo with a white semi-bold label when
// selected, the card colour with an outline otherwise.
class PhraseChip : public QWidget
{
    Q_OBJECT
public:
    explicit PhraseChip(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont labelFont(bool selected) const;

    QString m_text;
    bool m_selected = false;
};
