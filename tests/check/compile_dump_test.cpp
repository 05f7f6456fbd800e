// The dump x.txt: its exact layout against a golden file, and what it shows
// after failed compiles.
#include "check/CompileDump.h"
#include "check/Compiler.h"
#include "support/ProgramBuilder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace mirvane::testing {
namespace {

constexpr int kL = kArmLeft, kU = kArmUp, kR = kArmRight, kD = kArmDown;

// Three rungs: a plain series rung, two column-1 contacts in parallel, and a
// rung of wires into a counter contact.
ProgramData ThreeRungs() {
  ProgramBuilder b;
  b.line(0).contact(I(1)).contact(I(2)).contact(I(3)).coil(Q(1));
  b.line(1).contact(I(4)).junction(kL | kR | kD).contact(M(1)).contactNC(T(1)).coil(M(2));
  b.line(2).contactNC(I(5)).junction(kL | kU);
  b.line(3).wire().wire().contact(C(1)).coil(T(1));
  return b.build();
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

TEST(CompileDump, ThreeRungProgramMatchesGoldenFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  CompiledNetwork net;
  ASSERT_TRUE(CompileProgram(ThreeRungs(), net, {0, dir.path()}).ok);
  const QByteArray written = ReadFile(dir.filePath(QStringLiteral("x.txt")));
  const QByteArray golden = ReadFile(QStringLiteral(MIRVANE_TEST_DATA_DIR "/compile_dump_three_rungs.txt"));
  ASSERT_FALSE(golden.isEmpty());
  EXPECT_EQ(written.toStdString(), golden.toStdString());

  // A failed compile rewrites the file, still showing the tables the passes
  // that did not run left behind.
  ASSERT_EQ(CompileProgram(ProgramData(), net, {0, dir.path()}).number, 50);
  EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("x.txt"))).toStdString(), golden.toStdString());

  // A failure in the AND1 pass shows the new OR1 tables, the AND1 tables that
  // pass emptied, and the later tables of the previous compile.
  ProgramBuilder b;
  b.line(0).contact(I(8));
  ASSERT_EQ(CompileProgram(b.build(), net, {0, dir.path()}).number, 52);
  const QByteArray mixed = ReadFile(dir.filePath(QStringLiteral("x.txt")));
  EXPECT_TRUE(mixed.startsWith("OR1 No:  0    no of inputs:  1            Ouput line no:  0            7 \r\n"
                               "\r\n\r\n\r\n\r\n\r\n\r\nOR2 No:  0 "))
      << mixed.left(120).toStdString();
  EXPECT_TRUE(mixed.contains("OR3 No:  2 ")) << "later tables as the previous compile left them";
}

TEST(CompileDump, ShowsAtMost64GroupsPerOrLevelButEveryTerm) {
  ProgramBuilder b;
  for (int line = 0; line < 70; ++line) b.line(line).contact(I(1)).contact(I(2)).contact(I(3)).coil(M(line % 64 + 1));
  CompiledNetwork net;
  ASSERT_TRUE(CompileProgram(b.build(), net).ok);
  ASSERT_EQ(net.Or1Count, 70);
  const QList<QByteArray> lines = FormatNetworkDump(net).split('\n');
  auto count = [&](const char* prefix) {
    int n = 0;
    for (const auto& l : lines) n += l.startsWith(prefix) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(count("OR1 No: "), 64);
  EXPECT_EQ(count("AND1 No: "), 70);
  EXPECT_EQ(count("OR2 No: "), 64);
  EXPECT_EQ(count("AND2 No: "), 70);
  EXPECT_EQ(count("OR3 No: "), 64);
  EXPECT_TRUE(FormatNetworkDump(net).contains("OR3 No:  63 "));
  for (const auto& l : lines) EXPECT_TRUE(l.isEmpty() || l.endsWith('\r'));
}

TEST(CompileDump, NumbersAndZones) {
  CompiledNetwork net;
  net.And1Count = 1;
  net.And1Line[0] = 123;
  net.And1Terms[0] = -7;     // a negative value gets the minus sign in place of the space
  net.And1Terms[1] = 12345;  // "Dev ID : " plus " 12345 " runs past no zone: nothing follows it
  const QByteArray dump = FormatNetworkDump(net);
  EXPECT_TRUE(dump.contains("AND1 No:  0   Line No:  123 OR1  no: -7   Dev ID :  12345 \r\n")) << dump.toStdString();
}

TEST(CompileDump, UnwritableFolderLeavesTheCompileResultAlone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString blocker = dir.filePath(QStringLiteral("file"));
  QFile f(blocker);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  CompiledNetwork net;
  EXPECT_TRUE(CompileProgram(ThreeRungs(), net, {0, blocker}).ok);
  EXPECT_FALSE(WriteNetworkDump(net, blocker));
}

}  // namespace
}  // namespace mirvane::testing
