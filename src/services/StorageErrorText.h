#pragma once

#include <QString>

#include <exception>

// Why a read or write of the learner's data failed, for the learner: short
// Chinese text naming the real cause (a full disk, a read-only or busy file,
// a damaged database ...). Looks through QUnhandledException. A failure that
// is no database error gives its own text (describeError). Never throws.
QString storageFailureCause(const std::exception_ptr &error);

// The same for an SQLite result code (primary or extended); empty when the
// code names no cause the learner can act on.
QString storageCauseForCode(int sqliteCode);

// Why start-up could not open the learner's data, with the path: the data
// folder that is a file or cannot be made, a database that is a folder, a
// folder or database the learner may not write, or the database's own
// failure (storageFailureCause). `folder` is the
// app-support folder, `database` the main database file in it.
QString startupFailureText(const std::exception_ptr &error, const QString &folder, const QString &database);

// Why a shipped word book could not be imported, for the learner: the
// storage cause when the database refused its rows (storageFailureCause), or
// that its file could not be read.
QString bookImportFailureCause(const std::exception_ptr &error);
