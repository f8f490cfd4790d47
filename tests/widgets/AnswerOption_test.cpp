/*
 * Tests how an AnswerOption paints and behaves for each mix of look, mark, selection, hover and
 * lock. A table of FillCase rows drives a parameterised test. Each row builds the option under
 * both the light and the dark scheme, sends an enter event for hover, grabs the widget and
 * compares one background pixel with the colour the row computes from the scheme. The text label's
 * style sheet must also name the expected text colour. Plain tests then check that clicks and
 * activation keys emit clicked only while the option is unlocked. They also check that each look
 * keeps its minimum height, alignment, plain-text format and accessible name.
 */
#include "widgets/AnswerOption.h"

#include "support/ParamName.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/FillColors.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Look = AnswerOption::Look;
using Mark = AnswerOption::Mark;

// The resting fill that every expected colour is built on: surfaceContainerHigh in the dark
// scheme, surfaceContainerLowest in the light one.
QColor plainFill(const ColorScheme &scheme)
{
    return scheme.isDark() ? scheme.surfaceContainerHigh : scheme.surfaceContainerLowest;
}

// Opacity of the green or red mark laid over the plain fill; it is stronger in the dark scheme,
// 0.22 against 0.12.
qreal markTint(const ColorScheme &scheme)
{
    return scheme.isDark() ? 0.22 : 0.12;
}

// One row holds the option's state, a function giving the expected fill for a scheme, and whether
// the text must be white rather than onSurface.
struct FillCase
{
    const char *name;
    Look look;
    Mark mark;
    bool selected;
    bool hovered;
    bool locked;
    std::function<QColor(const ColorScheme &)> fill;
    bool whiteText;
};

// The rows fix precedence. A locked option ignores hover and keeps the plain fill. A mark wins
// over hover even when both are set. The hover overlay is onSurface at 5 % over the plain fill.
const FillCase kFillCases[] = {
    {"letteredPlain", Look::lettered, Mark::none, false, false, false, plainFill, false},
    {"letteredHovered", Look::lettered, Mark::none, false, true, false,
     [](const ColorScheme &s) { return AppColors::composite(s.onSurface, 0.05, plainFill(s)); }, false},
    {"letteredHoveredButLocked", Look::lettered, Mark::none, false, true, true, plainFill, false},
    {"letteredCorrect", Look::lettered, Mark::correct, false, false, true,
     [](const ColorScheme &s) { return AppColors::composite(AccentColors::green, markTint(s), plainFill(s)); }, false},
    {"letteredWrong", Look::lettered, Mark::wrong, false, true, true,
     [](const ColorScheme &s) { return AppColors::composite(AccentColors::red, markTint(s), plainFill(s)); }, false},
    {"centredPlain", Look::centred, Mark::none, false, false, false, plainFill, false},
    {"centredHovered", Look::centred, Mark::none, false, true, false,
     [](const ColorScheme &s) { return AppColors::composite(s.onSurface, 0.05, plainFill(s)); }, false},
    // Blue, deep enough for its white text to read 4.5 : 1 (the plain blue gives 3.7 : 1).
    {"centredSelected", Look::centred, Mark::none, true, true, false,
     [](const ColorScheme &) { return FillColors::behind(AccentColors::blue, Qt::white, AppColors::tagTextRatio); },
     true},
};

class AnswerOptionFill : public ::testing::TestWithParam<FillCase>
{
};

} // namespace

TEST_P(AnswerOptionFill, PaintsItsStateInBothThemes)
{
    const FillCase &c = GetParam();
    // Each row runs in both themes, with a fresh option per theme so no state carries over.
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        const ColorScheme &scheme = AppTheme::scheme(brightness);
        AnswerOption option(c.look);
        option.setPalette(AppTheme::palette(scheme));
        option.setLetter(QStringLiteral("C"));
        option.setText(QStringLiteral("apple"));
        option.setMark(c.mark);
        option.setSelected(c.selected);
        option.setLocked(c.locked);
        option.resize(320, option.minimumHeight());
        if (c.hovered) {
            // Sent directly so the option sees hover without a real pointer; isHovered is checked
            // next so that a wrong fill is not blamed on missed hover.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(&option, &enter);
        }
        EXPECT_EQ(option.isHovered(), c.hovered);
        // Left of the letter and the text, inside the rounded box.
        const QImage shown = option.grab().toImage();
        EXPECT_EQ(shown.pixelColor(7, option.height() / 2), c.fill(scheme)) << (scheme.isDark() ? "dark" : "light");
        // The text colour is checked through the label's style sheet, which must contain the
        // colour's #rrggbb name.
        const QColor text = c.whiteText ? QColor(Qt::white) : scheme.onSurface;
        EXPECT_TRUE(option.findChild<QLabel *>(QStringLiteral("optionText"))->styleSheet().contains(text.name()));
    }
}

// Each row becomes its own named test instance.
INSTANTIATE_TEST_SUITE_P(States, AnswerOptionFill, ::testing::ValuesIn(kFillCases), ParamName());

TEST(AnswerOption, ActsOnAClickAndTheActivationKeysUntilLocked)
{
    AnswerOption option(Look::lettered);
    option.resize(320, 60);
    option.show();
    QSignalSpy clicked(&option, &AnswerOption::clicked);
    // Of these six inputs, the left click and the three activation keys count and the right button
    // and the letter key do not, which gives four.
    QTest::mouseClick(&option, Qt::LeftButton);
    QTest::mouseClick(&option, Qt::RightButton);
    for (const int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_A})
        QTest::keyClick(&option, Qt::Key(key));
    EXPECT_EQ(clicked.count(), 4);
    EXPECT_EQ(option.cursor().shape(), Qt::PointingHandCursor);

    option.setLocked(true);
    QTest::mouseClick(&option, Qt::LeftButton);
    // Built by hand rather than with QTest::keyClick, so its accepted flag can be read after
    // sending.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(&option, &space);
    EXPECT_EQ(clicked.count(), 4);
    // The key stays with the locked option instead of going to its parent.
    EXPECT_TRUE(space.isAccepted());
    EXPECT_EQ(option.cursor().shape(), Qt::ArrowCursor);

    // Unlocking brings back both the click and the pointing-hand cursor.
    option.setLocked(false);
    QTest::mouseClick(&option, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 5);
    EXPECT_EQ(option.cursor().shape(), Qt::PointingHandCursor);
}

TEST(AnswerOption, EachLookKeepsItsHeightAlignmentAndSpokenName)
{
    // A lettered option is 56 high and left-aligned, and it is read as its letter and text, "B. a
    // pear". A centred one is 60 high and centred, and it has no accessible name.
    AnswerOption lettered(Look::lettered);
    lettered.setLetter(QStringLiteral("B"));
    lettered.setText(QStringLiteral("a pear"));
    EXPECT_EQ(lettered.minimumHeight(), 56);
    EXPECT_EQ(lettered.accessibleName(), QStringLiteral("B. a pear"));
    auto *letteredText = lettered.findChild<QLabel *>(QStringLiteral("optionText"));
    EXPECT_EQ(letteredText->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(letteredText->textFormat(), Qt::PlainText);

    AnswerOption centred(Look::centred);
    // The markup is kept as given and, because the label is plain text, shown literally rather
    // than rendered bold.
    centred.setText(QStringLiteral("<b>梨</b>"));
    EXPECT_EQ(centred.minimumHeight(), 60);
    EXPECT_TRUE(centred.accessibleName().isEmpty());
    auto *centredText = centred.findChild<QLabel *>(QStringLiteral("optionText"));
    EXPECT_EQ(centredText->alignment(), Qt::AlignCenter);
    EXPECT_EQ(centred.text(), QStringLiteral("<b>梨</b>"));
    EXPECT_EQ(centredText->textFormat(), Qt::PlainText);
}
