// mirvane-device-emulator: serves one emulated device on a pseudo-terminal and
// on a TCP port of 127.0.0.1, for driving the program by hand.
//   mirvane-device-emulator [--tcp-port N] [--slave-id N] [--model N]
//                           [--boot-generation 1|2] [--write-package FILE]
// Point COM n at the printed pty with MIRVANE_COM<n>=<path>; --help says more.
#include "support/emulator/DeviceEmulator.h"
#include "support/emulator/StandaloneEmulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  mirvane::test::AddStandaloneOptions(parser);
  parser.process(app);
  QString error;
  const auto options = mirvane::test::ReadStandaloneOptions(parser, &error);
  if (!options) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 2;
  }

  mirvane::test::DeviceEmulator emulator;
  // It serves for hours: each request is printed, none is kept.
  emulator.KeepLog(false);
  if (!mirvane::test::StartStandalone(emulator, *options, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  std::printf("pty: %s\ntcp: 127.0.0.1:%u\n", qPrintable(emulator.PtyPath()), emulator.TcpPort());
  if (!options->packagePath.isEmpty()) std::printf("firmware package: %s\n", qPrintable(options->packagePath));
  std::fflush(stdout);
  QObject::connect(&emulator, &mirvane::test::DeviceEmulator::RequestReceived, &app, [&emulator] {
    const auto& f = emulator.LastRequest();
    std::printf("%s %s\n", f.channel == mirvane::test::EmulatorChannel::Pty ? "pty" : "tcp",
                f.bytes.toHex(' ').constData());
    std::fflush(stdout);
  });
  return app.exec();
}
