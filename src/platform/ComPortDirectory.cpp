/*
 * Translates between COM numbers and device paths, with environment overrides ahead of the fixed
 * ranges in both directions. The port list joins existing override devices with the link module's
 * serial ports, which get their numbers from the same reverse lookup.
 */
#include "platform/ComPortDirectory.h"

#include "platform/LinkModule.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace mirvane {
namespace {

QString OverrideFor(int n) {
  return qEnvironmentVariable(QStringLiteral("MIRVANE_COM%1").arg(n).toLatin1().constData());
}

// Resolves symbolic links so that two names of one device compare equal; a path that does not
// exist has no canonical form and stays as given.
QString Canonical(const QString& path) {
  const QString c = QFileInfo(path).canonicalFilePath();
  return c.isEmpty() ? path : c;
}

}  // namespace

QString ComPortDirectory::PathForNumber(int n) {
  if (n < 1 || n > kMaxComNumber) return QString();
  const QString over = OverrideFor(n);
  if (!over.isEmpty()) return over;
  if (n <= 32) return QStringLiteral("/dev/ttyS%1").arg(n - 1);
  if (n <= 64) return QStringLiteral("/dev/ttyUSB%1").arg(n - 33);
  if (n <= 96) return QStringLiteral("/dev/ttyACM%1").arg(n - 65);
  return QString();
}

int ComPortDirectory::NumberForPath(const QString& path) {
  if (path.isEmpty()) return -1;
  const QString target = Canonical(path);
  for (int n = 1; n <= kMaxComNumber; ++n) {
    // With MIRVANE_COM5=/dev/ttyUSB0 that path gives 5, not 33. When several overrides name one
    // device, the lowest number wins.
    const QString over = OverrideFor(n);
    if (!over.isEmpty() && (over == path || Canonical(over) == target)) return n;
  }
  static const QRegularExpression re(QStringLiteral("^/dev/tty(S|USB|ACM)(\\d{1,2})$"));
  const auto m = re.match(path);
  if (!m.hasMatch()) return -1;
  const int k = m.captured(2).toInt();
  // The pattern admits 0 to 99, but each kind has 32 numbers: ttyUSB32 would become 65, which
  // belongs to ttyACM0.
  if (k >= 32) return -1;
  const QString kind = m.captured(1);
  if (kind == QLatin1String("S")) return k + 1;
  if (kind == QLatin1String("USB")) return k + 33;
  return k + 65;
}

std::vector<std::pair<int, QString>> ComPortDirectory::AvailablePorts() {
  std::vector<std::pair<int, QString>> ports;
  // The first entry for a number stays, so overrides must be added before the system's ports. A
  // port without a number arrives as -1 and is dropped.
  auto add = [&](int n, const QString& path) {
    if (n < 1) return;
    for (const auto& p : ports)
      if (p.first == n) return;
    ports.emplace_back(n, path);
  };
  for (int n = 1; n <= kMaxComNumber; ++n) {
    const QString over = OverrideFor(n);
    if (!over.isEmpty() && QFileInfo::exists(over)) add(n, over);
  }
  for (const SystemSerialPort& port : LinkModule::Program().SerialPorts()) add(NumberForPath(port.path), port.path);
  std::sort(ports.begin(), ports.end());
  return ports;
}

}  // namespace mirvane
