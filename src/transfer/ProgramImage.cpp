// The whole program image: the converters in their fixed order, the
// configuration-record byte swap and the simulator's image file.

#include "transfer/ProgramImage.h"

#include "model/ProgramLock.h"
#include "platform/Paths.h"
#include "transfer/ImageConverters.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace mirvane {

// Runs the region converters as one operation: all checks first, then a cleared image, then each
// packer, and on request a file for the simulator. Time switches and text messages have no check,
// so they cannot cause a refusal. The first check that fails supplies the message, which puts
// compare blocks ahead of the ladder. Unpacking calls the matching converters without checks and
// reports nothing.
ImageResult CheckProgramForImage(const ProgramData& p) {
  for (auto check : {CheckCompareBlocks, CheckLadder, CheckTimers, CheckCounters, CheckAnalogBlocks, CheckHourMeters,
                     CheckAnalogScaling}) {
    if (ImageResult r = check(p); !r) return r;
  }
  return ImageResult::Ok();
}

ImageResult PackImageTables(const ProgramData& p, ProgramImage& image, bool endianBig) {
  // Refuse before a single byte changes, so a caller never holds half an image.
  if (ImageResult r = CheckProgramForImage(p); !r) return r;
  // Bytes that no packer writes are then 0, not leftovers from the caller's buffer.
  image.fill(0);
  PackTimeSwitches(p, image, endianBig);
  PackCompareBlocks(p, image, endianBig);
  PackLadder(p, image);
  PackTimers(p, image, endianBig);
  PackCounters(p, image, endianBig);
  PackAnalogBlocks(p, image, endianBig);
  PackTextMessages(p, image);
  PackHourMeters(p, image, endianBig);
  PackAnalogScaling(p, image, endianBig);
  return ImageResult::Ok();
}

ImageResult PackProgramImage(const ProgramData& p, ProgramImage& image, bool endianBig, const QString& writableFolder) {
  // If only the file fails, the result is an error although the image is already completely
  // packed.
  if (ImageResult r = PackImageTables(p, image, endianBig); !r) return r;
  return WriteSimulationImageFile(p, image, writableFolder);
}

ImageResult PackProgramImage(const ProgramData& p, ProgramImage& image, bool endianBig) {
  return PackProgramImage(p, image, endianBig, WritableAppFolder());
}

void UnpackProgramImage(const ProgramImage& image, ProgramData& p, bool endianBig) {
  UnpackTimeSwitches(image, p, endianBig);
  UnpackCompareBlocks(image, p, endianBig);
  UnpackLadder(image, p);
  UnpackTimers(image, p, endianBig);
  UnpackCounters(image, p, endianBig);
  UnpackAnalogBlocks(image, p, endianBig);
  UnpackTextMessages(image, p);
  UnpackHourMeters(image, p, endianBig);
  UnpackAnalogScaling(image, p, endianBig);
}

QByteArray SimulationImageBytes(const ProgramData& p, const ProgramImage& image) {
  const int header = ConfigRecordSize(p.DeviceModelIndex);
  // With a header of 8 bytes, the image would start at 16 and the file would hold 4,206 bytes.
  QByteArray bytes(2 * header + kProgramImageSize, '\0');
  uint8_t mask = 0;
  for (int i = 0; i < 3; ++i) {
    // Module i sets bit i: the first and third selected give 1 | 4 = 5.
    if (p.ExtModuleSelected[i] != 0) mask |= static_cast<uint8_t>(1 << i);
  }
  bytes[4] = static_cast<char>(mask);
  std::copy(image.begin(), image.end(), bytes.begin() + 2 * header);
  return bytes;
}

ImageResult WriteSimulationImageFile(const ProgramData& p, const ProgramImage& image, const QString& writableFolder) {
  const QString path = LadFileName(p.ProgramPath, writableFolder);
  // Only an unsaved program needs the writable folder, so only then is it created.
  if (p.ProgramPath.isEmpty() && !QDir().mkpath(writableFolder)) {
    return ImageResult::Fail(QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(writableFolder)));
  }
  // Truncated, so a shorter image never leaves the tail of a longer one behind.
  QFile file(path);
  const QByteArray bytes = SimulationImageBytes(p, image);
  // A short write counts as a failure, and nothing is written when the open fails.
  const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
  file.close();
  // The write may have reached only QFile's buffer, so the error state is read again after the
  // close.
  if (!written || file.error() != QFileDevice::NoError) {
    return ImageResult::Fail(QStringLiteral("The file %1 could not be written: %2")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
  }
  return ImageResult::Ok();
}

}  // namespace mirvane
