/*
 * Pins down how program files are written, parsed and refused, byte by byte where the format is
 * fixed. Most tests build a program in memory, turn it into bytes or a file with ProgramFileBytes
 * or WriteProgramFile, read it back with ParseProgramFile or ReadProgramFile, and compare the
 * tables; files of older generations come from stored fixtures instead. Message boxes are
 * collected by a ScopedScriptedPrompts object, which has to be alive before the call whose prompts
 * are checked. Indexes into FileLines count from 0, while line numbers in error messages count
 * from 1.
 */
#include "model/Language.h"
#include "model/ProgramFile.h"
#include "model/ProgramOps.h"
#include "support/FifoWatchdog.h"
#include "support/ProgramBuilder.h"
#include "support/ReadOnlyFolder.h"
#include "support/ScopedCodePage.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;
using mirvane::test::ScopedScriptedPrompts;

// The folder macro is joined to "/model/" while compiling, so it has to expand to a string
// literal.
QString Fixture(const char* name) { return QStringLiteral(MIRVANE_TEST_DATA_DIR "/model/") + name; }

// A file that cannot be opened and an empty file both give an empty array, so comparing the result
// with non-empty bytes also proves that the file is there.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a symbolic link holds, as ln -s wrote it.
QString LinkText(const QString& link) {
  // readlink adds no terminating zero, so the byte count it returns is what bounds the text. A
  // target longer than the buffer would be cut off at 4096 bytes.
  char buf[4096];
  const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buf, sizeof buf);
  return n < 0 ? QString() : QFile::decodeName(QByteArray(buf, n));
}

// Splits at LF alone, so each line keeps its CR and the tests can check it. The empty piece after
// the final LF is dropped: "a\r\nb\r\n" gives "a\r" and "b\r", two lines and not three. Empty
// input gives an empty list.
QList<QByteArray> FileLines(const QByteArray& bytes) {
  QList<QByteArray> lines = bytes.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Everything a file carries, compared table by table so a failure names the table.
void ExpectSameTables(const ProgramData& a, const ProgramData& b) {
  // EXPECT rather than ASSERT lets the comparison run on after a mismatch, so one run reports each
  // table that differs. ProgramTitle and ProgramPath are left out because an ordinary read does
  // not restore them.
  EXPECT_EQ(a.LadderGrid, b.LadderGrid);
  EXPECT_EQ(a.TimerTable, b.TimerTable);
  EXPECT_EQ(a.CounterTable, b.CounterTable);
  EXPECT_EQ(a.TimeSwitchTable, b.TimeSwitchTable);
  EXPECT_EQ(a.AnalogTable, b.AnalogTable);
  EXPECT_EQ(a.CompareTable, b.CompareTable);
  EXPECT_EQ(a.HourMeterTable, b.HourMeterTable);
  EXPECT_EQ(a.ScalingTable, b.ScalingTable);
  EXPECT_EQ(a.SoftTextTable, b.SoftTextTable);
  EXPECT_EQ(a.ElementComments, b.ElementComments);
  EXPECT_EQ(a.LineComments, b.LineComments);
  EXPECT_EQ(a.TitleBlock, b.TitleBlock);
  EXPECT_EQ(a.DeviceModelIndex, b.DeviceModelIndex);
  EXPECT_EQ(a.ExtModuleSelected, b.ExtModuleSelected);
}

// A program with every table filled with values that differ per block.
ProgramData FullProgram() {
  ProgramBuilder b;
  b.line(0).contact(I(1)).contactNC(M(64)).contact(TS(16)).coil(Q(1));
  b.line(249).contact(P(3)).coil(T(2), CoilReset);
  ProgramData p = b.build();
  // Overwrites empty cells only, so the builder's elements survive. The values run from 128 to
  // 134: cell 8 gets 128 + 1 = 129. A cell shifted by one place therefore shows up in the
  // comparison.
  for (int i = 0; i < kLadderCells; ++i) {
    if (p.LadderGrid[i] == kCellEmpty) p.LadderGrid[i] = static_cast<int16_t>(128 + (i % 7));
  }
  p.LadderGrid[17] = -3;  // a damaged cell still round-trips
  // Each byte depends on its row, its column and the table's salt, so swapped rows, columns or
  // tables are noticed. Row 2, column 3 with salt 1 gives 62 + 21 + 1 = 84; the remainder keeps
  // larger sums within a byte.
  auto fill = [](auto& table, int salt) {
    for (size_t r = 0; r < table.size(); ++r)
      for (size_t c = 0; c < table[r].size(); ++c) table[r][c] = static_cast<uint8_t>((r * 31 + c * 7 + salt) % 256);
  };
  fill(p.TimerTable, 1);
  fill(p.CounterTable, 2);
  fill(p.TimeSwitchTable, 3);
  fill(p.AnalogTable, 4);
  fill(p.CompareTable, 5);
  fill(p.HourMeterTable, 6);
  fill(p.ScalingTable, 7);
  fill(p.SoftTextTable, 8);
  // The text holds a comma, accented letters and a euro sign, so it checks both that a comma does
  // not split a record and that the letters survive the code page. Numbers in the text start at 1,
  // indexes at 0.
  for (const auto& info : kElementKinds)
    for (int i = 0; i < info.count; ++i) p.Comment(info.kind, i) = QStringLiteral("%1%2, açúcar €").arg(info.letter).arg(i + 1);
  for (int i = 0; i < kLadderLines; ++i) p.LineComments[i] = QStringLiteral("Line %1").arg(i);
  // A break inside a line comment must not end its record in the file; this entry takes that path
  // in each test that uses the full program.
  p.LineComments[7] = QStringLiteral("two\r\nlines");
  for (int i = 0; i < kTitleBlockEntries; ++i) p.TitleBlock[i] = QStringLiteral("T%1").arg(i);
  // The index has to be one the reader supports, or each round trip would end in a refusal, as it
  // does for model 16 further down.
  p.DeviceModelIndex = 13;
  p.ExtModuleSelected = {1, 0, 1};
  p.ProgramTitle = "Full.kw6";
  p.ProgramPath = "/plant/Full.kw6";
  return p;
}

TEST(ProgramFile, NewProgramMatchesTheHandMadeGoldenFile) {
  ProgramData p;
  // The version text is passed explicitly, so the comparison with the stored file does not depend
  // on the default used by the calls that leave it out.
  const QByteArray bytes = ProgramFileBytes(p, "1.0.0");
  EXPECT_EQ(bytes, ReadAll(Fixture("new_program.kw6")));
  const auto lines = FileLines(bytes);
  // The current format has 829 lines for any content. ASSERT stops here on a mismatch, before the
  // fixed indexes below could run past the end of the list.
  ASSERT_EQ(lines.size(), 829);
  EXPECT_EQ(lines[1], " 0  0  0  0 \r");
  // Indexes 4 to 253 are the 250 ladder lines. An empty cell is written as " 128 ", five
  // characters, so twelve cells make 60. ASSERT ends the loop at the first wrong line instead of
  // reporting up to 250 of them.
  for (int i = 4; i < 254; ++i) ASSERT_EQ(lines[i].size(), 61) << "line " << i + 1;  // 60 + CR
}

// Every width a number can have, both signs: a blank holds a positive sign.
TEST(ProgramFile, NumbersAreWrittenWithTheirSignPlace) {
  ProgramData p;
  // Eleven values leave one cell of the twelve on the first ladder line empty, which is the 128
  // that ends the expected text. Each number is a sign place, its digits and one blank: 7 becomes
  // " 7 " and -3 becomes "-3 ". The last two values are the limits of int16_t.
  const int16_t values[] = {0, 7, 10, 99, 100, 255, -3, -10, -100, 32767, -32768};
  for (size_t i = 0; i < std::size(values); ++i) p.LadderGrid[i] = values[i];
  const auto lines = FileLines(ProgramFileBytes(p, "1.0.0"));
  ASSERT_GT(lines.size(), 4);
  const QByteArray expected(" 0  7  10  99  100  255 -3 -10 -100  32767 -32768  128 ");  // then the empty cells
  EXPECT_EQ(lines[4].left(expected.size()), expected);
}

TEST(ProgramFile, FullProgramRoundTripsThroughAFile) {
  ScopedScriptedPrompts prompts;
  QTemporaryDir dir;
  // Kept const as the reference for the whole test; the read goes into a separate object so that
  // leftovers in the source cannot hide a table the reader skipped.
  const ProgramData original = FullProgram();
  const QString path = dir.filePath("Full.kw6");
  ASSERT_TRUE(WriteProgramFile(original, path));
  ProgramData back;
  ASSERT_TRUE(ReadProgramFile(back, path));
  ExpectSameTables(original, back);
  EXPECT_EQ(back.ProgramTitle, "Untitled.kw6") << "title and path come only from def.txt";
  EXPECT_TRUE(prompts.shown().empty());
  // Writing what was read gives the same bytes.
  back.ProgramTitle = original.ProgramTitle;
  // Title and path are part of the written bytes, so both must be put back first; with the
  // "Untitled.kw6" that the read left, the two files would differ.
  back.ProgramPath = original.ProgramPath;
  EXPECT_EQ(ProgramFileBytes(back), ReadAll(path));
}

TEST(ProgramFile, LineBreaksStayInsideTheirRecord) {
  ProgramData p;
  // Two rules meet here. A line comment stores a break as the single byte 0xFF, whether it was CR
  // LF or a lone LF. Element comments and title block entries cannot hold breaks, so each break
  // character turns into a blank: "\r\n" gives two blanks, "\n" gives one.
  p.LineComments[0] = QStringLiteral("two\r\nlines");
  p.LineComments[1] = QStringLiteral("lone\nfeed");
  p.Comment(ElementKind::I, 0) = QStringLiteral("broken\r\ncomment");
  p.TitleBlock[0] = QStringLiteral("Plant\nNorth");
  const QByteArray bytes = ProgramFileBytes(p);
  const auto lines = FileLines(bytes);
  // Still 829 lines: none of the breaks above added a record, which would have moved everything
  // behind it.
  ASSERT_EQ(lines.size(), 829);
  // The 250 line comments start at index 570 and the title block follows at 570 + 250 = 820. Its
  // nine entries end the file at 829.
  EXPECT_EQ(lines[570], QByteArray("two\xFFlines\r"));
  EXPECT_EQ(lines[358], QByteArray("broken  comment\r"));
  EXPECT_EQ(lines[820], QByteArray("Plant North\r"));
  ProgramData back;
  ASSERT_EQ(ParseProgramFile(back, bytes, false), ProgramReadStatus::Ok);
  EXPECT_EQ(back.LineComments[0], QStringLiteral("two\r\nlines"));
  // The lone LF comes back as CR LF, because 0xFF does not record which kind of break it replaced.
  // A second round trip would then change nothing more.
  EXPECT_EQ(back.LineComments[1], QStringLiteral("lone\r\nfeed"));
}

TEST(ProgramFile, TextsAreInTheCodePageOfTheLanguage) {
  ProgramData p;
  p.Comment(ElementKind::T, 0) = QStringLiteral("Zwłoka załączenia pompy");
  p.Comment(ElementKind::I, 0) = QStringLiteral("Przycisk żółty");
  p.Comment(ElementKind::TimeSwitch, 0) = QStringLiteral("Oświetlenie hali");
  p.LineComments[0] = QStringLiteral("Źródło\r\nŚluza");
  p.TitleBlock[1] = QStringLiteral("Łukasz Ćwik");
  struct Case {
    CodePage cp;
    // Expected bytes of one record each, without the CR. Some literals are split in two because a
    // hex escape takes in every hex digit that follows: "\xB9" directly before "czenia" would
    // swallow the c. The 0xFF in line1 is the break mark and is the same in both code pages.
    QByteArray t1, i1, rtc1, line1, author;
  } cases[] = {
      {CodePage::Windows1250, "Zw\xB3oka za\xB3\xB9" "czenia pompy", "Przycisk \xBF\xF3\xB3ty", "O\x9Cwietlenie hali",
       "\x8F" "r\xF3" "d\xB3o\xFF\x8Cluza", "\xA3ukasz \xC6wik"},
      // The same texts in Windows-1252 lose every letter but "ó".
      {CodePage::Windows1252, "Zw?oka za??czenia pompy", "Przycisk ?\xF3?ty", "O?wietlenie hali", "?r\xF3" "d?o\xFF?luza",
       "?ukasz ?wik"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cp == CodePage::Windows1250 ? "1250" : "1252");
    // The conversion uses the current code page both when writing and when parsing, so this object
    // has to outlive both calls. It ends with the loop pass, before the next case sets its own.
    test::ScopedCodePage scope(c.cp);
    const QByteArray bytes = ProgramFileBytes(p);
    const auto lines = FileLines(bytes);
    ASSERT_EQ(lines.size(), 829);
    EXPECT_EQ(lines[470], c.t1 + '\r');
    EXPECT_EQ(lines[358], c.i1 + '\r');
    EXPECT_EQ(lines[534], c.rtc1 + '\r');
    EXPECT_EQ(lines[570], c.line1 + '\r');
    EXPECT_EQ(lines[821], c.author + '\r');
    ProgramData back;
    // Parsing succeeds in both code pages: a letter replaced by "?" is still a valid text.
    ASSERT_EQ(ParseProgramFile(back, bytes, false), ProgramReadStatus::Ok);
    // Only Windows-1250 holds all these letters, so only there can the texts equal the originals.
    // In Windows-1252 the "?" has already taken the place of the lost letters.
    if (c.cp == CodePage::Windows1250) {
      EXPECT_EQ(back.ElementComments, p.ElementComments);
      EXPECT_EQ(back.LineComments, p.LineComments);
      EXPECT_EQ(back.TitleBlock, p.TitleBlock);
    }
  }
}

// Values that a read must leave alone when the file's generation lacks them.
void Sentinels(ProgramData& p) {
  // The values are picked to differ from what the fixtures should deliver, so a check can tell a
  // byte that was read from one left alone. Changing a sentinel means changing the expectations in
  // the three conversion tests that follow.
  for (auto& row : p.HourMeterTable) row = {2, 1, 2, 3, 4, 5};
  for (auto& row : p.ScalingTable) row.fill(4);
  for (auto& row : p.CounterTable) row.fill(6);
  // Only column 5 is marked, because the older files supply the first five analog bytes; the tests
  // expect 45 to survive at the end of the row.
  for (auto& row : p.AnalogTable) row[5] = 45;
  for (auto& row : p.CompareTable) row.fill(7);
  for (auto& c : p.ElementComments[static_cast<int>(ElementKind::H)]) c = "h";
  for (auto& c : p.ElementComments[static_cast<int>(ElementKind::M)]) c = "m";
  for (auto& c : p.ElementComments[static_cast<int>(ElementKind::P)]) c = "p";
}

TEST(ProgramFile, GenerationOneFileConverts) {
  ScopedScriptedPrompts prompts;
  ProgramData p;
  Sentinels(p);
  ASSERT_TRUE(ReadProgramFile(p, Fixture("gen1_long.jw6")));
  EXPECT_EQ(p.DeviceModelIndex, 3);
  EXPECT_EQ(p.ExtModuleSelected, (std::array<int, 3>{1, 0, 1}));
  EXPECT_EQ(p.Cell(2, 1), 49) << "the reader keeps old number codes; the load converts them";
  // Column 2 is the timer mode, which is converted for this generation. The test for the file
  // without a version line expects its modes without that shift.
  EXPECT_EQ(p.TimerTable[0][2], 3);
  EXPECT_EQ(p.TimerTable[1][2], 5);
  EXPECT_EQ(p.TimerTable[2][2], 13);
  EXPECT_EQ(p.TimerTable[1][1], 0x12);
  // The file supplies the first six bytes of a counter; the other ten keep the sentinel 6.
  EXPECT_EQ(p.CounterTable[0], (std::array<uint8_t, 16>{1, 0, 1, 2, 3, 4, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}));
  // Five bytes come from the file, and the closing 45 is the sentinel.
  EXPECT_EQ(p.AnalogTable[0], (std::array<uint8_t, 6>{1, 1, 44, 130, 2, 45}));
  EXPECT_EQ(p.CompareTable[0], (std::array<uint8_t, 7>{0x31, 0, 0, 1, 2, 3, 0x62}));
  // This row equals the sentinel exactly: the generation has no hour meters, so the read leaves
  // the table alone. The scaling value 4 and the H comment "h" below show the same for their
  // tables.
  EXPECT_EQ(p.HourMeterTable[0], (std::array<uint8_t, 6>{2, 1, 2, 3, 4, 5}));
  EXPECT_EQ(p.ScalingTable[7][12], 4);
  EXPECT_EQ(p.Comment(ElementKind::H, 0), "h");
  EXPECT_EQ(p.Comment(ElementKind::I, 0), "Start, button");
  EXPECT_EQ(p.Comment(ElementKind::M, 63), "M64 last");
  EXPECT_EQ(p.Comment(ElementKind::P, 0), "Compare");
  EXPECT_EQ(p.Comment(ElementKind::TimeSwitch, 2), "Night");
  EXPECT_EQ(p.Comment(ElementKind::X, 0), "Alarm text");
  EXPECT_EQ(p.SoftTextTable[0][4], 'O');
  EXPECT_EQ(p.LineComments[0], QStringLiteral("first\r\nsecond"));
  EXPECT_EQ(p.LineComments[249], QStringLiteral("café"));
  EXPECT_EQ(p.TitleBlock[4], "01/02/2003");
  // The last title block entry doubles as an alignment check: a reader that took one record too
  // many or too few anywhere before it would not find "x" here.
  EXPECT_EQ(p.TitleBlock[8], "x");
  EXPECT_TRUE(prompts.shown().empty());
}

TEST(ProgramFile, FileWithoutVersionLineConverts) {
  ProgramData p;
  Sentinels(p);
  ASSERT_TRUE(ReadProgramFile(p, Fixture("oldest_long.tw6")));
  EXPECT_EQ(p.DeviceModelIndex, 2);
  EXPECT_EQ(p.TimerTable[1][2], 4) << "no mode shift in the oldest generation";
  // Unlike generation one, the bytes after the sixth do not keep the sentinel 6: the read sets
  // them to zero, with a 1 in columns 10 and 15. Counter 5 below gets the same tail after six
  // zeros, so the tail does not depend on what the counter holds.
  EXPECT_EQ(p.CounterTable[0], (std::array<uint8_t, 16>{17, 0, 1, 2, 3, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(p.CounterTable[5], (std::array<uint8_t, 16>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(p.AnalogTable[1], (std::array<uint8_t, 6>{1, 0, 200, 16, 1, 45}));
  EXPECT_EQ(p.CompareTable[0], (std::array<uint8_t, 7>{1 | 0x30, 0, 1, 2, 3, 4, 0x62}));
  // The whole row is written, not only its first byte: none of the sentinel 7s remains behind the
  // 128.
  EXPECT_EQ(p.CompareTable[1], (std::array<uint8_t, 7>{128, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(p.Comment(ElementKind::M, 31), "M32 last");
  EXPECT_EQ(p.Comment(ElementKind::M, 32), "m") << "a long oldest file holds 32 M comments";
  EXPECT_EQ(p.Comment(ElementKind::T, 0), "Delay");
  EXPECT_EQ(p.Comment(ElementKind::P, 0), "Compare");
  EXPECT_EQ(p.Comment(ElementKind::H, 3), "h");
  EXPECT_EQ(p.HourMeterTable[3][5], 5);
  EXPECT_EQ(p.TitleBlock[0], "Plant");
}

TEST(ProgramFile, ShortCurrentFileHasNoCompareCountersAnd16MComments) {
  ProgramData p;
  Sentinels(p);
  ASSERT_TRUE(ReadProgramFile(p, Fixture("gen5_short.kw6")));
  EXPECT_EQ(p.DeviceModelIndex, 9);
  EXPECT_EQ(p.Cell(0, 10), 81);
  EXPECT_EQ(p.Cell(2, 11), 273);
  // The sentinel 7 in the last row shows that the table was not touched. The M and P comments
  // below mark the same limits for texts: M comments stop after index 15, and P comments are
  // absent.
  EXPECT_EQ(p.CompareTable[15][6], 7);
  EXPECT_EQ(p.Comment(ElementKind::M, 15), "M16 last");
  EXPECT_EQ(p.Comment(ElementKind::M, 16), "m");
  EXPECT_EQ(p.Comment(ElementKind::P, 0), "p");
  EXPECT_EQ(p.Comment(ElementKind::H, 0), "Motor hours");
  // Hour meters and scaling do exist in this generation, so here the sentinels have to be gone:
  // the row is not {2, 1, 2, 3, 4, 5}, and the scaling value is 2 instead of 4.
  EXPECT_EQ(p.HourMeterTable[3], (std::array<uint8_t, 6>{1, 0, 0, 0, 1, 2}));
  EXPECT_EQ(p.ScalingTable[0][3], 2);
  EXPECT_EQ(p.TitleBlock[8], "x");
}

TEST(ProgramFile, UnsupportedModelIsRefusedAndKeptForTheCaller) {
  ScopedScriptedPrompts prompts;
  ProgramData p;
  EXPECT_FALSE(ReadProgramFile(p, Fixture("model16.kw6")));
  // The read fails, yet the model index and the modules from the file are already in the program,
  // so the caller can still tell which model was asked for. Whoever moves the model check must
  // keep it behind these assignments.
  EXPECT_EQ(p.DeviceModelIndex, 16);
  EXPECT_EQ(p.ExtModuleSelected, (std::array<int, 3>{1, 1, 1}));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, "The model selected in the file is not supported by this software.");
  // A warning, while a damaged file is reported as critical: the file itself is readable, only its
  // model is not supported.
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
  EXPECT_EQ(prompts.shown()[0].title, "Mirvane");
}

TEST(ProgramFile, DamagedFilesAreRefusedWithTheirCause) {
  const QByteArray good = ProgramFileBytes(FullProgram());
  auto replaceLine = [&](int lineIndex, const QByteArray& with) {
    QList<QByteArray> lines = good.split('\n');
    lines[lineIndex] = with + "\r";
    return lines.join('\n');
  };
  QTemporaryDir dir;
  // How the file is put in place; a plain file of `bytes` when empty.
  using Make = std::function<bool(const QString&)>;
  // A case gives either the bytes of the file or a function that prepares the path. The bytes are
  // ignored once make is set.
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* english;  // the cause
    const char* spanish;  // the same in Spanish
    Make make = {};
  };
  // Each case passes the checks before the one it aims at. 40000 extra line ends are only 80000
  // bytes, so the line limit answers and not the size limit. 256 just exceeds a byte, and 40000
  // exceeds the 32767 of a ladder cell. With only LF or only CR, no record ends at all, so the
  // reader runs out of file.
  const Case cases[] = {
      {"unknown generation", replaceLine(0, "VERSION-1.7.0 : 1.7.0"), "The file's version is unknown.",
       "La versión del archivo es desconocida."},
      {"version line too short", replaceLine(0, "VERSION-1."), "The file's version is unknown.",
       "La versión del archivo es desconocida."},
      {"not a number", replaceLine(10, " 128  12x "), "Line 11: \"12x\" is not a number.",
       "Línea 11: \"12x\" no es un número."},
      {"byte out of range", replaceLine(260, " 256  0  0  0  0  0  0 "), "Line 261: the value 256 is out of range.",
       "Línea 261: el valor 256 está fuera de rango."},
      {"negative byte", replaceLine(260, "-1  0  0  0  0  0  0 "), "Line 261: the value -1 is out of range.",
       "Línea 261: el valor -1 está fuera de rango."},
      {"cell out of 16-bit range", replaceLine(5, " 40000 "), "Line 6: the value 40000 is out of range.",
       "Línea 6: el valor 40000 está fuera de rango."},
      {"ends early", good.left(good.indexOf("\r\n", good.size() / 2)), "The file ends early.",
       "El archivo termina antes de lo esperado."},
      {"empty", QByteArray(), "The file is empty.", "El archivo está vacío."},
      {"too many lines", good + QByteArray("\r\n").repeated(40000), "The file has too many lines.",
       "El archivo tiene demasiadas líneas."},
      {"LF line ends", QByteArray(good).replace("\r\n", "\n"), "The file ends early.",
       "El archivo termina antes de lo esperado."},
      {"CR line ends", QByteArray(good).replace("\r\n", "\r"), "The file ends early.",
       "El archivo termina antes de lo esperado."},
      {"generation-1 timer mode 255",
       [] {
         // The mode conversion applies to an older generation, and the writer produces the current
         // one, so this case alters a stored fixture instead of the good bytes. The third number
         // on the line is the mode.
         QList<QByteArray> lines = ReadAll(Fixture("gen1_long.jw6")).split('\n');
         lines[273] = " 0  0  255  0  0  0  0  0  0  0  0 \r";  // timer 4's mode
         return lines.join('\n');
       }(),
       "The timer mode 255 has no counterpart in the current format.",
       "El modo de temporizador 255 no tiene equivalente en el formato actual."},
      {"too large", QByteArray(4 * 1024 * 1024 + 1, ' '), "The file is too large.", "El archivo es demasiado grande."},
      // The system's own cause stays as the system gives it.
      {"missing", {}, "No such file or directory", "No such file or directory", [](const QString&) { return true; }},
      {"a folder", {}, "This is a folder, not a file.", "Esto es una carpeta, no un archivo.",
       [](const QString& p) { return QDir().mkdir(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = dir.filePath(QStringLiteral("%1.kw6").arg(QLatin1String(c.what)));
    // The maker for the missing file creates nothing and just reports success, so the read meets a
    // path that does not exist.
    if (c.make) {
      ASSERT_TRUE(c.make(path));
    } else {
      // The block closes the file before the read, so buffered bytes are on disk by then. Checking
      // the count keeps a short write from passing for a damaged file.
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(f.write(c.bytes), c.bytes.size());
    }
    for (const auto& [language, cause] :
         {std::pair{kLanguageEnglish, c.english}, std::pair{kLanguageSpanish, c.spanish}}) {
      // A fresh collector for each language keeps the count at one; the same file is read twice.
      ScopedScriptedPrompts prompts;
      ProgramData p;
      ProgramReadOptions options;
      options.languageOffset = language;
      EXPECT_FALSE(ReadProgramFile(p, path, options));
      ASSERT_EQ(prompts.shown().size(), 1u);
      // The message has a fixed shape: the sentence from the string table, a blank, the path, CR
      // LF and the cause. Only the sentence and the cause depend on the language.
      EXPECT_EQ(prompts.shown()[0].text, ResText(4226, language) + u' ' + path + QStringLiteral("\r\n") +
                                             QString::fromUtf8(cause));
      EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
      EXPECT_EQ(prompts.shown()[0].title, "Mirvane");
      // Already in the language: the box shows it as it is.
      EXPECT_EQ(MessageText(prompts.shown()[0].text, language), prompts.shown()[0].text);
    }
  }
  // The sentence and the path in Spanish are the string table's.
  EXPECT_EQ(ResText(4226, kLanguageSpanish), QStringLiteral("No se puede abrir el archivo."));
}

TEST(ProgramFile, WritingThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
  const ProgramData program = FullProgram();
  const QByteArray bytes = ProgramFileBytes(program);
  struct Case {
    const char* what;
    // {"P.kw6", "Q.kw6", "Q.kw6", "real/P.kw6"} makes P point to Q and Q to the file in the folder
    // real. The targets are relative, so they are resolved from the folder that holds the link.
    QStringList links;  // name -> what it points to, in pairs; the first name is written to
    const char* target; // the file that gets the program
  };
  const Case cases[] = {
      {"relative link", {"P.kw6", "real/P.kw6"}, "real/P.kw6"},
      {"link to a link", {"P.kw6", "Q.kw6", "Q.kw6", "real/P.kw6"}, "real/P.kw6"},
      {"link into a linked folder", {"P.kw6", "alias/P.kw6", "alias", "real"}, "real/P.kw6"},
      {"link whose target is not there yet", {"P.kw6", "real/New.kw6"}, "real/New.kw6"},
  };
  for (const Case& c : cases) {
    for (WriteDurability durability : {WriteDurability::Synced, WriteDurability::Unsynced}) {
      SCOPED_TRACE(std::string(c.what) + (durability == WriteDurability::Synced ? " synced" : " unsynced"));
      QTemporaryDir dir;
      ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
      // The old target holds an empty program, so the later byte comparison fails if the write
      // went anywhere else.
      ASSERT_TRUE(WriteProgramFile(ProgramData(), dir.filePath("real/P.kw6")));
      // Steps through the list in pairs. QFile::link takes the target first and the new link's
      // name second, hence the reversed indexes.
      for (qsizetype i = 0; i + 1 < c.links.size(); i += 2)
        ASSERT_TRUE(QFile::link(c.links[i + 1], dir.filePath(c.links[i])));
      ScopedScriptedPrompts prompts;
      ASSERT_TRUE(WriteProgramFile(program, dir.filePath(c.links[0]), durability));
      EXPECT_TRUE(prompts.shown().empty());
      for (qsizetype i = 0; i + 1 < c.links.size(); i += 2) {
        const QFileInfo link(dir.filePath(c.links[i]));
        EXPECT_TRUE(link.isSymLink()) << c.links[i].toStdString();
        // Compares the stored text and not the resolved path, so a link rewritten with an absolute
        // target would fail even though it leads to the same file.
        EXPECT_EQ(LinkText(link.filePath()), c.links[i + 1]);
      }
      EXPECT_EQ(ReadAll(dir.filePath(c.target)), bytes);
      // No temporary file stays beside the target.
      QStringList files = QDir(dir.filePath("real")).entryList(QDir::Files | QDir::Hidden | QDir::System);
      // real/P.kw6 exists in each case and New.kw6 in one, so both names are taken off the list;
      // anything left over is a scratch file.
      files.removeAll(QStringLiteral("P.kw6"));
      files.removeAll(QStringLiteral("New.kw6"));
      EXPECT_TRUE(files.isEmpty()) << files.join(u' ').toStdString();
    }
  }
  // A loop of links has no file to write: refused, and the links stay.
  QTemporaryDir dir;
  // A points to B and B back to A, so following them never reaches a file. The system's own
  // wording for that ends up in the message.
  ASSERT_TRUE(QFile::link("B.kw6", dir.filePath("A.kw6")));
  ASSERT_TRUE(QFile::link("A.kw6", dir.filePath("B.kw6")));
  ScopedScriptedPrompts prompts;
  EXPECT_FALSE(WriteProgramFile(program, dir.filePath("A.kw6")));
  EXPECT_EQ(prompts.texts(), QStringList{"Unable to write the file " + dir.filePath("A.kw6") +
                                         ".\nToo many levels of symbolic links"});
  EXPECT_TRUE(QFileInfo(dir.filePath("A.kw6")).isSymLink());
  EXPECT_TRUE(QFileInfo(dir.filePath("B.kw6")).isSymLink());
}

TEST(ProgramFile, SomethingElseThanAFileIsNotReplacedByOne) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("pipe.kw6");
  const QString folder = dir.filePath("folder.kw6");
  ASSERT_TRUE(test::MakeFifo(fifo));
  ASSERT_TRUE(QDir().mkdir(folder));
  const ProgramData program = FullProgram();
  for (WriteDurability durability : {WriteDurability::Synced, WriteDurability::Unsynced}) {
    ScopedScriptedPrompts prompts;
    EXPECT_FALSE(WriteProgramFile(program, fifo, durability));
    EXPECT_FALSE(WriteProgramFile(program, folder, durability));
    // Two refused writes give two prompts, in the order of the calls, each naming what was found
    // at the path.
    EXPECT_EQ(prompts.texts(), (QStringList{"Unable to write the file " + fifo + ".\nThis is a named pipe, not a file.",
                                            "Unable to write the file " + folder + ".\nThis is a folder, not a file."}));
    struct stat st {};
    // stat looks at the pipe without opening it, so this check cannot block waiting for a writer.
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The exact listing also rules out a scratch file. QDir::System is needed for the pipe to be
    // listed at all, and the default sort by name puts the folder first.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"folder.kw6", "pipe.kw6"}));
  }
}

TEST(ProgramFile, StrayCrOrLfStaysInsideItsLine) {
  // A file from elsewhere with a lone LF or CR inside a comment: only that
  // comment holds it, every later record stays where it was.
  const ProgramData original = FullProgram();
  const QByteArray good = ProgramFileBytes(original);
  struct Case { const char* what; int line; QByteArray stray; };
  const Case cases[] = {
      {"LF in an element comment", 358, "\n"},
      {"CR in an element comment", 358, "\r"},
      {"LF in a line comment", 570, "\n"},
      {"CR in a line comment", 570, "\r"},
      {"LF and CR in a title block entry", 820, "\n\r"},
  };
  for (const Case& c : cases) {
    QList<QByteArray> lines = good.split('\n');
    // A reference into the list, so the insertion changes the line that join puts back together.
    QByteArray& line = lines[c.line];
    // Puts the stray after the first character, away from the record's own CR LF. "T0" becomes
    // "T", LF, CR, "0": LF before CR is not a line end, so the record continues.
    line.insert(1, c.stray);
    const QByteArray bytes = lines.join('\n');
    ProgramData back;
    ASSERT_EQ(ParseProgramFile(back, bytes, false), ProgramReadStatus::Ok) << c.what;
    ProgramData expected = original;
    const QString stray = QString::fromLatin1(c.stray);
    // Here the stray is expected back unchanged, also in line comments. Only the byte 0xFF is
    // turned into CR LF on reading, not a bare LF found in the file.
    if (c.line == 358) expected.Comment(ElementKind::I, 0).insert(1, stray);
    if (c.line == 570) expected.LineComments[0].insert(1, stray);
    if (c.line == 820) expected.TitleBlock[0].insert(1, stray);
    ExpectSameTables(expected, back);
  }
}

TEST(ProgramFile, HugeFileIsRefusedWithoutBeingReadWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("huge.kw6");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray block(1024 * 1024, '\n');
    // Twenty blocks of one megabyte, far above the size limit and above the memory granted further
    // down.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(f.write(block), block.size());
  }
  {
    ScopedScriptedPrompts prompts;
    ProgramData p;
    EXPECT_FALSE(ReadProgramFile(p, path));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, "Unable to open file. " + path + "\r\nThe file is too large.");
  }
  // The same with far too little memory to hold the file: the read is still
  // refused cleanly instead of running out of memory.
  EXPECT_EXIT(
      {
        ScopedScriptedPrompts prompts;
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
          // The first number in statm is the size of the address space in pages. If it cannot be
          // read, pages stays 0 and the child goes on without a limit.
          if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
          std::fclose(statm);
        }
        if (pages > 0) {
          struct rlimit small {};
          // Grants what the process already uses plus 8 MB, less than the 20 MB of the file, so
          // reading it whole could not succeed. EXPECT_EXIT runs this in a child process, which
          // keeps the limit away from the other tests.
          small.rlim_cur = small.rlim_max = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + 8 * 1024 * 1024;
          setrlimit(RLIMIT_AS, &small);
        }
        ProgramData p;
        const bool read = ReadProgramFile(p, path);
        std::_Exit(!read && prompts.shown().size() == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // Bytes already in memory are refused by their size too.
  ProgramData p;
  QString fault;
  // No path and no prompt are involved here: the cause comes back through the last argument.
  EXPECT_EQ(ParseProgramFile(p, QByteArray(20 * 1024 * 1024, '\n'), false, &fault), ProgramReadStatus::Unreadable);
  EXPECT_EQ(fault, "The file is too large.");
}

// A read takes about what the file holds: with a couple of megabytes to spare
// (less than the size limit) a full program and an undo snapshot still read.
TEST(ProgramFile, ReadTakesWhatTheFileHolds) {
  QTemporaryDir dir;
  const ProgramData original = FullProgram();
  const QString path = dir.filePath("full.kw6");
  const QString snapshot = dir.filePath("_3_.undoredo");
  ASSERT_TRUE(WriteProgramFile(original, path));
  ASSERT_TRUE(WriteProgramFile(original, snapshot, WriteDurability::Unsynced));
  // The child reports through its exit code: 0 when both files read back correctly without a
  // prompt, 1 when something failed or differed, 2 when its memory use could not be found out.
  // Without a limit the test would prove nothing, so that counts as a failure here.
  EXPECT_EXIT(
      {
        ScopedScriptedPrompts prompts;
        ProgramData first;
        ProgramData second;
        ReadProgramFile(first, path);  // the first read sets up what any read needs, in full memory
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
          if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
          std::fclose(statm);
        }
        if (pages == 0) std::_Exit(2);
        struct rlimit small {};
        small.rlim_cur = small.rlim_max = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + 2 * 1024 * 1024;
        setrlimit(RLIMIT_AS, &small);
        const bool read = ReadProgramFile(first, path) && ReadProgramFile(second, snapshot);
        std::_Exit(read && prompts.shown().empty() && first.LadderGrid == original.LadderGrid &&
                           second.LineComments == original.LineComments
                       ? 0
                       : 1);
      },
      ::testing::ExitedWithCode(0), "");

}

// A named pipe is never opened: with nobody writing to it the open would wait
// for good; with a writer it would still not be a program file to save back to.
TEST(ProgramFile, NamedPipeIsRefusedWithoutWaitingOnIt) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("piped.kw6");
  ASSERT_TRUE(test::MakeFifo(fifo));
  for (bool writer : {false, true}) {
    SCOPED_TRACE(writer ? "a writer waits" : "nobody writes");
    std::thread feeder;
    if (writer) {
      // Opening the write end with O_NONBLOCK fails as long as nobody reads, so the thread retries
      // 100 times with a pause of 10 ms. When the pipe is refused unopened, as it should be, this
      // case takes about a second.
      feeder = std::thread([&] {
        // Gives up once nobody has opened the pipe to read within a second.
        for (int i = 0; i < 100; ++i) {
          const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
          if (fd >= 0) {
            const QByteArray bytes = ProgramFileBytes(FullProgram());
            (void)!::write(fd, bytes.constData(), 4096);
            ::close(fd);
            return;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      });
    }
    // Has to be running before the read, since a read stuck on the pipe would otherwise hang the
    // whole run. Its ten seconds are well beyond the feeder's one.
    test::FifoWatchdog watchdog(fifo, std::chrono::seconds(10));
    ProgramData back;
    ScopedScriptedPrompts prompts;
    EXPECT_FALSE(ReadProgramFile(back, fifo));
    EXPECT_FALSE(watchdog.Release()) << "the read waited on the pipe";
    // Destroying a thread that is still joinable ends the program, so the join comes before feeder
    // goes out of scope. In the pass without a writer there is nothing to join.
    if (feeder.joinable()) feeder.join();
    EXPECT_EQ(prompts.texts(), QStringList{"Unable to open file. " + fifo + "\r\nThis is a named pipe, not a file."});
  }
}

TEST(ProgramFile, OnlyDefTxtRestoresTitleAndPath) {
  QTemporaryDir dir;
  ProgramData p = FullProgram();
  const QString def = dir.filePath("def.txt");
  // Same file name in another folder: the reader has to compare the whole path with defTxtPath,
  // since the name alone would let the copy restore the title too.
  const QString copy = dir.filePath("copy/def.txt");
  ASSERT_TRUE(QDir(dir.path()).mkdir("copy"));
  ASSERT_TRUE(WriteProgramFile(p, def));
  ASSERT_TRUE(WriteProgramFile(p, copy));
  ProgramReadOptions options;
  options.defTxtPath = def;
  ProgramData a, b;
  ASSERT_TRUE(ReadProgramFile(a, def, options));
  ASSERT_TRUE(ReadProgramFile(b, copy, options));
  EXPECT_EQ(a.ProgramTitle, "Full.kw6");
  EXPECT_EQ(a.ProgramPath, "/plant/Full.kw6");
  EXPECT_EQ(b.ProgramTitle, "Untitled.kw6");
  EXPECT_TRUE(b.ProgramPath.isEmpty());
}

// Saved programs and undo snapshots alike.
TEST(ProgramFile, FailedWriteLeavesTheOldFileIntact) {
  for (WriteDurability durability : {WriteDurability::Synced, WriteDurability::Unsynced}) {
    SCOPED_TRACE(durability == WriteDurability::Synced ? "synced" : "unsynced");
    QTemporaryDir dir;
    const QString path = dir.filePath("Keep.kw6");
    ProgramData old;
    old.LineComments[0] = "old";
    ASSERT_TRUE(WriteProgramFile(old, path, durability));
    // Taken once, after the good write; the three failures below are each measured against these
    // bytes.
    const QByteArray before = ReadAll(path);
    {
      // Read-only folder: no temporary file can be made beside the target.
      ScopedScriptedPrompts prompts;
      test::ReadOnlyFolder readOnly(dir.path());
      // Some accounts can write to a folder despite its rights. The skip leaves the whole test,
      // including the parts below.
      if (!readOnly.active()) GTEST_SKIP() << "cannot make a folder read-only here";
      EXPECT_FALSE(WriteProgramFile(FullProgram(), path, durability));
      ASSERT_EQ(prompts.shown().size(), 1u);
      EXPECT_EQ(prompts.shown()[0].title, "Mirvane");
      EXPECT_TRUE(prompts.shown()[0].text.contains("Keep.kw6"));
    }
    EXPECT_EQ(ReadAll(path), before);
    {
      // The disk fills up half way through the write.
      ScopedScriptedPrompts prompts;
      struct rlimit saved {};
      getrlimit(RLIMIT_FSIZE, &saved);
      struct rlimit small = saved;
      // Only the soft limit is lowered, so it can be raised again afterwards. 4096 bytes are soon
      // used up: the 250 ladder lines alone take more than 15000.
      small.rlim_cur = 4096;
      // By default, exceeding the limit ends the process with SIGXFSZ. Ignored, it turns into a
      // failed write, which is the case wanted here, so this has to come before setrlimit.
      auto oldHandler = signal(SIGXFSZ, SIG_IGN);
      setrlimit(RLIMIT_FSIZE, &small);
      const bool written = WriteProgramFile(FullProgram(), path, durability);
      // Limit and handler go back before any check runs, so output written by the test framework
      // is not cut off by the limit.
      setrlimit(RLIMIT_FSIZE, &saved);
      signal(SIGXFSZ, oldHandler);
      EXPECT_FALSE(written);
      EXPECT_EQ(prompts.shown().size(), 1u);
    }
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left behind";
    {
      // A read-only file is not replaced either.
      ScopedScriptedPrompts prompts;
      // Replacing a file by renaming another over it needs rights on the folder, not on the file,
      // so the file's own rights have to be respected separately.
      ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
      EXPECT_FALSE(WriteProgramFile(FullProgram(), path, durability));
      EXPECT_EQ(ReadAll(path), before);
    }
  }
}

// A replaced file keeps its rights, a new one gets the usual ones, and no
// scratch file stays beside it.
TEST(ProgramFile, WriteKeepsTheRightsOfTheFileItReplaces) {
  for (WriteDurability durability : {WriteDurability::Synced, WriteDurability::Unsynced}) {
    SCOPED_TRACE(durability == WriteDurability::Synced ? "synced" : "unsynced");
    QTemporaryDir dir;
    const QString fresh = dir.filePath("_1_.undoredo");
    const QString kept = dir.filePath("_2_.undoredo");
    ASSERT_TRUE(WriteProgramFile(ProgramData(), fresh, durability));
    ASSERT_TRUE(WriteProgramFile(ProgramData(), kept, durability));
    // The rights are narrowed between two writes, so the second one replaces a file whose rights
    // differ from those a new file gets.
    ASSERT_TRUE(QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(WriteProgramFile(FullProgram(), kept, durability));
    // The mask keeps the owner, group and other digits and drops the third one from the right,
    // which Qt uses for the current user. The expected value corresponds to mode 0644, which
    // assumes a process mask that takes away just the write rights of group and others.
    EXPECT_EQ(QFileInfo(fresh).permissions() & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_EQ(QFileInfo(kept).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Matching rights alone could also mean that nothing was written; the bytes show that the
    // replacement took place.
    EXPECT_EQ(ReadAll(kept), ProgramFileBytes(FullProgram()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"_1_.undoredo", "_2_.undoredo"}));
  }
}

}  // namespace
}  // namespace mirvane
