#pragma once

#include <QObject>

// Return and Enter press the focused button, as Space does, on every page.
// Qt's own buttons answer Return only as the default button of a dialog, so
// a learner who moved to a button by keyboard would find Return dead there.
// One watcher on the application takes the key for the focused
// QAbstractButton (push, tool, check and painted buttons alike) and clicks it
// once per key press; a held key does not click again.
class ButtonKeys : public QObject
{
    Q_OBJECT
public:
    // Starts watching (the app and test mains call it before any window shows).
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ButtonKeys();
};
