#pragma once

#include "models/Culture.h"

#include <QList>

// The six eras of the culture overview with their 24 topics, in display order;
// built once and never changed.
const QList<CultureEra> &cultureTimeline();

// The 25 questions of the culture quiz; built once and never changed.
const QList<CultureQuestion> &cultureQuizBank();
