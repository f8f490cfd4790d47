#pragma once

class QObject;

// The usage tracker's rest reminder: "学习提醒" with the minutes reached, one
// "知道了" button, through Dialogs over `context` (a widget; anything else
// shows nothing). Installed as UsageTracker's reminder at start-up.
void showRestReminder(QObject *context, int minutes);
