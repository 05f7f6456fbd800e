#include "platform/SerialTransport.h"

#include "platform/ComPortDirectory.h"

#include <QStringList>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvane {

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
  QString why = detail.trimmed();
  if (why.isEmpty()) why = QStringLiteral("unknown error");
  if (!why.endsWith(QLatin1Char('.'))) why += QLatin1Char('.');
  return head + why;
}

namespace {

// The cause of a failed QSerialPort::open. The access check comes first:
// Qt reports a lock held by another program as a permission error too.
SerialOpenCause CauseOfFailedOpen(const QString& path, QSerialPort::SerialPortError error) {
  const QByteArray native = path.toLocal8Bit();
  if (::euidaccess(native.constData(), R_OK | W_OK) != 0) {
    const SerialOpenCause c = SerialOpenCauseOfErrno(errno);
    if (c != SerialOpenCause::Other) return c;
  }
  switch (error) {
    case QSerialPort::DeviceNotFoundError: return SerialOpenCause::NotFound;
    case QSerialPort::PermissionError: return SerialOpenCause::Busy;
    default: return SerialOpenCause::Other;
  }
}

}  // namespace

SerialTransport::SerialTransport(QObject* parent) : SerialLinkPort(parent) {
  settings_ = ParseSerialSettingsText(QStringLiteral("9600,N,8,1"));
  connect(&port_, &QSerialPort::readyRead, this, [this] {
    // A closed port hears nothing, also while its device is held open.
    if (open_) Q_EMIT BytesArrived();
    else port_.readAll();
  });
}

SerialTransport::~SerialTransport() {
  holds_ = 0;
  Close();
}

bool SerialTransport::SetSettingsText(const QString& text) {
  const SerialSettings s = ParseSerialSettingsText(text);
  if (!s.valid) return false;
  settings_ = s;
  return true;
}

bool SerialTransport::ApplySettings() {
  const bool set =
      port_.setBaudRate(settings_.baud) &&
      port_.setDataBits(settings_.dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8) &&
      port_.setParity(settings_.parity == 'E'   ? QSerialPort::EvenParity
                      : settings_.parity == 'O' ? QSerialPort::OddParity
                                                : QSerialPort::NoParity) &&
      port_.setStopBits(settings_.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
      port_.setFlowControl(QSerialPort::NoFlowControl);
  if (set) applied_ = settings_;
  return set;
}

// The held device is what `path` names now, and we may still use it: a port
// unplugged, replaced or barred since opens afresh and fails as it would.
bool SerialTransport::StillTheDevice(const QString& path) const {
  if (port_.error() == QSerialPort::ResourceError) return false;
  const QByteArray native = path.toLocal8Bit();
  struct stat now {}, held {};
  if (::stat(native.constData(), &now) != 0 || ::fstat(static_cast<int>(port_.handle()), &held) != 0) return false;
  if (now.st_dev != held.st_dev || now.st_ino != held.st_ino || now.st_rdev != held.st_rdev) return false;
  return ::euidaccess(native.constData(), R_OK | W_OK) == 0;
}

bool SerialTransport::Open() {
  error_.clear();
  const QString path = ComPortDirectory::PathForNumber(comNumber_);
  if (port_.isOpen() && !path.isEmpty() && path == devicePath_ && StillTheDevice(path)) {
    const bool same = applied_.baud == settings_.baud && applied_.parity == settings_.parity &&
                      applied_.dataBits == settings_.dataBits && applied_.stopBits == settings_.stopBits;
    if (!same && !ApplySettings()) {
      error_ = SerialOpenFailureText(path, SerialOpenCause::Other, port_.errorString());
      CloseDevice();
      return false;
    }
    port_.clearError();
    port_.clear();  // stale bytes go, as with a fresh open
    open_ = true;
    return true;
  }
  CloseDevice();
  if (path.isEmpty()) {
    error_ = QStringLiteral("COM%1 does not exist.").arg(comNumber_);
    return false;
  }
  port_.setPortName(path);
  if (!port_.open(QIODevice::ReadWrite)) {
    error_ = SerialOpenFailureText(path, CauseOfFailedOpen(path, port_.error()), port_.errorString());
    return false;
  }
  if (!ApplySettings()) {
    error_ = SerialOpenFailureText(path, SerialOpenCause::Other, port_.errorString());
    port_.close();
    return false;
  }
  port_.clear();
  devicePath_ = path;
  open_ = true;
  return true;
}

void SerialTransport::Close() {
  open_ = false;
  if (!port_.isOpen()) return;
  port_.clear();
  if (holds_ == 0) port_.close();
}

void SerialTransport::CloseDevice() {
  open_ = false;
  if (port_.isOpen()) {
    port_.clear();
    port_.close();
  }
}

void SerialTransport::Release() {
  if (holds_ == 0) return;
  if (--holds_ == 0 && !open_) CloseDevice();
}

bool SerialTransport::Write(const QByteArray& bytes) {
  if (!IsOpen()) return false;
  if (port_.write(bytes) != bytes.size()) {
    error_ = port_.errorString();
    return false;
  }
  return true;
}

QByteArray SerialTransport::ReadAll() { return IsOpen() ? port_.readAll() : QByteArray(); }

void SerialTransport::Discard() {
  if (!IsOpen()) return;
  port_.readAll();
  port_.clear();
}

}  // namespace mirvane
