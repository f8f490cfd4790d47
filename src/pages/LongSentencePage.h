#pragma once

#include <QWidget>

// Saved long sentences; the sentence list comes later.
class LongSentencePage : public QWidget
{
    Q_OBJECT
public:
    explicit LongSentencePage(QWidget *parent = nullptr);

    static QString title();
};
