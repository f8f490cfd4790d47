#pragma once

#include "models/VocabTest.h"

#include <QWidget>

#include <optional>

class QLabel;
class QVariantAnimation;

// The top of the result screen: the vocabulary counting up, its tier, the
// change since the previous result and the footnote on what is counted.
class ScoreHeader : public QWidget
{
    Q_OBJECT
public:
    ScoreHeader(const VocabTestResult &result, const std::optional<VocabTestResult> &previous, int countUpMs,
                QWidget *parent = nullptr);

private:
    QLabel *m_score = nullptr;
    QVariantAnimation *m_countUp = nullptr;
};
