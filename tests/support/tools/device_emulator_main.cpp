// mirvane-device-emulator: serves one emulated device on a pseudo-terminal and
// on a TCP port of 127.0.0.1, for driving the program by hand.
//   mirvane-device-emulator [--tcp-port N] [--slave-id N] [--model N]
// Point COM n at the printed pty with MIRVANE_COM<n>=<path>.
#include "support/emulator/DeviceEmulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Emulated device on a pty and on 127.0.0.1"));
  parser.addHelpOption();
  const QCommandLineOption portOpt(QStringLiteral("tcp-port"), QStringLiteral("TCP port (0: any free)."),
                                   QStringLiteral("port"), QStringLiteral("0"));
  const QCommandLineOption idOpt(QStringLiteral("slave-id"), QStringLiteral("Slave address."), QStringLiteral("id"),
                                 QStringLiteral("1"));
  const QCommandLineOption modelOpt(QStringLiteral("model"), QStringLiteral("Model code 0..15."),
                                    QStringLiteral("code"), QStringLiteral("9"));
  parser.addOption(portOpt);
  parser.addOption(idOpt);
  parser.addOption(modelOpt);
  parser.process(app);

  mirvane::test::DeviceEmulator emulator;
  const int id = parser.value(idOpt).toInt();
  const int model = parser.value(modelOpt).toInt();
  if (id < 1 || id > 247 || model < 0 || model > 99) {
    std::fprintf(stderr, "slave id must be 1..247 and model 0..99\n");
    return 2;
  }
  emulator.device().slaveId = static_cast<uint8_t>(id);
  emulator.device().serialParams[0] = static_cast<uint16_t>(id);
  emulator.device().SetModel(model);
  if (!emulator.Start(static_cast<quint16>(parser.value(portOpt).toUInt()))) {
    std::fprintf(stderr, "cannot open the pty or listen on 127.0.0.1\n");
    return 1;
  }
  std::printf("pty: %s\ntcp: 127.0.0.1:%u\n", qPrintable(emulator.PtyPath()), emulator.TcpPort());
  std::fflush(stdout);
  QObject::connect(&emulator, &mirvane::test::DeviceEmulator::RequestReceived, &app, [&emulator] {
    const auto& f = emulator.Requests().back();
    std::printf("%s %s\n", f.channel == mirvane::test::EmulatorChannel::Pty ? "pty" : "tcp",
                f.bytes.toHex(' ').constData());
    std::fflush(stdout);
  });
  return app.exec();
}
