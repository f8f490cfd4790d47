#pragma once

class QWidget;

// The one rule for leaving a test midway (the book test, the vocabulary
// test): once an answer has been given, the back action asks first.
namespace RunningTest {

inline constexpr const char *leaveTitle = "退出测试？";
inline constexpr const char *leaveMessage = "本次进度不会保存";

// Asks the learner through Dialogs whether to leave; true to leave.
bool confirmLeave(QWidget *page);

} // namespace RunningTest
