/*
 * Drives a key-capture dialog built from one shared request with synthetic key presses, and checks
 * what it shows, which key it returns and when it closes. Each fixture test gets a fresh dialog
 * that is shown and exposed. press() delivers each event to whatever holds the focus, so the
 * dialog's own focus handling is part of what is tested. The parameterised suite checks that keys
 * a dialog would normally use for itself, such as Enter, Tab and the arrows, are captured as keys
 * instead. The last test reaches the same dialog through WidgetDialogProvider's modal call.
 */
#include "services/StudyShortcuts.h"
#include "support/ParamName.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Builds the request every test shares. refusedAlone is the predicate the dialog consults to
// reject a press; here it is the modifier-only check, which is why a lone Shift or Ctrl shows the
// refused hint instead of closing the dialog.
KeyCaptureRequest request()
{
    KeyCaptureRequest r;
    r.title = QStringLiteral("设置「上一个」的按键");
    r.prompt = QStringLiteral("请按下你想使用的按键");
    r.cancelHint = QStringLiteral("按 Esc 取消");
    r.refusedHint = QStringLiteral("Ctrl / Shift / Alt 不能单独作为快捷键");
    r.refusedAlone = &StudyShortcuts::isModifierOnly;
    return r;
}

class KeyCaptureDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog = std::make_unique<KeyCaptureDialog>(request());
        dialog->show();
        dialog->activateWindow();
        // ASSERT here so that a window which never becomes exposed fails at this point, not in
        // every later focus or key check.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // Sends the press to whatever the dialog made the focus, as the keyboard would.
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog.get();
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &event);
        // Acceptance tells whether the dialog consumed the key. The parameterised test needs true,
        // so that a key like Tab was not left to move the focus.
        return event.isAccepted();
    }
    QString labelText(const char *name) const
    {
        const auto *label = dialog->findChild<QLabel *>(QString::fromUtf8(name));
        // Labels are found by object name. A missing label yields an empty string, so the
        // comparison fails instead of dereferencing null.
        return label ? label->text() : QString();
    }

    std::unique_ptr<KeyCaptureDialog> dialog;
};

} // namespace

TEST_F(KeyCaptureDialogTest, ShowsItsTextsAndTakesTheFocus)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("设置「上一个」的按键"));
    EXPECT_EQ(labelText("dialogTitle"), QStringLiteral("设置「上一个」的按键"));
    EXPECT_EQ(labelText("keyCapturePrompt"), QStringLiteral("请按下你想使用的按键"));
    EXPECT_EQ(labelText("keyCaptureCancelHint"), QStringLiteral("按 Esc 取消"));
    EXPECT_FALSE(dialog->isRefusedHintShown());
    EXPECT_TRUE(dialog->findChildren<QAbstractButton *>().isEmpty());
    EXPECT_TRUE(dialog->hasFocus());
}

TEST_F(KeyCaptureDialogTest, EscapeCancels)
{
    press(Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->capturedKey().has_value());
}

TEST_F(KeyCaptureDialogTest, LoneModifierShowsTheHintAndKeepsWaiting)
{
    press(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isRefusedHintShown());
    EXPECT_EQ(labelText("keyCaptureRefusedHint"), QStringLiteral("Ctrl / Shift / Alt 不能单独作为快捷键"));
    press(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(dialog->isVisible());

    // Shift+B gives B alone.
    press(Qt::Key_B, Qt::ShiftModifier);
    // The modifier is dropped and the lowercase character key is the result. The dialog closes as
    // accepted on this first press that is not refused.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_TRUE(dialog->capturedKey().has_value());
    EXPECT_EQ(dialog->capturedKey()->id, LogicalKeys::character(U'b').id);
}

TEST_F(KeyCaptureDialogTest, OnlyTheFirstKeyIsTaken)
{
    press(Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A is accepted as plain a and closes the dialog, so this later C press must not replace
    // the captured key.
    press(Qt::Key_C);
    ASSERT_TRUE(dialog->capturedKey().has_value());
    EXPECT_EQ(dialog->capturedKey()->id, LogicalKeys::character(U'a').id);
}

namespace {

struct CaptureCase
{
    const char *name;
    int qtKey;
    quint64 expected;
};

class KeyCaptureKeysTest : public KeyCaptureDialogTest, public ::testing::WithParamInterface<CaptureCase>
{
};

} // namespace

TEST_P(KeyCaptureKeysTest, KeysTheDialogWouldOtherwiseUseAreCaptured)
{
    const CaptureCase &c = GetParam();
    EXPECT_TRUE(press(c.qtKey));
    ASSERT_TRUE(dialog->capturedKey().has_value());
    EXPECT_EQ(dialog->capturedKey()->id, c.expected);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyCaptureKeysTest,
                         ::testing::Values(CaptureCase{"enter", Qt::Key_Return, LogicalKeys::enter},
                                           CaptureCase{"keypad_enter", Qt::Key_Enter, LogicalKeys::enter},
                                           CaptureCase{"tab", Qt::Key_Tab, LogicalKeys::tab},
                                           CaptureCase{"backspace", Qt::Key_Backspace, LogicalKeys::backspace},
                                           CaptureCase{"space", Qt::Key_Space, LogicalKeys::space},
                                           CaptureCase{"left", Qt::Key_Left, LogicalKeys::arrowLeft}),
                         ParamName());

TEST(KeyCaptureProvider, WidgetProviderAnswersWithThePressedKey)
{
    WidgetDialogProvider provider;
    // The zero-delay timer runs only once captureKey has entered the dialog's modal event loop.
    // The lambda therefore finds the dialog as the active modal widget and answers it with Tab,
    // which ends the loop.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<KeyCaptureDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(dialog, &event);
    });
    const std::optional<LogicalKey> key = provider.captureKey(nullptr, request());
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->id, LogicalKeys::tab);
}
