#pragma once

#include <QWidget>

class ModeCard;

// The entry to the culture module: the timed quiz and the era overview, each
// as a large card that opens its page.
class CultureHubPage : public QWidget
{
    Q_OBJECT
public:
    explicit CultureHubPage(QWidget *parent = nullptr);

    static QString title();

private:
    ModeCard *m_quizCard = nullptr;
    ModeCard *m_introCard = nullptr;
};
