#pragma once

#include <QWidget>

// Vocabulary of eight careers; the feature grid opens it, its content comes later.
class CareerVocabPage : public QWidget
{
    Q_OBJECT
public:
    explicit CareerVocabPage(QWidget *parent = nullptr);

    static QString title();
};
