#pragma once

#include <QString>

// An advanced word or expression that replaces a plain one in an essay.
struct HighScoreWord
{
    QString word;
    QString meaning; // Chinese
    QString replaces; // the plain word
    QString example; // an English sentence
};

// A linking phrase, with "..." where the learner's words go.
struct TransitionWord
{
    QString phrase;
    QString meaning; // Chinese, with "……" for the gap
    QString section; // the part of an essay it serves
};

// A model essay; paragraphs are separated by blank lines in both texts.
struct EssayArticle
{
    QString title; // English, a space, Chinese; also the bookmark key
    QString english;
    QString chinese;
    QString category;
};
