#pragma once

#include <QWidget>

// The vocabulary-size test; the test screens come later.
class VocabTestPage : public QWidget
{
    Q_OBJECT
public:
    explicit VocabTestPage(QWidget *parent = nullptr);

    static QString title();
};
