#pragma once

#include "widgets/PressableChip.h"

// A choice chip of the phrase row: indigo with a white semi-bold label when
// selected, the card colour with an outline otherwise.
class PhraseChip : public PressableChip
{
    Q_OBJECT
public:
    explicit PhraseChip(const QString &text, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont(bool selected) const;

    bool m_selected = false;
};
