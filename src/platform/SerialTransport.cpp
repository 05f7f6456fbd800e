/*
 * Runs the serial side of the link over a device obtained from the link module, and turns failures
 * to open it into text for the user. Being open for the link (open_) is kept apart from the device
 * being open: while holds_ is above zero, Close() ends the first and leaves the second. A later
 * Open() can then reuse the device if the port still leads to it. Settings are only stored when
 * set and reach the device during Open().
 */
#include "platform/SerialTransport.h"

#include "platform/ComPortDirectory.h"
#include "platform/LinkDevices.h"
#include "platform/LinkModule.h"

#include <QStringList>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvane {

// Marks the result valid only when all four fields pass. "19200, e,7,2" gives baud 19200, parity
// 'E', 7 data bits and 2 stop bits, since blanks and case do not matter; "9600,N,9,1" is refused
// for its 9 data bits.
SerialSettings ParseSerialSettingsText(const QString& text) {
  SerialSettings s;
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 4) return s;
  bool okBaud = false, okData = false, okStop = false;
  const int baud = parts[0].trimmed().toInt(&okBaud);
  const QString parity = parts[1].trimmed().toUpper();
  const int data = parts[2].trimmed().toInt(&okData);
  const int stop = parts[3].trimmed().toInt(&okStop);
  if (!okBaud || baud <= 0 || !okData || (data != 7 && data != 8) || !okStop || (stop != 1 && stop != 2)) return s;
  if (parity != QLatin1String("N") && parity != QLatin1String("E") && parity != QLatin1String("O")) return s;
  s.valid = true;
  s.baud = baud;
  s.parity = parity.at(0).toLatin1();
  s.dataBits = data;
  s.stopBits = stop;
  return s;
}

QString SerialSettingsText(const SerialSettings& s) {
  return QStringLiteral("%1,%2,%3,%4").arg(s.baud).arg(QLatin1Char(s.parity)).arg(s.dataBits).arg(s.stopBits);
}

SerialOpenCause SerialOpenCauseOfErrno(int error) {
  switch (error) {
    case ENOENT: case ENODEV: case ENXIO: case ENOTDIR: return SerialOpenCause::NotFound;
    case EACCES: case EPERM: case EROFS: return SerialOpenCause::PermissionDenied;
    case EBUSY: return SerialOpenCause::Busy;
    default: return SerialOpenCause::Other;
  }
}

QString SerialOpenFailureText(const QString& path, SerialOpenCause cause, const QString& detail) {
  const QString head = QStringLiteral("The serial port %1 could not be opened: ").arg(path);
  switch (cause) {
    case SerialOpenCause::NotFound:
      return head + QStringLiteral("it does not exist.\r\nCheck that the cable is plugged in and that the port "
                                   "number is the right one.");
    case SerialOpenCause::PermissionDenied:
      return head + QStringLiteral("permission denied.\r\nOn Linux, serial ports are open to the members of the "
                                   "\"dialout\" group: add your user to it (sudo usermod -aG dialout $USER), then "
                                   "log out and in again.");
    case SerialOpenCause::Busy:
      return head + QStringLiteral("it is busy.\r\nAnother program holds the port; close that program and try "
                                   "again.");
    case SerialOpenCause::Other: break;
  }
  // Only the Other cause gets here. A detail of "Input/output error" ends the text as "could not
  // be opened: Input/output error."
  QString why = detail.trimmed();
  if (why.isEmpty()) why = QStringLiteral("unknown error");
  if (!why.endsWith(QLatin1Char('.'))) why += QLatin1Char('.');
  return head + why;
}

namespace {

// The cause of a failed open of the device. The access check comes first:
// Qt reports a lock held by another program as a permission error too.
SerialOpenCause CauseOfFailedOpen(const QString& path, SerialDevice::Failure failure) {
  const QByteArray native = path.toLocal8Bit();
  if (::euidaccess(native.constData(), R_OK | W_OK) != 0) {
    // errno must be read before another call can overwrite it. A missing path or denied access is
    // settled here, so a Permission failure further down is taken as a lock and reported as Busy.
    const SerialOpenCause c = SerialOpenCauseOfErrno(errno);
    if (c != SerialOpenCause::Other) return c;
  }
  switch (failure) {
    case SerialDevice::Failure::NotFound: return SerialOpenCause::NotFound;
    case SerialDevice::Failure::Permission: return SerialOpenCause::Busy;
    default: return SerialOpenCause::Other;
  }
}

}  // namespace

SerialTransport::SerialTransport(QObject* parent, LinkModule* module)
    : SerialLinkPort(parent), module_(module ? *module : LinkModule::Program()) {
  settings_ = ParseSerialSettingsText(QStringLiteral("9600,N,8,1"));
}

SerialTransport::~SerialTransport() {
  // Outstanding holds would make Close() leave the device open.
  holds_ = 0;
  Close();
}

bool SerialTransport::DeviceOpen() const { return device_ && device_->IsOpen(); }

// Both are needed: a held device may be open while the port is closed, and the device may have
// closed while open_ is still set.
bool SerialTransport::IsOpen() const { return open_ && DeviceOpen(); }

bool SerialTransport::SetSettingsText(const QString& text) {
  const SerialSettings s = ParseSerialSettingsText(text);
  if (!s.valid) return false;
  // An open device keeps running with applied_ until the next Open() compares the two. Refused
  // text leaves the former settings in place.
  settings_ = s;
  return true;
}

bool SerialTransport::ApplySettings() {
  if (!device_->Apply(settings_)) return false;
  // Set only after success, so that Open() compares against what the device really runs with.
  applied_ = settings_;
  return true;
}

// The held device is what `path` names now, and we may still use it: a port
// unplugged, replaced or barred since opens afresh and fails as it would.
bool SerialTransport::StillTheDevice(const QString& path) const {
  if (device_->Lost()) return false;
  const QByteArray native = path.toLocal8Bit();
  struct stat now {}, held {};
  if (::stat(native.constData(), &now) != 0 || ::fstat(device_->Handle(), &held) != 0) return false;
  // Device and inode numbers identify the file node, and st_rdev the hardware device it stands
  // for. A node created anew under the same name therefore does not pass for the held one.
  if (now.st_dev != held.st_dev || now.st_ino != held.st_ino || now.st_rdev != held.st_rdev) return false;
  return ::euidaccess(native.constData(), R_OK | W_OK) == 0;
}

bool SerialTransport::Open() {
  error_.clear();
  const QString path = ComPortDirectory::PathForNumber(comNumber_);
  // Reuse needs an open device, the same path as when it was opened, and the file check. Changing
  // the port number alone touches no device; the new path is noticed here.
  if (DeviceOpen() && !path.isEmpty() && path == devicePath_ && StillTheDevice(path)) {
    const bool same = applied_.baud == settings_.baud && applied_.parity == settings_.parity &&
                      applied_.dataBits == settings_.dataBits && applied_.stopBits == settings_.stopBits;
    if (!same && !ApplySettings()) {
      error_ = SerialOpenFailureText(path, SerialOpenCause::Other, device_->ErrorString());
      CloseDevice();
      return false;
    }
    device_->ClearError();
    device_->Clear();  // stale bytes go, as with a fresh open
    open_ = true;
    return true;
  }
  // Closes even a held device, since it is no longer the right one. holds_ keeps its count, so the
  // device opened below is held in its place.
  CloseDevice();
  if (path.isEmpty()) {
    error_ = QStringLiteral("COM%1 does not exist.").arg(comNumber_);
    return false;
  }
  if (!device_) {
    // The callback is set once and the device object is kept for later opens, so it tests open_ at
    // each arrival of bytes.
    device_ = module_.NewSerialDevice([this] {
      // A closed port hears nothing, also while its device is held open.
      if (open_) Q_EMIT BytesArrived();
      else device_->ReadAll();
    });
    if (!device_) {
      error_ = module_.ErrorText();
      return false;
    }
  }
  if (!device_->Open(path)) {
    error_ = SerialOpenFailureText(path, CauseOfFailedOpen(path, device_->LastFailure()), device_->ErrorString());
    return false;
  }
  if (!ApplySettings()) {
    error_ = SerialOpenFailureText(path, SerialOpenCause::Other, device_->ErrorString());
    // A device that refused its settings must not stay open, or the next Open() could reuse it.
    device_->Close();
    return false;
  }
  device_->Clear();
  devicePath_ = path;
  open_ = true;
  return true;
}

void SerialTransport::Close() {
  open_ = false;
  if (!DeviceOpen()) return;
  device_->Clear();
  // After Hold(), Open() and Close(), the device stays open with its buffers cleared, and
  // Release() closes it.
  if (holds_ == 0) device_->Close();
}

void SerialTransport::CloseDevice() {
  open_ = false;
  if (DeviceOpen()) {
    device_->Clear();
    device_->Close();
  }
}

void SerialTransport::Release() {
  // A Release() without a matching Hold() is ignored, so the count never goes below zero.
  if (holds_ == 0) return;
  // If the port is still open for the link, the last Release() leaves the device alone and the
  // later Close() shuts it.
  if (--holds_ == 0 && !open_) CloseDevice();
}

bool SerialTransport::Write(const QByteArray& bytes) {
  if (!IsOpen()) return false;
  // A partly accepted write counts as a failure too, though some bytes may already be on their
  // way.
  if (device_->Write(bytes) != bytes.size()) {
    error_ = device_->ErrorString();
    return false;
  }
  return true;
}

QByteArray SerialTransport::ReadAll() { return IsOpen() ? device_->ReadAll() : QByteArray(); }

void SerialTransport::Discard() {
  if (!IsOpen()) return;
  device_->ReadAll();
  device_->Clear();
}

}  // namespace mirvane
