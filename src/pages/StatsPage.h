#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Learning statistics; for now the number of mastered words, which opens
// their list. The charts come later.
class StatsPage : public QWidget
{
    Q_OBJECT
public:
    explicit StatsPage(QWidget *parent = nullptr);

    static QString title();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void loadMasteredCount();
    void restyle();

    QPushButton *m_masteredTile = nullptr;
    QLabel *m_masteredCount = nullptr;
    QLabel *m_masteredLabel = nullptr;
};
