#include "transfer/FirmwarePackage.h"

#include "platform/Prompts.h"

#include <QDir>
#include <QFile>

namespace mirvane {

namespace {

std::uint8_t ByteAt(const QByteArray& b, qint64 offset) { return static_cast<std::uint8_t>(b.at(offset)); }

QString Crlf() { return QStringLiteral("\r\n"); }

}  // namespace

std::optional<QByteArray> WalkGeneration1Records(const QByteArray& package, Gen1WalkError* error) {
  auto fail = [&](Gen1WalkError e) -> std::optional<QByteArray> {
    if (error) *error = e;
    return std::nullopt;
  };
  const qint64 size = package.size();
  QByteArray image;
  image.reserve(kGen1ImageSize);
  qint64 offset = kGen1FirstRecordOffset;
  // A record whose length field starts below the limit is taken whole.
  while (offset + 1 < kGen1WalkLimitPosition) {
    if (offset + 2 > size) return fail(Gen1WalkError::PastEnd);
    const auto n = static_cast<std::int16_t>(ByteAt(package, offset) | (ByteAt(package, offset + 1) << 8));
    offset += 2;
    if (n <= 0) continue;
    if (offset + n > size) return fail(Gen1WalkError::PastEnd);
    image.append(package.constData() + offset, n);
    offset += n;
  }
  if (image.size() < kGen1ImageSize) return fail(Gen1WalkError::ImageTooShort);
  if (error) *error = Gen1WalkError::None;
  return image;
}

std::optional<QByteArray> Generation1Image(const QByteArray& package, Gen1WalkError* error) {
  auto image = WalkGeneration1Records(package, error);
  if (image && image->size() > kGen1ImageSize) {
    if (error) *error = Gen1WalkError::ImageTooLong;
    return std::nullopt;
  }
  return image;
}

CompatibilityBytes ExtractByteFromLong(std::uint32_t value) {
  QString hex = QString::number(value, 16);
  if (hex.size() < 4) hex = hex.rightJustified(4, QLatin1Char('0'));
  CompatibilityBytes out{};
  for (int i = 0; i < 4; ++i) {
    const QString digits = hex.mid(2 * i, 2);
    out[i] = digits.isEmpty() ? 0 : static_cast<std::uint8_t>(digits.toUInt(nullptr, 16));
  }
  return out;
}

bool IsGeneration2Package(const QByteArray& package) {
  if (package.size() != kGen2PackageSize) return false;
  for (int r = 0; r < kGen2RecordCount; ++r) {
    const qint64 base = kGen2HeaderSize + qint64(r) * kGen2RecordSize;
    std::uint32_t sum = 5;
    for (int i = 0; i < kGen2RecordData; ++i) sum += ByteAt(package, base + i);
    const CompatibilityBytes expected = ExtractByteFromLong(sum);
    for (int i = 0; i < kGen2CheckBytes; ++i)
      if (ByteAt(package, base + kGen2RecordData + i) != expected[i]) return false;
  }
  return true;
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

std::optional<QByteArray> ReadFirmwarePackage(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    AppPrompts().Message(file.errorString(), PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
    return std::nullopt;
  }
  QByteArray bytes = file.read(kFirmwarePackageReadCap);
  if (file.error() != QFileDevice::NoError) {
    AppPrompts().Message(file.errorString(), PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
    return std::nullopt;
  }
  return bytes;
}

QString ReadFirmwareVersionText(const QString& path, FirmwarePackageState& state) {
  const auto bytes = ReadFirmwarePackage(path);
  state.PackageVersionText = bytes ? FirmwareVersionText(*bytes) : QString();
  return state.PackageVersionText;
}

QString ReadFirmwareBuildDate(const QString& path) {
  const auto bytes = ReadFirmwarePackage(path);
  return bytes ? FormatFirmwareBuildDate(*bytes) : QString();
}

bool CheckFirmwareFileSupported(const QString& path, FirmwarePackageState& state) {
  const auto bytes = ReadFirmwarePackage(path);
  if (!bytes) return false;
  if (bytes->size() < kFirmwareCommonHeaderSize) {
    // Too short to hold the compatibility bytes: not a package at all.
    AppPrompts().Message(kInvalidFirmwarePackageText, PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
    return false;
  }
  for (int i = 0; i < 4; ++i) state.Compatibility[i] = ByteAt(*bytes, kFirmwareCompatOffset + i);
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

QString FirmwareImagePath(const QString& folder) { return QDir(folder).filePath(kFirmwareImageFileName); }

void DeleteFirmwarePayload(const QString& folder) { QFile::remove(FirmwareImagePath(folder)); }

FirmwarePayload ExtractFirmwarePayload(const QString& path, const QString& folder) {
  DeleteFirmwarePayload(folder);
  const auto bytes = ReadFirmwarePackage(path);
  if (!bytes) return FirmwarePayload::Invalid;
  // A generation-2 package read as length fields would give a random image.
  if (IsGeneration2Package(*bytes)) return FirmwarePayload::Generation2;
  const auto image = Generation1Image(*bytes);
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

bool ValidateFirmwareImage(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  if (file.size() != kGen2PackageSize) return false;
  return IsGeneration2Package(file.read(kGen2PackageSize + 1));
}

}  // namespace mirvane
