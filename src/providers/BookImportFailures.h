#pragma once

#include <QString>
#include <QStringList>

#include <exception>

struct ImportOutcome;

// The shipped books that could not be imported in this run, with why, in
// the learner's words: start-up tells them in one notice, and the study page
// says why its book has no words instead of showing an empty list. A book
// that is imported later in the run is taken off. Lives on the UI thread.
namespace BookImportFailures {

// Records the failed books of `outcome` (their causes from its failures)
// and takes its imported books off. Returns whether a book joined the record.
bool note(const ImportOutcome &outcome);
// Records `bookIds` as failed for one `failure` (a whole run that failed).
bool noteAll(const QStringList &bookIds, const std::exception_ptr &failure);
// `bookId` is in the store now.
void clear(const QString &bookId);
// Forgets every book (tests).
void clearAll();

// Why `bookId` could not be imported in this run; empty when it could.
QString cause(const QString &bookId);
// The books recorded, in the order they failed.
QStringList bookIds();

// "词书考研、TOEFL未能导入（磁盘空间不足），下次启动时会再次导入": the recorded
// books by name, grouped by cause; empty when none is recorded.
QString noticeText();
// The study page's line for a book recorded here: its name and why.
QString studyPageText(const QString &bookId);

} // namespace BookImportFailures
