#pragma once
// What a path names before the program reads or writes it: the file a write
// through a symbolic link lands in, and a path that is no file at all (a
// folder, a named pipe, a socket, a device, links round in a loop), which must
// never be opened as one -- opening a named pipe waits for a writer that never
// comes.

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
// pipe, not a file.", LinkLoopCause for a chain of links that never ends), to
// be translated through the caption tables.
QString NotAFileCause(const QString& path);

// "Too many levels of symbolic links": the system's own words for a loop of
// links, given as ours so that the caption tables translate them.
QString LinkLoopCause();

// Opens `path` for reading without waiting on a pipe that a path swapped in
// meanwhile might name. Returns the descriptor, or -1 with `cause` set: the
// text of NotAFileCause for something that is not a regular file, else the
// system's own text ("No such file or directory").
int OpenRegularFileForReading(const QString& path, QString* cause);

// The same into `file` (which owns the descriptor after); false with `cause` set.
bool OpenRegularFile(QFile& file, const QString& path, QString* cause);

}  // namespace mirvane
