#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One phonics card: a letter ("A a") or a letter group ("ai"), its sound, how
// to make it, example words and what a tap on the card speaks.
struct PhonicsItem
{
    QString letters;
    // Between slashes; "—" for the silent letter group.
    QString ipa;
    QString tip;
    QStringList examples;
    QString speakText;
};

// One item per sound of each letter, A to Z (36 items).
const QList<PhonicsItem> &phonicsLetters();
// The letter groups in teaching order (75 items).
const QList<PhonicsItem> &phonicsCombinations();
