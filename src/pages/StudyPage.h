#pragma once

#include <QWidget>

// The study page: the word card, the book selector and the study plan come with the study module.
class StudyPage : public QWidget
{
    Q_OBJECT
public:
    explicit StudyPage(QWidget *parent = nullptr);

    static QString title();
};
