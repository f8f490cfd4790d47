#pragma once

#include "models/CareerVocab.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

// Reads the career word lists: for each career the file in the local data
// folder's assets/careers when it exists, else the shipped one. The careers
// are read one after another, off the UI thread.
class CareerVocabService
{
public:
    // The career ids in loading and display order.
    static const QStringList &careerIds();

    // The careers that loaded, in id order. A career that cannot be read or
    // decoded is left out after the console line
    // "Error loading career <id>: <error>"; the whole never fails.
    static QFuture<QList<CareerVocab>> loadAllCareers();

    // Decodes one career file; throws JsonRecordError on bad text.
    static CareerVocab parse(const QByteArray &text);
};
