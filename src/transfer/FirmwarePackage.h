#pragma once
// Firmware packages (".qovx"): the common header shown in the update dialog,
// the generation-1 length-prefixed record walk that unpacks the device's memory
// image, and the generation-2 header plus 768 fixed-size records.
//
// A package is untrusted input: everything is read with a size cap, and a
// package is checked with everything its format allows before the update
// erases anything on the device. The format carries no check over a
// generation-1 image's data, the build date and time, the version's
// separators (nor a digit turned into another), the feature byte, the six
// further bytes of a generation-2 record or the 42 bytes after the common
// header: damage there cannot be told from a real value. Only a
// generation-2 device compares the compatibility bytes with its own.

#include "model/Language.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace mirvane {

// Common header.
inline constexpr int kFirmwareTagOffset = 0;
inline constexpr int kFirmwareDateOffset = 3;
inline constexpr int kFirmwareTimeOffset = 6;
inline constexpr int kFirmwareVersionOffset = 9;
inline constexpr int kFirmwareVersionLength = 9;
inline constexpr int kFirmwareCompatOffset = 18;
inline constexpr int kFirmwareCommonHeaderSize = 22;

// Generation 1: records from offset 22; a length field is read only while its
// 1-based position is below 66107.
inline constexpr int kGen1FirstRecordOffset = 22;
inline constexpr int kGen1WalkLimitPosition = 66107;
inline constexpr int kGen1ImageSize = 65536;  // the device's whole program memory

// Generation 2.
inline constexpr int kGen2HeaderSize = 64;
inline constexpr int kGen2RecordSize = 138;
inline constexpr int kGen2RecordData = 128;
inline constexpr int kGen2CheckBytes = 4;
inline constexpr int kGen2RecordCount = 768;
inline constexpr qint64 kGen2PackageSize = kGen2HeaderSize + qint64(kGen2RecordCount) * kGen2RecordSize;

// Nothing legitimate comes near this; a larger file is read only this far.
inline constexpr qint64 kFirmwarePackageReadCap = 256 * 1024;

// The help topic of the firmware boxes that say "See help for more detail."
inline constexpr int kFirmwareHelpTopic = 15;

inline const QString kFirmwareImageFileName = QStringLiteral("QOVX.bin");
inline const QString kInvalidFirmwarePackageText = QStringLiteral("Invalid QOVX file selected.");

using CompatibilityBytes = std::array<std::uint8_t, 4>;

// What the package readers remember of the last package read.
struct FirmwarePackageState {
  CompatibilityBytes Compatibility{};
  QString PackageVersionText;
};

// ---- pure logic over the package's bytes --------------------------------

enum class Gen1WalkError { None, PastEnd, ImageTooShort, ImageTooLong, TrailingBytes };

// The generation-1 record walk: the concatenated data of the records. nullopt
// when a length field or a record's data would lie past the end of the
// package, or when the image is shorter than the device's memory.
std::optional<QByteArray> WalkGeneration1Records(const QByteArray& package, Gen1WalkError* error = nullptr);

// The image a generation-1 package puts into the device: the record walk,
// refused (ImageTooLong) when it holds more than the device's memory, since
// the device would get it cut at the end of its memory, and refused
// (TrailingBytes) when bytes follow the last record the walk takes: a package
// ends with its records, so anything after them is damage.
std::optional<QByteArray> Generation1Image(const QByteArray& package, Gen1WalkError* error = nullptr);
// Generation1Image's verdict without building the image.
bool IsGeneration1Package(const QByteArray& package, Gen1WalkError* error = nullptr);

// The four check bytes a generation-2 record must carry for a sum S (S = 5 + data sum).
CompatibilityBytes ExtractByteFromLong(std::uint32_t value);

// True when `package` is a complete generation-2 package: exactly 768 records
// after the header, every record carrying the check bytes of its data.
bool IsGeneration2Package(const QByteArray& package);

// The common header as the format fixes it: the maker tag "QMZ", digits where
// the version text has its numeric fields, a protocol level of 1..244, and
// for a known device type (c1 0..15) the series byte c2 of that type.
bool IsIntactFirmwareHeader(const QByteArray& package);

enum class FirmwareLayout { Invalid, Generation1, Generation2 };
// Every check the package's format carries, without a word: an intact header,
// then either a whole generation-2 package (exactly 768 records, each with
// its check bytes) or a generation-1 record walk that gives exactly the
// device's memory and ends at the file's end. A generation-1 package cannot
// be as long as a generation-2 one, so the length decides which is meant.
FirmwareLayout CheckFirmwarePackage(const QByteArray& package);

// Build date and time as shown: "d/m/y h:m:s", decimals without leading zeros.
QString FormatFirmwareBuildDate(const QByteArray& package);
QString FirmwareVersionText(const QByteArray& package);
bool HasFirmwareMakerTag(const QByteArray& package);
// c0 is the protocol level this program understands: 1..244.
bool IsSupportedProtocolLevel(std::uint8_t c0);

// ---- file readers (messages through AppPrompts) --------------------------

// Reads at most kFirmwarePackageReadCap bytes of a regular file (a named pipe
// or a folder is refused at once, never waited on); on failure shows one box
// that names the path and the cause (error icon) and returns nullopt.
std::optional<QByteArray> ReadFirmwarePackage(const QString& path, int languageOffset = kLanguageEnglish);

// What the header of one package read says, and whether this program takes
// it: fills state (compatibility bytes, version text) from `package` and
// refuses, with its message, a package too short for the compatibility bytes
// or whose protocol level lies outside 1..244.
bool CheckFirmwarePackageSupported(const QByteArray& package, FirmwarePackageState& state);

// A package read once and checked whole (readable, supported, every check
// its format carries), each refusal with its message; state holds its
// compatibility bytes and version text. Browse and Start both take it so.
std::optional<QByteArray> ReadCheckedFirmwarePackage(const QString& path, FirmwarePackageState& state,
                                                     int languageOffset);

// The same readers over a path, each reading the file (and each saying once
// why it cannot). The dialog reads a package once and uses the byte forms.
// The 9-character version text ("" when the file cannot be read); kept in state.
QString ReadFirmwareVersionText(const QString& path, FirmwarePackageState& state,
                                int languageOffset = kLanguageEnglish);
QString ReadFirmwareBuildDate(const QString& path, int languageOffset = kLanguageEnglish);
// Fills state.Compatibility; refuses a protocol level outside 1..244 with its message.
bool CheckFirmwareFileSupported(const QString& path, FirmwarePackageState& state,
                                int languageOffset = kLanguageEnglish);

// The unpacked generation-1 image lives in the per-user writable folder.
QString FirmwareImagePath(const QString& folder);
void DeleteFirmwarePayload(const QString& folder);

enum class FirmwarePayload {
  Generation1,  // the image was written to FirmwareImagePath(folder)
  Generation2,  // a complete generation-2 package; no image is written
  Invalid,      // neither: refused
};
// Deletes the previous image, then unpacks a generation-1 package's image.
// Only a package that passes CheckFirmwarePackage is taken; a generation-2
// package is recognised and never unpacked.
FirmwarePayload UnpackFirmwarePayload(const QByteArray& package, const QString& folder);
// The same after reading the package at `path`.
FirmwarePayload ExtractFirmwarePayload(const QString& path, const QString& folder,
                                       int languageOffset = kLanguageEnglish);

// The whole generation-2 check: true only for a package with an intact header
// and exactly 768 records, every one carrying the right check bytes.
bool ValidateFirmwareImage(const QString& path);

}  // namespace mirvane
