#pragma once

#include "widgets/LessonKit.h"

namespace SchemeColors {
// `accent` as text on a card (or on a tint of `tint` of the accent over a
// card), moved just as far as it needs to read 4.5 : 1 (`ratio`) on the
// card's fill and on the page around it, in either theme.
SchemeColor readableAccent(const QColor &accent, double tint = 0.0, double ratio = 4.5);
} // namespace SchemeColors
