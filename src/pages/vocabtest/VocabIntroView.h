#pragma once

#include "models/VocabTest.h"

#include <QList>
#include <QWidget>

#include <optional>

class QPushButton;
class SelfLevelCard;
struct SelfAssessLevel;

// The test's first screen: the self-assessment cards, how the test works,
// the last result and the start button (enabled once a card is chosen).
class VocabIntroView : public QWidget
{
    Q_OBJECT
public:
    VocabIntroView(const std::optional<VocabTestResult> &previous, const std::optional<QString> &chosenId,
                   QWidget *parent = nullptr);

signals:
    void levelChosen(const SelfAssessLevel &level);
    void startRequested();

private:
    QWidget *buildHeader();
    QWidget *buildHowTo();
    void choose(const QString &id);

    QList<SelfLevelCard *> m_cards;
    QPushButton *m_start = nullptr;
};
