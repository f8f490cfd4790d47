#pragma once

#include <QList>
#include <QString>

// One letter of the Russian alphabet with a first example word.
struct RussianLetter
{
    QString upper;
    QString lower;
    // The letter's Russian name ("бэ" for Б).
    QString name;
    // An English hint for the sound.
    QString sound;
    QString ipa;
    QString example;
    QString exampleTranslit;
    // The example's Chinese meaning.
    QString meaning;
    // "vowel", "consonant" or "sign".
    QString type;
};

// The 33 letters in alphabetical order, А to Я.
const QList<RussianLetter> &russianAlphabet();
