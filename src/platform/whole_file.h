// Writing a whole file at once, safely.
#pragma once
#include <QByteArray>
#include <QString>

// Writes `content` to a temporary file beside `path`, checks that every byte
// was written, flushes it to the disk and renames it over `path`, then
// flushes the folder: a reader never finds half a file, and any failure
// (a full disk, a file-size limit, a failed flush) leaves the former file as
// it was and no temporary file behind. A link is written through, and the
// former file's permissions are kept. 0, or the errno of what failed.
int WriteFileAtomically(const QString& path, const QByteArray& content);
