#pragma once

#include "providers/vocabtest/VocabTestText.h"

#include <QList>
#include <QWidget>

// The known rate of every bank level as a row: name, bar and percentage.
// Projected levels are drawn translucent.
class LevelBars : public QWidget
{
    Q_OBJECT
public:
    explicit LevelBars(const QList<VocabTestText::LevelBar> &bars, QWidget *parent = nullptr);

    const QList<VocabTestText::LevelBar> &bars() const { return m_bars; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<VocabTestText::LevelBar> m_bars;
};
