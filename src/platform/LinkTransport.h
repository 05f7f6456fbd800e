#pragma once
// Byte movers of the device link. The transaction engine decides everything;
// a transport only opens, writes, reads and says when bytes arrived.

#include <QByteArray>
#include <QObject>
#include <QString>

namespace mirvane {

class LinkTransport : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~LinkTransport() override = default;

  virtual bool Open() = 0;           // false when the port cannot be opened
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;   // a serial port open / a socket connected
  virtual bool Write(const QByteArray& bytes) = 0;
  virtual QByteArray ReadAll() = 0;  // every byte pending
  virtual void Discard() = 0;        // drops pending input and unsent output
  // Text of the last failure, for the boxes that show it.
  virtual QString ErrorText() const { return QString(); }

 Q_SIGNALS:
  void BytesArrived();
};

// The serial side adds the COM number and the settings text ("9600,N,8,1").
class SerialLinkPort : public LinkTransport {
  Q_OBJECT
 public:
  using LinkTransport::LinkTransport;
  virtual void SetPortNumber(int comNumber) = 0;
  virtual int PortNumber() const = 0;
  // False (settings unchanged) for a text that is not baud,parity,8,stop.
  virtual bool SetSettingsText(const QString& text) = 0;
  // What the port runs with now ("9600,N,8,1" until set otherwise).
  virtual QString SettingsText() const = 0;

  // While held (holds nest), Close keeps the device open and only drops its
  // buffers, and the next Open takes the same device again: an operation that
  // closes and opens the port between its steps pays for one open. The
  // device closes when the last hold ends with the port closed.
  virtual void Hold() {}
  virtual void Release() {}
  // Closes the port and its device, also while held: a test-open leaves the
  // port free for other programs.
  virtual void CloseDevice() { Close(); }
};

// Parsed form of a settings text; nullopt-like `valid` false when malformed.
struct SerialSettings {
  bool valid = false;
  int baud = 9600;
  char parity = 'N';  // N, E or O
  int dataBits = 8;
  int stopBits = 1;
};
SerialSettings ParseSerialSettingsText(const QString& text);
// The settings text of parsed settings ("9600,N,8,1").
QString SerialSettingsText(const SerialSettings& s);

}  // namespace mirvane
