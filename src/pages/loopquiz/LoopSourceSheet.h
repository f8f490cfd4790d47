#pragma once

#include "providers/loopquiz/LoopSource.h"

#include <QAbstractButton>
#include <QWidget>

// One row of the source sheet: the source's label and a radio mark, filled
// in the accent colour for the active source.
class LoopSourceRow : public QAbstractButton
{
    Q_OBJECT
public:
    LoopSourceRow(LoopSource source, bool active, QWidget *parent = nullptr);

    LoopSource source() const { return m_source; }
    bool isActive() const { return m_active; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LoopSource m_source;
    bool m_active = false;
};

// The content of the sheet that picks the word list of the loop quiz: a
// heading and one row per source; a tap on a row answers with its source.
class LoopSourceSheet : public QWidget
{
    Q_OBJECT
public:
    explicit LoopSourceSheet(LoopSource active, QWidget *parent = nullptr);

signals:
    void chosen(LoopSource source);
};
