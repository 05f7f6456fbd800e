#pragma once
// What a path names before the program reads or writes it: the file a write
// through a symbolic link lands in, and a path that is no file at all (a
// folder, a named pipe, a socket, a device), which must never be opened as
// one -- opening a named pipe waits for a writer that never comes.

#include <QString>

class QFile;

namespace mirvane {

// The file a write to `path` replaces: `path` itself, or, for a symbolic link,
// the file at the end of its chain (relative targets taken from the link's
// folder; the target need not exist yet). Empty for a chain that never ends
// (a loop), so the write fails instead of replacing the link.
QString WriteTarget(const QString& path);

// Empty when `path` is a regular file (also through links) or names nothing;
// otherwise why it cannot be read as a file, in English ("This is a named
// pipe, not a file."), to be translated through the caption tables.
QString NotAFileCause(const QString& path);

// Opens `path` for reading without waiting on a pipe that a path swapped in
// meanwhile might name. Returns the descriptor, or -1 with `cause` set: the
// text of NotAFileCause for something that is not a regular file, else the
// system's own text ("No such file or directory").
int OpenRegularFileForReading(const QString& path, QString* cause);

// The same into `file` (which owns the descriptor after); false with `cause` set.
bool OpenRegularFile(QFile& file, const QString& path, QString* cause);

}  // namespace mirvane
