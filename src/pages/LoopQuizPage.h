#pragma once

#include "providers/loopquiz/LoopSource.h"

#include <QWidget>

// A pass of self-graded recall over one word list; the quiz comes later.
class LoopQuizPage : public QWidget
{
    Q_OBJECT
public:
    explicit LoopQuizPage(LoopSource source, QWidget *parent = nullptr);

    static QString title();
    LoopSource source() const { return m_source; }

private:
    LoopSource m_source;
};
