#pragma once
// The standalone emulator's options, defaults and start: one place for the
// program (mirvane-device-emulator) and for the tests that drive the
// application against a device set up exactly as the program sets it up.

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

namespace mirvane::test {

class DeviceEmulator;
struct EmulatedDevice;

struct StandaloneOptions {
  quint16 tcpPort = 0;    // 0: any free port
  int slaveId = 1;
  int model = 9;           // 12-24 V DC with display: two password levels, reset function, clock
  int bootGeneration = 2;
  QString packagePath;     // where to write a firmware package that fits the device ("" : none)
};

// What --help prints above the options.
QString StandaloneDescription();
// Adds the options (and --help) to `parser`.
void AddStandaloneOptions(QCommandLineParser& parser);
// The options of a parser that has parsed the arguments; nullopt with `error`
// set when a value is no number or out of range.
std::optional<StandaloneOptions> ReadStandaloneOptions(const QCommandLineParser& parser, QString* error);
// The same from a whole argument list (the first is the program name).
std::optional<StandaloneOptions> ParseStandaloneOptions(const QStringList& arguments, QString* error);

// The device the options describe (model, boot loader, slave ID).
void ConfigureStandaloneDevice(EmulatedDevice& device, const StandaloneOptions& options);
// Sets the device up as the options say, writes the firmware package when one
// is asked for, and starts serving. False with `error` set when any step fails.
bool StartStandalone(DeviceEmulator& emulator, const StandaloneOptions& options, QString* error);

// A firmware package of the device's generation that its application and its
// boot loader accept, with a version above the device's.
QByteArray FittingFirmwarePackage(const EmulatedDevice& device);

}  // namespace mirvane::test
