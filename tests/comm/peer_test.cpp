// An independent Modbus implementation on the other end of the wire, so that
// the link and the emulator cannot share one misunderstanding: a libmodbus RTU
// slave answers our engine, and mbpoll and pymodbus (as masters) read the emulator.
#include "LinkFixture.h"

#include "comm/ModbusFrame.h"
#include "comm/TransactionEngine.h"
#include "support/emulator/Pty.h"

#include <QDir>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <modbus.h>

namespace mirvane::test {
namespace {

// Two pseudo-terminals joined like a null-modem cable.
struct NullModem {
  Pty a, b;
  // Bytes received on one pty are written to the other, so both programs open ordinary device
  // paths and talk as if cabled together. The lambdas capture this, so the object must not move
  // after Open.
  bool Open() {
    if (!a.Open() || !b.Open()) return false;
    QObject::connect(&a, &Pty::Received, &b, [this](const QByteArray& x) { b.Write(x); });
    QObject::connect(&b, &Pty::Received, &a, [this](const QByteArray& x) { a.Write(x); });
    return true;
  }
};

// A libmodbus RTU slave (address 1) served from our event loop.
class LibmodbusSlave {
 public:
  // Stops at the first failing step; the destructor frees whatever was made by then. Call it once,
  // as a second call would lose the first context and tables.
  bool Open(const QString& path) {
    ctx_ = modbus_new_rtu(path.toLocal8Bit().constData(), 9600, 'N', 8, 1);
    if (!ctx_ || modbus_set_slave(ctx_, 1) != 0 || modbus_connect(ctx_) != 0) return false;
    // 0 s plus 200000 µs, so at most 200 ms between two bytes of one request. modbus_receive
    // blocks this thread while the rest of a frame is missing, and this bounds the wait.
    modbus_set_byte_timeout(ctx_, 0, 200000);
    // Sizes in order: coils, discrete inputs, holding registers, input registers. A read past the
    // sixteen registers earns an exception reply.
    map_ = modbus_mapping_new(16, 40, 16, 16);
    if (!map_) return false;
    notifier_ = std::make_unique<QSocketNotifier>(modbus_get_socket(ctx_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
      uint8_t req[MODBUS_RTU_MAX_ADU_LENGTH];
      const int rc = modbus_receive(ctx_, req);
      // modbus_receive gives -1 for an error such as a bad CRC and 0 for a frame meant for another
      // address; neither is recorded or answered.
      if (rc > 0) {
        requests.emplace_back(reinterpret_cast<const char*>(req), rc);
        modbus_reply(ctx_, req, rc, map_);
      }
    });
    return true;
  }
  ~LibmodbusSlave() {
    // The notifier goes first, as it must not watch a descriptor that modbus_close has already
    // closed.
    notifier_.reset();
    if (map_) modbus_mapping_free(map_);
    if (ctx_) {
      modbus_close(ctx_);
      modbus_free(ctx_);
    }
  }
  modbus_mapping_t* map() { return map_; }
  std::vector<QByteArray> requests;

 private:
  modbus_t* ctx_ = nullptr;
  modbus_mapping_t* map_ = nullptr;
  std::unique_ptr<QSocketNotifier> notifier_;
};

class PeerLibmodbus : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    ASSERT_TRUE(modem.Open());
    ASSERT_TRUE(slave.Open(modem.a.SlavePath()));
    qputenv("MIRVANE_COM7", modem.b.SlavePath().toLocal8Bit());  // our side of the cable
  }
  NullModem modem;
  LibmodbusSlave slave;
};

TEST_F(PeerLibmodbus, OurFramesAreUnderstoodAndItsRepliesAccepted) {
  modbus_mapping_t* m = slave.map();
  // Inputs 0, 3 and 6 give 1 + 8 + 64 = 0x49; inputs 9, 12 and 15 give 2 + 16 + 128 = 0x92; inputs
  // 18 and 21 give 4 + 32 = 0x24. From input 24, a multiple of three, the bytes repeat.
  for (int i = 0; i < 40; ++i) m->tab_input_bits[i] = (i % 3 == 0) ? 1 : 0;
  for (int i = 0; i < 16; ++i) {
    m->tab_registers[i] = static_cast<uint16_t>(0x0100 * i + 7);
    m->tab_input_registers[i] = static_cast<uint16_t>(0xFF00 + i);
  }
  QByteArray reply;
  // 2: 40 inputs, every third on: bytes 0x49 0x92 0x24 0x49 0x92.
  ASSERT_TRUE(Exchange(Query({1, 2, 0, 0, 0, 40}), &reply));
  EXPECT_EQ(reply.mid(2, 6).toHex(' '), "05 49 92 24 49 92");
  // 3 and 4: registers high byte first.
  ASSERT_TRUE(Exchange(Query({1, 3, 0, 2, 0, 2}), &reply));
  EXPECT_EQ(reply.mid(2, 5).toHex(' '), "04 02 07 03 07");
  ASSERT_TRUE(Exchange(Query({1, 4, 0, 8, 0, 1}), &reply));
  EXPECT_EQ(reply.mid(2, 3).toHex(' '), "02 ff 08");
  // 15: sixteen coils from two bytes, least significant bit first.
  ASSERT_TRUE(Exchange(Query({1, 15, 0, 0, 0, 16, 2, 0x05, 0x80})));
  // 0x05 sets coils 0 and 2, and 0x80 sets coil 15. With the bit order reversed, coils 5, 7 and 8
  // would be on instead.
  EXPECT_EQ(m->tab_bits[0], 1);
  EXPECT_EQ(m->tab_bits[1], 0);
  EXPECT_EQ(m->tab_bits[2], 1);
  EXPECT_EQ(m->tab_bits[15], 1);
  EXPECT_EQ(m->tab_bits[14], 0);
  // 16: two registers.
  ASSERT_TRUE(Exchange(Query({1, 16, 0, 10, 0, 2, 4, 0x12, 0x34, 0xAB, 0xCD})));
  EXPECT_EQ(m->tab_registers[10], 0x1234);
  EXPECT_EQ(m->tab_registers[11], 0xABCD);
  // 17: the peer reports its id and run indicator.
  ASSERT_TRUE(Exchange(Query({1, 17}), &reply));
  // The reply holds address, function, byte count, id, run indicator and then text, so the size
  // check keeps index 4 in range. Only the prefix of the text is compared, because libmodbus puts
  // its version after it.
  ASSERT_GE(reply.size(), 7);
  EXPECT_EQ(static_cast<uint8_t>(reply[4]), 0xFF);
  EXPECT_TRUE(reply.mid(5).startsWith("LMB"));
  // Every frame reached the peer once, CRC and all.
  EXPECT_EQ(slave.requests.size(), 6u);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(PeerLibmodbus, ItsExceptionIsAnExceptionToUs) {
  EXPECT_FALSE(Exchange(Query({1, 3, 0, 100, 0, 4})));  // past its 16 registers
  EXPECT_EQ(state.LastTryCode, kLinkException);
  // One exchange, three frames: an exception reply is tried again, and the single message comes
  // after the last try.
  EXPECT_EQ(slave.requests.size(), 3u);
  EXPECT_EQ(prompts.texts(), QStringList{InvalidResponseText()});
}

// Runs a peer program to its end while our event loop serves the emulator.
struct PeerRun {
  int exitCode = -1;
  QString out;
};

// Waits in a nested event loop instead of waitForFinished, which would block the loop that serves
// the emulator and leave the peer without replies.
PeerRun RunPeer(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  QEventLoop loop;
  QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
  // A program that cannot be started reports errorOccurred and not finished, so both signals end
  // the wait.
  QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  p.start(program, args);
  guard.start(20000);
  loop.exec();
  PeerRun r;
  // Still running means the 20-second guard ended the loop. The process is killed and reaped
  // before p goes out of scope, and the result keeps -1 and no output.
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished(1000);
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromLocal8Bit(p.readAll());
  return r;
}

using PeerMasters = LinkFixture;

TEST_F(PeerMasters, MbpollReadsAndWritesTheEmulator) {
  const QString mbpoll = QStandardPaths::findExecutable(QStringLiteral("mbpoll"));
  ASSERT_FALSE(mbpoll.isEmpty()) << "mbpoll is installed by scripts/setup.sh";
  emu.device().serialParams = {5, 1, 1, 0};
  emu.device().discreteInputs[0] = 0x05;
  // Travels as 65536 - 100 = 65436, which is how mbpoll prints it below.
  emu.device().analogInputs[1] = -100;
  // -0 counts addresses from zero, as on the wire, and -1 polls once; without it mbpoll would go
  // on polling until the time limit.
  const QStringList common = {QStringLiteral("-m"), QStringLiteral("rtu"), QStringLiteral("-b"), QStringLiteral("9600"),
                              QStringLiteral("-P"), QStringLiteral("none"), QStringLiteral("-a"), QStringLiteral("1"),
                              QStringLiteral("-0"), QStringLiteral("-1")};
  const QString pty = emu.PtyPath();
  // mbpoll writes when values follow the device path and reads when none do, hence the separate
  // list at the end.
  auto run = [&](QStringList extra, QStringList values = {}) {
    return RunPeer(mbpoll, common + extra + QStringList{pty} + values);
  };
  PeerRun r = run({QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-r"), QStringLiteral("1000"),
                   QStringLiteral("-c"), QStringLiteral("4")});
  ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("[1000]: \t5"))) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("[1002]: \t1")));
  r = run({QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-r"), QStringLiteral("0"), QStringLiteral("-c"),
           QStringLiteral("3")});
  ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("[0]: \t1")) && r.out.contains(QStringLiteral("[1]: \t0")) &&
              r.out.contains(QStringLiteral("[2]: \t1")))
      << r.out.toStdString();
  r = run({QStringLiteral("-t"), QStringLiteral("3"), QStringLiteral("-r"), QStringLiteral("65")});
  ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("[65]: \t65436"))) << r.out.toStdString();
  r = run({QStringLiteral("-t"), QStringLiteral("0"), QStringLiteral("-r"), QStringLiteral("0")},
          {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1")});
  ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
  // Values 1, 0, 1, 1 fill bits 0, 2 and 3: 1 + 4 + 8 = 0x0D.
  EXPECT_EQ(emu.device().coils[0], 0x0D);
  r = run({QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-r"), QStringLiteral("384")},
          {QStringLiteral("17"), QStringLiteral("11"), QStringLiteral("2031")});
  ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
  EXPECT_EQ(emu.device().day, 17);
  EXPECT_EQ(emu.device().month, 11);
  EXPECT_EQ(emu.device().year, 2031);
  r = run({QStringLiteral("-u")});
  ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("Length: 48"))) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QString::fromLatin1(emu.device().firmwareText)));
  std::vector<int> functions;
  // Byte 1 of a frame is the function code. The exact list shows one request per run, and that the
  // writes used the multiple forms, 15 and 16.
  for (const auto& f : emu.Requests()) functions.push_back(static_cast<uint8_t>(f.bytes[1]));
  EXPECT_EQ(functions, (std::vector<int>{3, 2, 4, 15, 16, 17}));
}

TEST_F(PeerMasters, PymodbusReadsTheEmulatorOverTcp) {
  // Given a path list, findExecutable looks only there, so another python3 on the PATH is not
  // picked up.
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
  ASSERT_FALSE(python.isEmpty());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString script = dir.filePath(QStringLiteral("master.py"));
  QFile f(script);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The framer sends RTU frames, CRC included, through the TCP socket in place of the usual Modbus
  // TCP header. A failed assert or an uncaught exception in the script gives a non-zero exit code,
  // which the test checks first.
  f.write(R"(import sys
from pymodbus.client import ModbusTcpClient
from pymodbus.transaction import ModbusRtuFramer
from pymodbus.other_message import ReportSlaveIdRequest
c = ModbusTcpClient("127.0.0.1", port=int(sys.argv[1]), framer=ModbusRtuFramer, timeout=3)
assert c.connect()
print("regs", c.read_holding_registers(1000, 4, slave=1).registers)
print("ain", c.read_input_registers(64, 2, slave=1).registers)
print("din", [int(b) for b in c.read_discrete_inputs(0, 8, slave=1).bits[:8]])
print("coils", c.write_coils(0, [True, True, False, True], slave=1).count)
print("write", c.write_registers(390, [1, 4, 6], slave=1).count)
q = ReportSlaveIdRequest()
q.unit_id = q.slave_id = 1
print("id", c.execute(q).identifier[32:41].decode())
c.close()
)");
  f.close();
  emu.device().serialParams = {9, 2, 0, 1};
  emu.device().analogInputs[0] = 1234;
  emu.device().discreteInputs[0] = 0x81;
  const PeerRun r = RunPeer(python, {script, QString::number(emu.TcpPort())});
  ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("regs [9, 2, 0, 1]"))) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("ain [1234, 0]")));
  EXPECT_TRUE(r.out.contains(QStringLiteral("din [1, 0, 0, 0, 0, 0, 0, 1]")));
  EXPECT_TRUE(r.out.contains(QStringLiteral("coils 4")));
  EXPECT_TRUE(r.out.contains(QStringLiteral("write 3")));
  EXPECT_TRUE(r.out.contains(QStringLiteral("id ") + QString::fromLatin1(emu.device().firmwareText)))
      << r.out.toStdString();
  // Coils 0, 1 and 3 were written on: 1 + 2 + 8 = 0x0B. The three values written from register 390
  // land in dst in order, so 392 is dst[2].
  EXPECT_EQ(emu.device().coils[0], 0x0B);
  EXPECT_EQ(emu.device().dst[0], 1);
  EXPECT_EQ(emu.device().dst[2], 6);
  for (const auto& fr : emu.Requests()) EXPECT_EQ(fr.channel, EmulatorChannel::Tcp);
}

}  // namespace
}  // namespace mirvane::test
