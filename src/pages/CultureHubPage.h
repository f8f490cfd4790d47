#pragma once

#include <QWidget>

class ModeCard;
class QBoxLayout;

// The entry to the culture module: the timed quiz and the era overview, each
// as a large card that opens its page; side by side on a desktop window,
// one above the other on a narrow one.
class CultureHubPage : public QWidget
{
    Q_OBJECT
public:
    explicit CultureHubPage(QWidget *parent = nullptr);

    // From this width of the page on the two cards stand side by side.
    static constexpr int sideBySideWidth = 900;

    static QString title();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QBoxLayout *m_cards = nullptr;
    ModeCard *m_quizCard = nullptr;
    ModeCard *m_introCard = nullptr;
};
