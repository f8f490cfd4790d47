#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;

// The invitation to take the vocabulary test, for a learner who has neither
// taken it nor made a plan.
class StudyTestNudge : public QFrame
{
    Q_OBJECT
public:
    explicit StudyTestNudge(QWidget *parent = nullptr);

signals:
    void startTestRequested();
    void dismissRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyStyle();

    // The theme the colours were taken from; setting them changes the palette again.
    int m_styledBrightness = -1;

    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_line = nullptr;
    QPushButton *m_start = nullptr;
    QToolButton *m_dismiss = nullptr;
};
