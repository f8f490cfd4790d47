#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
struct BattleResult;

// The head of the result view: a gradient, icon and headline by outcome
// (win, draw or loss), the mode, and both players' scores side by side.
class BattleResultBanner : public QWidget
{
    Q_OBJECT
public:
    explicit BattleResultBanner(QWidget *parent = nullptr);

    void setResult(const BattleResult &result);
    QColor startColor() const { return m_from; }
    QColor endColor() const { return m_to; }
    QString iconName() const { return m_iconName; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *scoreColumn(const QString &prefix, QLabel *&name, QLabel *&score, QLabel *&correct);

    QColor m_from;
    QColor m_to;
    QString m_iconName;
    QLabel *m_icon = nullptr;
    QLabel *m_headline = nullptr;
    QLabel *m_mode = nullptr;
    QLabel *m_playerName = nullptr;
    QLabel *m_playerScore = nullptr;
    QLabel *m_playerCorrect = nullptr;
    QLabel *m_opponentName = nullptr;
    QLabel *m_opponentScore = nullptr;
    QLabel *m_opponentCorrect = nullptr;
};
