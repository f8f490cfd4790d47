#pragma once

#include <QList>
#include <QString>

// An everyday Russian phrase with its transliteration and meanings.
struct RussianPhrase
{
    QString ru;
    QString translit;
    QString cn;
    QString en;
};

// A number from 0 to 10: the digits, the Russian word and its transliteration.
struct RussianNumber
{
    QString num;
    QString ru;
    QString translit;
};

// The phrase and number lists of the Russian page, written for this app in the
// alphabet table's transliteration.
namespace RussianLessons {
const QList<RussianPhrase> &phrases();
const QList<RussianNumber> &numbers();
} // namespace RussianLessons
