#pragma once
// Reading and writing the simulator's image file: a header the size of the
// model's configuration record (expansion-module mask in byte 4), as many
// zero bytes, then the 4,190-byte program image, 16-bit values least
// significant byte first. The file is read whole and only at its exact size.

#include "transfer/ProgramImage.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace mirvane {

struct SimulationImageContents {
  QByteArray header;  // headerSize bytes, as read
  ProgramImage image{};
  int ModuleMask() const { return header.size() > 4 ? static_cast<uint8_t>(header[4]) & 7 : 0; }
};

// nullopt with `error` set when the file cannot be read or is not
// 2 * headerSize + 4,190 bytes long.
std::optional<SimulationImageContents> ReadSimulationImageFile(const QString& path, int headerSize,
                                                               QString* error = nullptr);

// Replaces the file with header, as many zero bytes, and the image. False with
// `error` set when the file could not be written (the old file is kept).
bool WriteSimulationImageFile(const QString& path, const SimulationImageContents& contents,
                              QString* error = nullptr);

// ExtModuleSelected from the mask: 1 for each of bits 0..2 that is set, else 0.
std::array<int, 3> ModulesFromMask(int mask);

}  // namespace mirvane
