#pragma once

#include <QList>
#include <QString>

// One English expression and a Chinese note on its tone or use; a few
// `text`s hold two alternatives separated by " / ".
struct Expression
{
    QString text;
    QString note;
};

// The expressions that fit one tone or situation.
struct ExpressionGroup
{
    QString label;
    QList<Expression> items;
};

// A Chinese phrase without a single English equivalent; `intro` ends in a colon.
struct DailyExpressionEntry
{
    QString phrase;
    QString intro;
    QList<ExpressionGroup> groups;
};

// The six phrases in display order; built once and never changed.
const QList<DailyExpressionEntry> &dailyExpressions();
