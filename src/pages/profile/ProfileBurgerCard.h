#pragma once

#include <QWidget>

class BurgerMascot;
class BurgerService;
class BusyRing;
class Card;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class SchemeLabel;

// The profile's burger card: "我的汉堡" with the level, the mascot (a tap asks
// for the face customizer), the learned-word and layer counts, the words to
// the next layer, the calories, the strip of layers in the order they were
// added, "领取新配料" while earned layers wait, the two actions and the bar of
// the current block of 300 words.
// While the service loads, only a ring stands in its place. It follows every
// change of the service.
class ProfileBurgerCard : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileBurgerCard(BurgerService &service, QWidget *parent = nullptr);

    BurgerMascot *mascot() const { return m_mascot; }
    QString levelText() const;
    QString countText() const;
    QString nextLayerText() const;
    QString caloriesText() const;
    // The names under the strip's layers, in order.
    QStringList stripNames() const;
    bool isStripShown() const;
    QPushButton *addButton() const { return m_add; }
    // "领取新配料", shown while earned layers wait to be claimed.
    QPushButton *claimButton() const { return m_claim; }
    QPushButton *sectionButton() const { return m_section; }
    // The bar's value, 0 to 1.
    double blockProgress() const { return m_progress; }
    bool isLoadingShown() const;

signals:
    void faceCustomizerRequested();
    void manualAddRequested();
    // The learner asks for the layers they have earned.
    void claimRequested();
    void sectionRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void refreshIcons();
    void rebuildStrip();

    BurgerService &m_service;
    BusyRing *m_ring = nullptr;
    Card *m_card = nullptr;
    SchemeLabel *m_level = nullptr;
    BurgerMascot *m_mascot = nullptr;
    SchemeLabel *m_count = nullptr;
    SchemeLabel *m_next = nullptr;
    SchemeLabel *m_calories = nullptr;
    QScrollArea *m_strip = nullptr;
    QHBoxLayout *m_stripRow = nullptr;
    QPushButton *m_claim = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_section = nullptr;
    QWidget *m_bar = nullptr;
    double m_progress = 0;
    qsizetype m_stripCount = -1;
};
