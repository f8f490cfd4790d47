#pragma once

#include <QByteArray>
#include <QString>

// Reading a file that the learner (or anyone) put into a folder the app
// scans: only a regular file is read, and only up to a size cap. A pipe, a
// device, a socket or a folder under the expected name is refused at once
// (opening does not wait for a pipe's writer), so a hostile file can neither
// hang a reader nor fill the memory. A symbolic link to a regular file is
// followed.
namespace LocalFileRead {

// Why a file was not read, for callers that treat the cases apart (a
// missing file is usually no fault; a pipe in its place is).
enum class Refusal { None, Missing, NotRegular, TooLarge, Unreadable };

struct Result
{
    QByteArray bytes;
    // Empty when the file was read; else why it was not, for a console line.
    QString error;
    Refusal refusal = Refusal::None;

    bool ok() const { return error.isEmpty(); }
};

Result readRegular(const QString &path, qint64 maxBytes);

} // namespace LocalFileRead
