// Writing a whole file at once, safely.
#pragma once
#include <QByteArray>
#include <QString>

// Writes `content` to a temporary file beside `path` and renames it over
// `path`: a reader never finds half a file, and a failed write leaves the
// former one. 0, or the errno of what failed.
int WriteFileAtomically(const QString& path, const QByteArray& content);
