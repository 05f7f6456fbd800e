#pragma once
// A pseudo-terminal for tests: we keep the master side; the slave path is what
// the program (or a peer) opens as its serial port. Our own slave descriptor
// stays open in raw mode, so the master never sees a hang-up between the
// program's close and re-open of the port.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;
struct termios;

namespace mirvane::test {

class Pty : public QObject {
  Q_OBJECT
 public:
  explicit Pty(QObject* parent = nullptr);
  ~Pty() override;

  bool Open();
  QString SlavePath() const { return slavePath_; }
  bool Write(const QByteArray& bytes);
  // The line settings the program's side of the terminal runs with.
  bool LineSettings(termios* out) const;

 Q_SIGNALS:
  void Received(const QByteArray& bytes);

 private:
  void OnReadable();
  int master_ = -1;
  int slave_ = -1;
  QString slavePath_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace mirvane::test
