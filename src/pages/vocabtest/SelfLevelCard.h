#pragma once

#include <QAbstractButton>

class QLabel;
struct SelfAssessLevel;

// One self-assessment choice of the test's intro: name with its tag chip,
// the description and a radio mark; the chosen card has an indigo border.
class SelfLevelCard : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SelfLevelCard(const SelfAssessLevel &level, QWidget *parent = nullptr);

    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    // The border the card is painted with: colour and width.
    QColor borderColor() const;
    int borderWidth() const { return m_chosen ? 2 : 1; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshRadio();

    bool m_chosen = false;
    QLabel *m_radio = nullptr;
};
