#pragma once
// The device's form of a whole program: 4,190 bytes, the ladder in device
// codes (device block 2) followed by the function-block records and soft texts
// (device block 3). Packing refuses a program whose values the device cannot
// hold before it writes a single byte. Unpacking accepts any image: where a
// damaged one holds a value that readers would use as an index (an element or
// item number, a timer mode or time base, a decimal point position) and that
// value is out of its range, the cell keeps what it had (ladder numbers come
// back as empty cells).

#include "comm/DeviceRecord.h"
#include "model/ProgramData.h"

#include <QString>

#include <array>
#include <cstdint>

namespace mirvane {

constexpr int kProgramImageSize = 4190;
constexpr int kLadderBlockOffset = 0;
constexpr int kLadderBlockSize = 3000;
constexpr int kSfbBlockOffset = 3000;
constexpr int kSfbBlockSize = 1190;

// Record offsets and sizes inside the image.
constexpr int kTimerRecordOffset = 3000, kTimerRecordSize = 7;
constexpr int kCounterRecordOffset = 3112, kCounterRecordSize = 9;
constexpr int kTimeSwitchRecordOffset = 3256, kTimeSwitchRecordSize = 7;
constexpr int kAnalogRecordOffset = 3368, kAnalogRecordSize = 6;
constexpr int kCompareRecordOffset = 3440, kCompareRecordSize = 7;
constexpr int kHourMeterRecordOffset = 3552, kHourMeterRecordSize = 5;
constexpr int kSoftTextRecordOffset = 3572, kSoftTextRecordSize = 36;
constexpr int kScalingRecordOffset = 4148, kScalingRecordSize = 5;
constexpr int kImageReservedOffset = 4188;

using ProgramImage = std::array<uint8_t, kProgramImageSize>;

// The configuration record sizes (ConfigRecord8, ConfigRecord11) come with the
// link's record definitions; the simulator's image file starts with a header
// of that size.
static_assert(kProgramImageSize == kDeviceImageBytes);

// Outcome of packing or writing: ok, or the reason in words for the user.
struct ImageResult {
  bool ok = true;
  QString error;
  static ImageResult Ok() { return {}; }
  static ImageResult Fail(const QString& why) { return {false, why}; }
  explicit operator bool() const { return ok; }
};

// Checks every table the image is built from; the first value the device
// cannot take is reported. Packing calls this before it writes anything.
ImageResult CheckProgramForImage(const ProgramData& p);

// Builds the image from the program (the image is zero-filled first). Nothing
// of the image is changed when the program is refused.
ImageResult PackImageTables(const ProgramData& p, ProgramImage& image, bool endianBig);

// PackImageTables, then the simulator's image file beside the program (or in
// `writableFolder` for an unsaved program). The file is not written when
// packing is refused.
ImageResult PackProgramImage(const ProgramData& p, ProgramImage& image, bool endianBig,
                             const QString& writableFolder);
// The same with the per-user writable folder of the application.
ImageResult PackProgramImage(const ProgramData& p, ProgramImage& image, bool endianBig);

// Fills the program tables from an image in the given byte order. Leaves the
// expansion modules, model, comments, title block and path alone. The image is
// only read.
void UnpackProgramImage(const ProgramImage& image, ProgramData& p, bool endianBig);

// Header (expansion-module mask at byte 4), as many zero bytes, then the image.
QByteArray SimulationImageBytes(const ProgramData& p, const ProgramImage& image);

// Writes SimulationImageBytes to the program's LadFileName (LAD.LAD in
// `writableFolder` for an unsaved program), replacing the whole file.
ImageResult WriteSimulationImageFile(const ProgramData& p, const ProgramImage& image,
                                     const QString& writableFolder);

}  // namespace mirvane
