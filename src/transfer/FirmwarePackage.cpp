#include "transfer/FirmwarePackage.h"

#include "comm/LinkState.h"
#include "model/FileTargets.h"
#include "model/ProgramFile.h"
#include "platform/Prompts.h"

#include <QDir>
#include <QFile>

namespace mirvane {

namespace {

std::uint8_t ByteAt(const QByteArray& b, qint64 offset) { return static_cast<std::uint8_t>(b.at(offset)); }

QString Crlf() { return QStringLiteral("\r\n"); }

// The record walk: where each record's data lies, handed to `take` (which may
// be empty), and where the walk ended.
struct Gen1WalkResult {
  Gen1WalkError error = Gen1WalkError::None;
  qint64 imageSize = 0;
  qint64 end = 0;  // offset after the last record taken
};

template <typename Take>
Gen1WalkResult WalkRecords(const QByteArray& package, Take&& take) {
  Gen1WalkResult r;
  const qint64 size = package.size();
  qint64 offset = kGen1FirstRecordOffset;
  // A record whose length field starts below the limit is taken whole.
  while (offset + 1 < kGen1WalkLimitPosition) {
    if (offset + 2 > size) {
      r.error = Gen1WalkError::PastEnd;
      return r;
    }
    const auto n = static_cast<std::int16_t>(ByteAt(package, offset) | (ByteAt(package, offset + 1) << 8));
    offset += 2;
    if (n <= 0) continue;
    if (offset + n > size) {
      r.error = Gen1WalkError::PastEnd;
      return r;
    }
    take(offset, static_cast<int>(n));
    r.imageSize += n;
    offset += n;
  }
  r.end = offset;
  if (r.imageSize < kGen1ImageSize) r.error = Gen1WalkError::ImageTooShort;
  return r;
}

// The checks of Generation1Image, in the order it reports them.
Gen1WalkError Generation1Verdict(const QByteArray& package) {
  const Gen1WalkResult r = WalkRecords(package, [](qint64, int) {});
  if (r.error != Gen1WalkError::None) return r.error;
  if (r.imageSize > kGen1ImageSize) return Gen1WalkError::ImageTooLong;
  if (r.end != package.size()) return Gen1WalkError::TrailingBytes;
  return Gen1WalkError::None;
}

}  // namespace

std::optional<QByteArray> WalkGeneration1Records(const QByteArray& package, Gen1WalkError* error) {
  QByteArray image;
  image.reserve(kGen1ImageSize);
  const Gen1WalkResult r =
      WalkRecords(package, [&](qint64 offset, int n) { image.append(package.constData() + offset, n); });
  if (error) *error = r.error;
  if (r.error != Gen1WalkError::None) return std::nullopt;
  return image;
}

bool IsGeneration1Package(const QByteArray& package, Gen1WalkError* error) {
  const Gen1WalkError e = Generation1Verdict(package);
  if (error) *error = e;
  return e == Gen1WalkError::None;
}

std::optional<QByteArray> Generation1Image(const QByteArray& package, Gen1WalkError* error) {
  if (!IsGeneration1Package(package, error)) return std::nullopt;
  return WalkGeneration1Records(package, error);
}

CompatibilityBytes ExtractByteFromLong(std::uint32_t value) {
  // Four hex digits or fewer: the high and the low byte. Every record sum is
  // such a value, and the package check asks for thousands of them.
  if (value <= 0xFFFF) return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF), 0, 0};
  // Longer: two digits a byte from the left, a last odd digit on its own.
  const QString hex = QString::number(value, 16);
  CompatibilityBytes out{};
  for (int i = 0; i < 4; ++i) {
    const QString digits = hex.mid(2 * i, 2);
    out[i] = digits.isEmpty() ? 0 : static_cast<std::uint8_t>(digits.toUInt(nullptr, 16));
  }
  return out;
}

bool IsGeneration2Package(const QByteArray& package) {
  if (package.size() != kGen2PackageSize) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(package.constData());
  for (int r = 0; r < kGen2RecordCount; ++r) {
    const std::uint8_t* record = bytes + kGen2HeaderSize + qint64(r) * kGen2RecordSize;
    std::uint32_t sum = 5;
    for (int i = 0; i < kGen2RecordData; ++i) sum += record[i];
    const CompatibilityBytes expected = ExtractByteFromLong(sum);
    for (int i = 0; i < kGen2CheckBytes; ++i)
      if (record[kGen2RecordData + i] != expected[i]) return false;
  }
  return true;
}

bool IsIntactFirmwareHeader(const QByteArray& package) {
  if (package.size() < kFirmwareCommonHeaderSize || !HasFirmwareMakerTag(package)) return false;
  // "NN.NN.NNN": the separators may be any character, the fields are digits.
  for (int i : {0, 1, 3, 4, 6, 7, 8}) {
    const std::uint8_t c = ByteAt(package, kFirmwareVersionOffset + i);
    if (c < '0' || c > '9') return false;
  }
  const std::uint8_t level = ByteAt(package, kFirmwareCompatOffset);
  const std::uint8_t type = ByteAt(package, kFirmwareCompatOffset + 1);
  const std::uint8_t series = ByteAt(package, kFirmwareCompatOffset + 2);
  if (!IsSupportedProtocolLevel(level)) return false;
  // The series belongs to the device type; a type this program does not know has no series to hold it to.
  return type >= DeviceSeriesTable.size() || DeviceSeriesTable[type] == series;
}

FirmwareLayout CheckFirmwarePackage(const QByteArray& package) {
  if (!IsIntactFirmwareHeader(package)) return FirmwareLayout::Invalid;
  // The walk's last record starts before the limit and holds at most 32,767
  // bytes, so a generation-1 package ends before a generation-2 one would.
  if (package.size() == kGen2PackageSize)
    return IsGeneration2Package(package) ? FirmwareLayout::Generation2 : FirmwareLayout::Invalid;
  return IsGeneration1Package(package) ? FirmwareLayout::Generation1 : FirmwareLayout::Invalid;
}

QString FormatFirmwareBuildDate(const QByteArray& package) {
  if (package.size() < kFirmwareTimeOffset + 3) return QString();
  auto n = [&](int offset) { return QString::number(ByteAt(package, offset)); };
  return n(3) + u'/' + n(4) + u'/' + n(5) + u' ' + n(6) + u':' + n(7) + u':' + n(8);
}

QString FirmwareVersionText(const QByteArray& package) {
  if (package.size() < kFirmwareVersionOffset + kFirmwareVersionLength) return QString();
  QString text;
  for (int i = 0; i < kFirmwareVersionLength; ++i) text += QChar(ByteAt(package, kFirmwareVersionOffset + i));
  return text;
}

bool HasFirmwareMakerTag(const QByteArray& package) { return package.startsWith("QMZ"); }

bool IsSupportedProtocolLevel(std::uint8_t c0) { return c0 >= 1 && c0 <= 244; }

std::optional<QByteArray> ReadFirmwarePackage(const QString& path, int languageOffset) {
  // Only a regular file: a named pipe would hold the window until something writes to it.
  QFile file;
  QString cause;
  QByteArray bytes;
  if (OpenRegularFile(file, path, &cause)) {
    bytes = file.read(kFirmwarePackageReadCap);
    if (file.error() == QFileDevice::NoError) return bytes;
    cause = file.errorString();
  }
  // As File > Open says it: the sentence and the path, then the cause on its own line, in the language.
  AppPrompts().Message(UnableToOpenText(path, cause, languageOffset), PromptIcon::Critical, PromptButtons::Ok,
                       kProductTitle);
  return std::nullopt;
}

bool CheckFirmwarePackageSupported(const QByteArray& package, FirmwarePackageState& state) {
  state.PackageVersionText = FirmwareVersionText(package);
  if (package.size() < kFirmwareCommonHeaderSize) {
    // Too short to hold the compatibility bytes: not a package at all.
    AppPrompts().Message(kInvalidFirmwarePackageText, PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
    return false;
  }
  for (int i = 0; i < 4; ++i) state.Compatibility[i] = ByteAt(package, kFirmwareCompatOffset + i);
  if (!IsSupportedProtocolLevel(state.Compatibility[0])) {
    AppPrompts().MessageWithHelp(QStringLiteral("Selected .QOVX files's Firmware Version is ") + state.PackageVersionText +
                                     QStringLiteral(". Current software does not support ") + Crlf() +
                                     QStringLiteral("this firmware version. ") + Crlf() +
                                     QStringLiteral("Please select proper .QOVX file and try again.") + Crlf() + Crlf() +
                                     QStringLiteral("See help for more detail."),
                                 PromptIcon::Critical, PromptButtons::Ok, kProductTitle, kFirmwareHelpTopic);
    return false;
  }
  return true;
}

std::optional<QByteArray> ReadCheckedFirmwarePackage(const QString& path, FirmwarePackageState& state,
                                                     int languageOffset) {
  auto package = ReadFirmwarePackage(path, languageOffset);
  if (!package || !CheckFirmwarePackageSupported(*package, state)) return std::nullopt;
  if (CheckFirmwarePackage(*package) == FirmwareLayout::Invalid) {
    AppPrompts().Message(kInvalidFirmwarePackageText, PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
    return std::nullopt;
  }
  return package;
}

QString ReadFirmwareVersionText(const QString& path, FirmwarePackageState& state, int languageOffset) {
  const auto bytes = ReadFirmwarePackage(path, languageOffset);
  state.PackageVersionText = bytes ? FirmwareVersionText(*bytes) : QString();
  return state.PackageVersionText;
}

QString ReadFirmwareBuildDate(const QString& path, int languageOffset) {
  const auto bytes = ReadFirmwarePackage(path, languageOffset);
  return bytes ? FormatFirmwareBuildDate(*bytes) : QString();
}

bool CheckFirmwareFileSupported(const QString& path, FirmwarePackageState& state, int languageOffset) {
  const auto bytes = ReadFirmwarePackage(path, languageOffset);
  return bytes && CheckFirmwarePackageSupported(*bytes, state);
}

QString FirmwareImagePath(const QString& folder) { return QDir(folder).filePath(kFirmwareImageFileName); }

void DeleteFirmwarePayload(const QString& folder) { QFile::remove(FirmwareImagePath(folder)); }

FirmwarePayload UnpackFirmwarePayload(const QByteArray& package, const QString& folder) {
  DeleteFirmwarePayload(folder);
  switch (CheckFirmwarePackage(package)) {
    case FirmwareLayout::Invalid: return FirmwarePayload::Invalid;
    // A generation-2 package read as length fields would give a random image.
    case FirmwareLayout::Generation2: return FirmwarePayload::Generation2;
    case FirmwareLayout::Generation1: break;
  }
  const auto image = WalkGeneration1Records(package);
  if (!image) return FirmwarePayload::Invalid;
  QDir().mkpath(folder);
  QFile out(FirmwareImagePath(folder));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(*image) != image->size() || !out.flush()) {
    const QString why = out.errorString();
    out.close();
    DeleteFirmwarePayload(folder);
    AppPrompts().Message(why, PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
    return FirmwarePayload::Invalid;
  }
  return FirmwarePayload::Generation1;
}

FirmwarePayload ExtractFirmwarePayload(const QString& path, const QString& folder, int languageOffset) {
  DeleteFirmwarePayload(folder);
  const auto bytes = ReadFirmwarePackage(path, languageOffset);
  if (!bytes) return FirmwarePayload::Invalid;
  return UnpackFirmwarePayload(*bytes, folder);
}

bool ValidateFirmwareImage(const QString& path) {
  // Silent, and like every reader never waits on a named pipe.
  QFile file;
  QString cause;
  if (!OpenRegularFile(file, path, &cause)) return false;
  if (file.size() != kGen2PackageSize) return false;
  return CheckFirmwarePackage(file.read(kGen2PackageSize + 1)) == FirmwareLayout::Generation2;
}

}  // namespace mirvane
