/*
 * Turns command-line text into a configured, serving device emulator. AddStandaloneOptions
 * registers the options before parsing, ReadStandaloneOptions checks the parsed values, and
 * StartStandalone applies them to the emulator's device before it serves. Help text and parser
 * defaults both come from a default-constructed StandaloneOptions, so changing a default there
 * changes both. Failures return false or nullopt with the message in `error`.
 */
#include "support/emulator/StandaloneEmulator.h"

#include "model/ModelTable.h"
#include "support/FirmwarePackages.h"
#include "support/emulator/DeviceEmulator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace mirvane::test {
namespace {

const QString kPortOption = QStringLiteral("tcp-port");
const QString kIdOption = QStringLiteral("slave-id");
const QString kModelOption = QStringLiteral("model");
const QString kBootOption = QStringLiteral("boot-generation");
const QString kPackageOption = QStringLiteral("write-package");

// Models above 15 are devices the program does not know: it refuses them.
constexpr int kLastModel = 99;

// The slave address the port settings dialog takes besides 1..247 (its default).
constexpr int kDefaultAddress = 254;

// Accepts low..high plus the single value `also`. An empty `also` equals no int, so it then admits
// nothing extra. For the slave ID, 247 and 254 pass but 250 fails with "--slave-id must be a
// number from 1 to 247, or 254".
std::optional<int> Number(const QCommandLineParser& parser, const QString& name, int low, int high, QString* error,
                          std::optional<int> also = std::nullopt) {
  bool ok = false;
  const int v = parser.value(name).toInt(&ok);
  // Text that is no number yields 0, which is in range for the port and the model, so `ok` has to
  // be tested too.
  if (ok && ((v >= low && v <= high) || v == also)) return v;
  *error = QStringLiteral("--%1 must be a number from %2 to %3").arg(name).arg(low).arg(high);
  if (also) *error += QStringLiteral(", or %1").arg(*also);
  return std::nullopt;
}

}  // namespace

QString StandaloneDescription() {
  const StandaloneOptions d;
  QStringList models;
  for (int m = 0; m < static_cast<int>(ModelTable.size()); ++m)
    models << QStringLiteral("  %1  %2, series %3")
                  .arg(m, 2)
                  .arg(QLatin1String(ModelTable[static_cast<size_t>(m)].name))
                  .arg(m < 8 ? 1 : 2);
  // Each arg() fills the lowest-numbered marker left, so the calls must follow the order %1 to %5.
  // The model list goes in last, so no later call scans its text for markers.
  return QStringLiteral(
             "Serves one emulated device on a pseudo-terminal and on a TCP port of 127.0.0.1, for trying\n"
             "Mirvane without hardware. Point COM n at the printed pty with MIRVANE_COM<n>=<path>, or choose\n"
             "Ethernet with 127.0.0.1 and the printed port.\n\n"
             "The device answers as a device of its model does: the model in its identification and its\n"
             "compatibility bytes (series 1 for models 0..7, 2 for 8..15), an 8-byte configuration record on\n"
             "models 0..7 and an 11-byte one on 8..15, firmware %1 with clock registers and daylight saving,\n"
             "and the boot loader of the chosen generation; models 8..11 have two password levels and the\n"
             "reset-function password. Its serial parameter registers (1000..1003) also answer at slave\n"
             "address 1 whatever its own ID.\n\n"
             "The defaults (model %2, slave ID %3, boot loader generation %4) make a device on which every\n"
             "command can be tried: program transfer, run with the device, clock, daylight saving, passwords,\n"
             "the reset-function password, and a firmware update with the package --write-package writes.\n\n"
             "Models:\n%5")
      .arg(QLatin1String(EmulatedDevice::kCurrentFirmware))
      .arg(d.model)
      .arg(d.slaveId)
      .arg(d.bootGeneration)
      .arg(models.join(u'\n'));
}

void AddStandaloneOptions(QCommandLineParser& parser) {
  const StandaloneOptions d;
  parser.setApplicationDescription(StandaloneDescription());
  parser.addHelpOption();
  // The default is registered as text, so an option left out goes through the same check as a
  // typed one.
  parser.addOption({kPortOption, QStringLiteral("TCP port on 127.0.0.1 (0: any free port)."), QStringLiteral("port"),
                    QString::number(d.tcpPort)});
  parser.addOption(
      {kIdOption, QStringLiteral("Slave address, 1..247 or %1.").arg(kDefaultAddress), QStringLiteral("id"), QString::number(d.slaveId)});
  parser.addOption({kModelOption, QStringLiteral("Model code, 0..15 (16..%1: a model Mirvane does not know).").arg(kLastModel),
                    QStringLiteral("code"), QString::number(d.model)});
  parser.addOption({kBootOption, QStringLiteral("Boot loader generation, 1 or 2."), QStringLiteral("n"),
                    QString::number(d.bootGeneration)});
  // This option has no default: left out, its value is empty and StartStandalone writes no
  // package.
  parser.addOption({kPackageOption,
                    QStringLiteral("Also write a firmware package (.qovx) that this device accepts, to try the firmware "
                                   "update with."),
                    QStringLiteral("file")});
}

std::optional<StandaloneOptions> ReadStandaloneOptions(const QCommandLineParser& parser, QString* error) {
  StandaloneOptions o;
  // Each value is read only if the one before it passed, so `error` keeps the first failure and a
  // set `boot` proves that all four are set. With a bad port and a bad model, only the port is
  // reported.
  const auto port = Number(parser, kPortOption, 0, 65535, error);
  const auto id = port ? Number(parser, kIdOption, 1, 247, error, kDefaultAddress) : std::nullopt;
  const auto model = id ? Number(parser, kModelOption, 0, kLastModel, error) : std::nullopt;
  const auto boot = model ? Number(parser, kBootOption, 1, 2, error) : std::nullopt;
  if (!boot) return std::nullopt;
  o.tcpPort = static_cast<quint16>(*port);
  o.slaveId = *id;
  o.model = *model;
  o.bootGeneration = *boot;
  o.packagePath = parser.value(kPackageOption);
  return o;
}

// Uses parse(), which reports bad arguments to the caller, whereas process() would end the process
// on an error or on --help.
std::optional<StandaloneOptions> ParseStandaloneOptions(const QStringList& arguments, QString* error) {
  QCommandLineParser parser;
  AddStandaloneOptions(parser);
  if (!parser.parse(arguments)) {
    *error = parser.errorText();
    return std::nullopt;
  }
  return ReadStandaloneOptions(parser, error);
}

void ConfigureStandaloneDevice(EmulatedDevice& device, const StandaloneOptions& o) {
  // The assignment replaces the whole device, so the slave ID must be set after it. The ID is held
  // in two places, which are kept equal here.
  device = EmulatedDevice::OfModel(o.model, o.bootGeneration);
  device.slaveId = static_cast<uint8_t>(o.slaveId);
  device.serialParams[0] = static_cast<uint16_t>(o.slaveId);
}

bool StartStandalone(DeviceEmulator& emulator, const StandaloneOptions& o, QString* error) {
  EmulatedDevice& device = emulator.device();
  ConfigureStandaloneDevice(device, o);
  // The package is built from the device's own fields, so the device must be configured first.
  // Writing before Start means a failed write leaves the emulator unstarted; if Start fails
  // instead, the package file stays on disk.
  if (!o.packagePath.isEmpty() && !WriteFileBytes(o.packagePath, FittingFirmwarePackage(device))) {
    *error = QStringLiteral("cannot write %1").arg(o.packagePath);
    return false;
  }
  if (!emulator.Start(o.tcpPort)) {
    *error = QStringLiteral("cannot open the pty or listen on 127.0.0.1");
    return false;
  }
  return true;
}

QByteArray FittingFirmwarePackage(const EmulatedDevice& device) {
  FirmwareHeaderFields f;
  f.compat = {device.protocolLevel, device.compatModel, device.series, device.featureFlag};
  // One minor version above the device's "NN.NN.NNN", so the update asks no version question.
  const QString now = QString::fromLatin1(device.firmwareText);
  bool ok = false;
  const int minor = now.mid(3, 2).toInt(&ok);
  // "06.10.002" gives minor 10 and so "06.11.000"; a minor of 4 becomes "05", keeping the
  // two-digit field. A minor of 99 or one that is no number falls back to the fixed text.
  f.version = ok && minor < 99 ? (now.left(3) + QStringLiteral("%1.000").arg(minor + 1, 2, 10, QChar(u'0'))).toLatin1()
                               : QByteArray("99.99.999");
  // Any generation other than 2 gets the first-generation package; options that passed
  // ReadStandaloneOptions hold only 1 or 2.
  if (device.bootGeneration == 2) return MakeGen2Package(RandomGen2Records(), f);
  return MakeGen1Package(RandomBytes(kGen1ImageSize, 11), 240, f);
}

}  // namespace mirvane::test
