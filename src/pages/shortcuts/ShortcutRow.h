#pragma once

#include "services/StudyShortcuts.h"

#include <QAbstractButton>

class QToolButton;

// One action on the shortcut settings page: its icon, its label over its
// default, an undo button while the learner has rebound it, and the chip of
// the key it answers to now. A click asks to rebind it.
class ShortcutRow : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ShortcutRow(StudyAction action, QWidget *parent = nullptr);

    StudyAction action() const { return m_action; }
    // Takes the action's key and override from the shortcuts holder.
    void refresh();

    QString keyBadge() const { return m_badge; }
    QString subtitle() const;
    bool isCustomized() const { return m_customized; }
    QToolButton *resetButton() const { return m_reset; }

    QSize sizeHint() const override;

signals:
    void resetRequested(StudyAction action);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRectF chipRect() const;
    void placeReset();
    void refreshIcons();

    StudyAction m_action;
    QToolButton *m_reset = nullptr;
    QString m_badge;
    bool m_customized = false;
};
