#pragma once

#include <QList>
#include <QWidget>

class EraCard;

// The culture overview: the six eras as cards that open on their own to show
// their topics on a timeline. Built fresh at each opening, so all start closed.
class CultureIntroPage : public QWidget
{
    Q_OBJECT
public:
    explicit CultureIntroPage(QWidget *parent = nullptr);

    static QString title();
    const QList<EraCard *> &eraCards() const { return m_eras; }

private:
    QList<EraCard *> m_eras;
};
