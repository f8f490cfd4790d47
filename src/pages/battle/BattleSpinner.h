#pragma once

#include <QWidget>

class QVariantAnimation;

// A turning arc in the brand colour; it turns only while shown.
class BattleSpinner : public QWidget
{
    Q_OBJECT
public:
    explicit BattleSpinner(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {56, 56}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_turn = nullptr;
    qreal m_angle = 0;
};
