#pragma once

#include "models/Phonics.h"

#include <QList>
#include <QScrollArea>

class PhonicsCard;
class QVBoxLayout;

// A scrolling list of phonics cards that builds its cards in small batches as
// the learner scrolls towards the end, so opening the page stays quick.
class PhonicsList : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int batchSize = 12;

    explicit PhonicsList(const QList<PhonicsItem> &items, QWidget *parent = nullptr);

    int itemCount() const { return int(m_items.size()); }
    QList<PhonicsCard *> cards() const { return m_cards; }

signals:
    void speakRequested(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMore();
    void fillViewport();

    QList<PhonicsItem> m_items;
    QList<PhonicsCard *> m_cards;
    QVBoxLayout *m_column = nullptr;
};
