/*
 * Converts between the simulator's image file and a header plus program image held in memory.
 * Reading drops the filler between the two and writing rebuilds it from the header's length, so
 * contents written back unchanged keep the file's size. Failure shows in the return value, with
 * the reason in the optional error text.
 */
#include "simulator/SimulationImageFile.h"

#include "model/FileTargets.h"

#include <QFile>
#include <QSaveFile>

namespace mirvane {

std::optional<SimulationImageContents> ReadSimulationImageFile(const QString& path, int headerSize, QString* error) {
  const auto fail = [&](const QString& why) -> std::optional<SimulationImageContents> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (headerSize < 5 || headerSize > 64) return fail(QStringLiteral("Invalid image file header size."));
  // A header of 16 bytes, for example, calls for 2 * 16 + 4190 = 4222 bytes.
  const qint64 expected = 2 * static_cast<qint64>(headerSize) + kProgramImageSize;
  // Only a regular file: a named pipe would hold the start of the run until something writes to it.
  QFile file;
  QString cause;
  if (!OpenRegularFile(file, path, &cause)) {
    return fail(QStringLiteral("Cannot open the simulation image file %1: %2").arg(path, cause));
  }
  if (file.size() != expected) {
    return fail(QStringLiteral("The simulation image file %1 has %2 bytes instead of %3.")
                    .arg(path)
                    .arg(file.size())
                    .arg(expected));
  }
  // Read one byte past the expected size so a file that grew meanwhile is caught too.
  const QByteArray bytes = file.read(expected + 1);
  if (bytes.size() != expected) {
    return fail(QStringLiteral("The simulation image file %1 could not be read whole.").arg(path));
  }
  SimulationImageContents c;
  c.header = bytes.left(headerSize);
  // The exact size check above keeps this copy within the image array; the filler is skipped
  // without being looked at.
  std::copy(bytes.constBegin() + 2 * headerSize, bytes.constEnd(), c.image.begin());
  return c;
}

bool WriteSimulationImageFile(const QString& path, const SimulationImageContents& contents, QString* error) {
  QByteArray bytes = contents.header;
  bytes.append(QByteArray(contents.header.size(), '\0'));
  bytes.append(reinterpret_cast<const char*>(contents.image.data()), kProgramImageSize);
  // QSaveFile collects the bytes in a temporary file and replaces the target only in commit().
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (error) *error = QStringLiteral("Cannot write the simulation image file %1: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

std::array<int, 3> ModulesFromMask(int mask) {
  // Mask 5 (binary 101) gives {1, 0, 1}; higher bits are ignored.
  return {(mask & 1) ? 1 : 0, (mask & 2) ? 1 : 0, (mask & 4) ? 1 : 0};
}

}  // namespace mirvane
