/*
 * Checks that a PressableChip emits clicked once for a left press released over it, or for Space
 * or Return, and not for other presses, held keys or while disabled; it also checks that the chip
 * is fixed in size, takes focus and shows a pointing-hand cursor. Each case in the table pairs a
 * press action with an enabled state and the expected click count, and a QSignalSpy counts the
 * clicks.
 */
#include "widgets/PressableChip.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The smallest chip: a fixed size and nothing painted.
class ProbeChip : public PressableChip
{
public:
    using PressableChip::PressableChip;
    // A fixed 80×28 hint gives the chip a real area to press; ReleasedOutside releases at width()
    // + 20 = 100, past its right edge.
    QSize sizeHint() const override { return {80, 28}; }
};

struct ChipPressCase
{
    const char *name;
    bool enabled;
    std::function<void(ProbeChip &)> press;
    int clicks;
};

// sendEvent delivers the key press at once, so the spy can be read straight after without running
// an event loop. Only a press is sent, with no release.
void sendKey(QWidget &widget, int key, bool autoRepeat = false)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(&widget, &event);
}

const ChipPressCase kChipPressCases[] = {
    {"LeftClick", true, [](ProbeChip &chip) { QTest::mouseClick(&chip, Qt::LeftButton); }, 1},
    {"RightClick", true, [](ProbeChip &chip) { QTest::mouseClick(&chip, Qt::RightButton); }, 0},
    {"ReleasedOutside", true,
     [](ProbeChip &chip) {
         QTest::mousePress(&chip, Qt::LeftButton, {}, QPoint(10, 10));
         // Pressed at (10, 10) inside the chip, released 20 px beyond its right edge: no click
         // expected.
         QTest::mouseRelease(&chip, Qt::LeftButton, {}, QPoint(chip.width() + 20, 10));
     },
     0},
    {"Space", true, [](ProbeChip &chip) { sendKey(chip, Qt::Key_Space); }, 1},
    {"Return", true, [](ProbeChip &chip) { sendKey(chip, Qt::Key_Return); }, 1},
    {"HeldSpace", true, [](ProbeChip &chip) { sendKey(chip, Qt::Key_Space, true); }, 0},
    {"OtherKey", true, [](ProbeChip &chip) { sendKey(chip, Qt::Key_A); }, 0},
    {"DisabledClick", false, [](ProbeChip &chip) { QTest::mouseClick(&chip, Qt::LeftButton); }, 0},
    {"DisabledSpace", false, [](ProbeChip &chip) { sendKey(chip, Qt::Key_Space); }, 0},
};

class PressableChipTest : public ::testing::TestWithParam<ChipPressCase>
{
};

} // namespace

TEST_P(PressableChipTest, ClicksOnlyForALeftReleaseOverItOrSpaceOrReturn)
{
    ProbeChip chip(QStringLiteral("选项"));
    // The chip is sized to its hint so that width() in the ReleasedOutside case is 80.
    chip.resize(chip.sizeHint());
    chip.setEnabled(GetParam().enabled);
    chip.show();
    QSignalSpy clicked(&chip, &PressableChip::clicked);
    GetParam().press(chip);
    EXPECT_EQ(clicked.count(), GetParam().clicks);
}

// Each case's name becomes its test name; every name here is letters only, as gtest names require.
INSTANTIATE_TEST_SUITE_P(Presses, PressableChipTest, ::testing::ValuesIn(kChipPressCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PressableChip, IsAFocusableFixedChipNamedByItsText)
{
    ProbeChip chip(QStringLiteral("选项"));
    EXPECT_EQ(chip.text(), QStringLiteral("选项"));
    EXPECT_EQ(chip.accessibleName(), QStringLiteral("选项"));
    EXPECT_EQ(chip.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(chip.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(chip.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // A minimum hint equal to the hint means a layout cannot shrink the chip below 80×28.
    EXPECT_EQ(chip.minimumSizeHint(), chip.sizeHint());
}
