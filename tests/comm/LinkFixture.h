#pragma once
// A link to the emulated device over a pty (COM 7) and TCP on 127.0.0.1,
// with a short timing profile and scripted prompts.

#include "comm/Modbus.h"
#include "comm/PortReady.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"
#include "platform/TimingProfile.h"
#include "support/FakeUsbBridgeEnumerator.h"
#include "support/ScriptedPrompts.h"
#include "support/emulator/DeviceEmulator.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <initializer_list>

namespace mirvane::test {

// A port that was just free on 127.0.0.1 and is closed again: nothing answers there.
inline quint16 ClosedLocalPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

inline TimingProfile ShortTiming() {
  TimingProfile t;
  t.ReplyTimeoutMs = 500;
  t.ScanReplyTimeoutMs = 60;
  t.FrameGapMs = 40;  // still short, yet wide enough for a loaded test machine
  t.CompatFrameGapMs = 25;
  t.RetryPauseMs = 5;
  t.StopPauseMs = 10;
  return t;
}

// A frame of these bytes plus two bytes for the CRC.
inline QByteArray Query(std::initializer_list<int> bytes) {
  QByteArray q;
  for (int b : bytes) q.append(static_cast<char>(b));
  q.append(2, '\0');
  return q;
}

inline void RunEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

class LinkFixture : public ::testing::Test {
 protected:
  static constexpr int kCom = 7;

  void SetUp() override {
    SetTiming(&timing);
    ASSERT_TRUE(emu.Start());
    qputenv("MIRVANE_COM7", emu.PtyPath().toLocal8Bit());
    settings.CommPort = kCom;
    UseBaud("9600");
    link.ConnectSocket = [this] { return ConnectEthernet(link, tcp); };
  }

  void TearDown() override {
    serial.Close();
    tcp.Close();
    qunsetenv("MIRVANE_COM7");
    SetTiming(nullptr);
  }

  void UseBaud(const char* baud) {
    settings.BaudText = QString::fromLatin1(baud);
    settings.ParityText = QStringLiteral("NONE");
    settings.StopBitText = QStringLiteral("1");
    ASSERT_TRUE(ApplyCommSettings(link));
  }

  // Switches the link to TCP on the emulator's port and connects.
  void UseTcp() {
    state.EthernetLink = true;
    settings.CommPort = kCommPortTcp;
    settings.IpAddress = QStringLiteral("127.0.0.1");
    settings.EthernetPort = emu.TcpPort();
    ASSERT_TRUE(ConnectEthernet(link, tcp));
  }

  // Runs one transaction with the port opened and closed around it on the serial link.
  bool Exchange(QByteArray query, QByteArray* reply = nullptr, bool segmented = false) {
    if (!state.EthernetLink && !OpenCommPort(link)) return false;
    QByteArray r;
    const bool ok = ExecuteTransaction(link, query, r, Timing().FrameGapMs, segmented);
    if (!state.EthernetLink) CloseCommPort(link);
    if (reply) *reply = r;
    lastQuery = query;
    return ok;
  }

  int RequestsWithFunction(int fn) const {
    int n = 0;
    for (const auto& f : emu.Requests())
      if (f.bytes.size() > 1 && static_cast<uint8_t>(f.bytes[1]) == fn) ++n;
    return n;
  }

  TimingProfile timing = ShortTiming();
  DeviceEmulator emu;
  Settings settings;
  LinkState state;
  bool stop = false;
  SerialTransport serial;
  TcpTransport tcp;
  FakeUsbBridgeEnumerator usb;
  ScopedScriptedPrompts prompts;
  DeviceLink link{state, settings, stop, serial, tcp, usb, {}, {}, {}};
  QByteArray lastQuery;
};

}  // namespace mirvane::test
