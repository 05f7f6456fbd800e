// The parameter print's rows, its sections and page flow, and the command's
// guards, on the recording surface; one PDF checked with poppler's tools.

#include "model/ProgramOps.h"
#include "printing/ParameterPrint.h"
#include "printing/PrinterSetup.h"
#include "printing/RecordingSurface.h"
#include "recording_printer.h"
#include "printing/module/QtPrinting.h"
#include "printing_tools.h"
#include "support/ProgramBuilder.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompts.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

// Checks how stored block settings become printed parameter rows, how those rows fill sections and
// pages, and how the print command reports its outcome. The row tests write raw bytes into one
// ProgramData and compare the text, tabs included; they keep changing the same entry, so later
// steps depend on bytes left by earlier ones. The page tests refresh the used flags of a built
// program, run PrintParameterSections and then ClosePrint on a recording surface, and read the
// lines back. The command tests call PrintParameters with a recording or PDF printer and scripted
// prompts.
void SetDigits(uint8_t* d, const char* digits) {
  // Digits are stored as values, so '5' becomes 5, not its character code. The terminator is not
  // written: a shorter string leaves later bytes as they were, and the caller must leave room for
  // every digit.
  for (int i = 0; digits[i]; ++i) d[i] = static_cast<uint8_t>(digits[i] - '0');
}

// Byte 2 picks the type letter, bytes 3 to 6 hold preset 1 and bytes 7 to 10 preset 2. Byte 1
// packs the units: preset 1's in the low nibble, preset 2's in the high one.
TEST(ParameterRows, Timers) {
  ProgramData p;
  auto& t = p.TimerTable[0];
  t[2] = 0;  // A
  t[1] = 0x00;
  SetDigits(&t[3], "0125");
  EXPECT_EQ(TimerParameterRow(p, 0), QStringLiteral("\t\t\tT1\t\tType - A\t\t012.5\tSEC\t"));
  t[2] = 1;  // B: five tabs, minutes:seconds
  t[1] = 0x01;
  EXPECT_EQ(TimerParameterRow(p, 0), QStringLiteral("\t\t\tT1\t\tType - B\t\t\t\t\t01:25\tMM:SS\t"));
  t[2] = 4;  // E: two presets
  // Low nibble 0 prints preset 1 in seconds with one decimal, 0125 as 012.5; high nibble 2 prints
  // preset 2 as hours and minutes, 0130 as 01:30.
  t[1] = 0x20;
  SetDigits(&t[7], "0130");
  EXPECT_EQ(TimerParameterRow(p, 0),
            QStringLiteral("\t\t\tT1\t\tType - E\t\t012.5\tSEC\t;\t01:30\tHH:MM"));
  // The same digits with the units swapped: 0125 now reads 01:25 and 0130 reads 013.0. A closing
  // SEC keeps its trailing tab, while a closing HH:MM has none.
  t[1] = 0x02;
  EXPECT_EQ(TimerParameterRow(p, 0),
            QStringLiteral("\t\t\tT1\t\tType - E\t\t01:25\tHH:MM\t;\t013.0\tSEC\t"));
  t[1] = 0x05;  // no such unit: nothing for preset 1
  // Bytes 7 to 10 still hold 0130, so the empty tail also shows that no second preset is printed
  // here.
  t[2] = 13;
  EXPECT_EQ(TimerParameterRow(p, 0), QStringLiteral("\t\t\tT1\t\tType - N\t\t"));
}

TEST(ParameterRows, CountersComparesAndHourMeters) {
  ProgramData p;
  auto& c = p.CounterTable[2];
  SetDigits(&c[1], "01234");
  SetDigits(&c[6], "00010");
  SetDigits(&c[11], "00500");
  // Bits 5 and 6 give the decimals: 0x41 holds 2 there, turning 01234 into 012.34. The pulses and
  // display units stay whole numbers.
  c[0] = 0x41;  // 2 decimals, used
  EXPECT_EQ(CounterParameterRow(p, 2), QStringLiteral("\t\t\tC3\tSet Point   =\t012.34\t\tNumber of Pulses  =\t00010"
                                                      "\t\tDesired Display Units  =     00500"));
  c[0] = 0x61;  // 3 decimals
  EXPECT_TRUE(CounterParameterRow(p, 2).contains(QStringLiteral("=\t01.234\t")));
  c[0] = 0x01;
  EXPECT_TRUE(CounterParameterRow(p, 2).contains(QStringLiteral("=\t01234\t")));

  auto& cmp = p.CompareTable[4];
  cmp[0] = 0x20 | 1;  // >=, against a counter
  // The low nibble is the first operand and the high nibble the second, both counted from zero: 11
  // prints as C12 and 15 as C16.
  cmp[6] = (15 << 4) | 11;
  EXPECT_EQ(CompareParameterRow(p, 4), QStringLiteral("\t\t\tP5\t\tFunction\t-\tC12\t>=\tC16"));
  cmp[0] = 0x58 | 1;  // <>, absolute
  SetDigits(&cmp[1], "00420");
  EXPECT_EQ(CompareParameterRow(p, 4), QStringLiteral("\t\t\tP5\t\tFunction\t-\tC12\t<>\t00420"));
  // The absolute value set above is still printed, but without an operator its surrounding tabs go
  // too, so C12 and 00420 run together.
  cmp[0] = 0x98;  // no such operator
  EXPECT_EQ(CompareParameterRow(p, 4), QStringLiteral("\t\t\tP5\t\tFunction\t-\tC1200420"));

  auto& h = p.HourMeterTable[1];
  SetDigits(&h[1], "12345");
  const struct {
    int unit;
    const char* value;
  } units[] = {{0, "123.45"}, {1, "1234.5"}, {2, "12345"}};
  for (const auto& u : units) {
    // The unit sits from bit 2 upwards, and each step up moves the decimal point one place right
    // until none is left.
    h[0] = static_cast<uint8_t>(u.unit << 2);
    EXPECT_EQ(HourMeterParameterRow(p, 1), QStringLiteral("\t\t\tH2\tSet Point   =\t") + QLatin1String(u.value));
  }
}

TEST(ParameterRows, AnalogFunctions) {
  ProgramData p;
  auto& a = p.AnalogTable[0];
  // The high nibble selects the right-hand side, 8 being the reference value; bits 1 to 3 select
  // the left channel from zero, so 2 prints as V3.
  a[3] = (8 << 4) | (2 << 1);  // V3 against the reference
  a[4] = 0;
  // The reference is split into a high and a low byte: 4 * 256 + 210 = 1234, which two decimals
  // turn into 12.34. The blank before it is the place of the sign.
  a[1] = 1234 / 256;
  a[2] = 1234 % 256;
  a[0] = 2 << 5;
  EXPECT_EQ(AnalogParameterRow(p, 0), QStringLiteral("\t\t\tA1\t\tFunction\t-\tV3 Ext A\t>\t 12.34"));
  a[1] = 0;
  a[2] = 50;
  // 45 is the character code of the minus sign. With one decimal 50 is 5.0, printed as -5 because
  // the trailing zero is dropped.
  a[5] = 45;
  a[0] = 1 << 5;
  a[4] = 3;
  EXPECT_EQ(AnalogParameterRow(p, 0), QStringLiteral("\t\t\tA1\t\tFunction\t-\tV3 Ext A\t<=\t-5"));
  a[2] = 5;
  a[5] = 0;
  EXPECT_EQ(AnalogParameterRow(p, 0), QStringLiteral("\t\t\tA1\t\tFunction\t-\tV3 Ext A\t<=\t .5"));
  // A high nibble of 7 names channel V8 instead of the reference. Operator 9 does not exist, so
  // the two channels join with no tabs between them.
  a[3] = (7 << 4) | (0 << 1);
  a[4] = 9;
  EXPECT_EQ(AnalogParameterRow(p, 0), QStringLiteral("\t\t\tA1\t\tFunction\t-\tV1 BaseV8 Ext C"));
  // 12 is neither a channel nor the reference, so the row stops after the operator and its tab.
  a[3] = (12 << 4) | (5 << 1);
  a[4] = 5;
  EXPECT_EQ(AnalogParameterRow(p, 0), QStringLiteral("\t\t\tA1\t\tFunction\t-\tV6 Ext B\t<>\t"));
}

TEST(ParameterRows, TimeSwitchesByWeekdaysAndByDayMasks) {
  ProgramData p;
  p.DeviceModelIndex = 2;
  auto& r = p.TimeSwitchTable[0];
  // Bytes 1 and 2 are the first and last weekday, with Monday as 1; the hour and minute of ON
  // follow, then those of OFF.
  r = {1, 1, 5, 7, 5, 17, 30};
  EXPECT_EQ(TimeSwitchParameterRow(p, 0),
            QStringLiteral("\t\t\tRTC1\t\tMO - FR\t\tON - 07 : 05\t\tOFF - 17 : 30"));
  r[1] = 0;
  r[2] = 0;
  EXPECT_EQ(TimeSwitchParameterRow(p, 0), QStringLiteral("\t\t\tRTC1\t\t"));
  // One day set is enough to bring the times back, but with no first day the range prints as two
  // blanks and the last day is left out.
  r[2] = 3;
  EXPECT_EQ(TimeSwitchParameterRow(p, 0), QStringLiteral("\t\t\tRTC1\t\t  \t\tON - 07 : 05\t\tOFF - 17 : 30"));
  r[1] = 9;  // outside the weekday table: blanks, nothing read past it
  EXPECT_TRUE(TimeSwitchParameterRow(p, 0).startsWith(QStringLiteral("\t\t\tRTC1\t\t   - WE\t\t")));

  // Models 8..15 keep day masks: the ON days and the OFF days as lists.
  p.DeviceModelIndex = 9;
  // Bit 0 is Monday. 0x1F sets bits 0 to 4, a run shortened to MO - FR; 0x60 sets bits 5 and 6,
  // and such a pair is listed with a comma.
  r = {1, 0x1F, 0x60, 6, 0, 22, 15};
  EXPECT_EQ(TimeSwitchParameterRow(p, 0),
            QStringLiteral("\t\t\tRTC1\t\tMO - FR / SA,SU\t\tON - 06 : 00\t\tOFF - 22 : 15"));
  EXPECT_EQ(DayMaskText(0x7F), QStringLiteral("MO - SU"));
  EXPECT_EQ(DayMaskText(0x15), QStringLiteral("MO,WE,FR"));
  EXPECT_EQ(DayMaskText(0x9B), QStringLiteral("MO,TU,TH,FR")) << "bit 7 is no day";
  EXPECT_EQ(DayMaskText(0), QString());
}

// A message is stored as rows of 12 bytes. Byte 96 opens an item, followed by its kind, block
// number and field; other bytes are text.
TEST(ParameterRows, SoftTextsWithItemsAndBlanks) {
  ProgramData p;
  auto& m = p.SoftTextTable[2];
  m.fill(32);
  // Row 1: a counter item for C3 set point, then "Tank".
  const uint8_t row1[] = {96, 2, 3, 0, 32, 'T', 'a', 'n', 'k', 128, 0, '!'};
  std::copy(std::begin(row1), std::end(row1), m.begin());
  // Row 2: a timer item for T1 (two-preset mode) preset, and an hour meter operate time.
  const uint8_t row2[] = {96, 1, 1, 0, 32, 96, 8, 2, 2, 32, 32, 32};
  std::copy(std::begin(row2), std::end(row2), m.begin() + 12);
  p.TimerTable[0][2] = 4;
  // Row 3: an analog channel and the time.
  const uint8_t row3[] = {96, 4, 7, 0, 96, 7, 32, 1, 32, 'o', 'k', 32};
  std::copy(std::begin(row3), std::end(row3), m.begin() + 24);
  EXPECT_EQ(SoftTextParameterLines(p, 2),
            (QStringList{QStringLiteral("\t\t\tX3 - "),
                         QStringLiteral("\t\t\t\t\tC 03 :- Set Point \tTank  !"),
                         QStringLiteral("\t\t\t\t\tT 01 :- Preset Off Time\tH 02 :- Operate Time \t  "),
                         QStringLiteral("\t\t\t\t\tV 07\tTime\tok "), QStringLiteral(" "), QStringLiteral(" ")}));
  // The wording of the timer item follows the type stored in the timer table, not the message:
  // only the two-preset type asks for "Preset Off Time".
  p.TimerTable[0][2] = 0;
  EXPECT_EQ(SoftTextParameterLines(p, 2)[2], QStringLiteral("\t\t\t\t\tT 01 :- Preset Time\tH 02 :- Operate Time \t  "));
  // An item at the end of a row is read no further than the row.
  m.fill(32);
  // Bytes 0 to 10 print as 11 blanks, and the item mark in byte 11 prints nothing. Reading on
  // would wrongly take the 2 from the next row as a counter item.
  m[11] = 96;
  m[12] = 2;
  EXPECT_EQ(SoftTextParameterLines(p, 2)[1], QStringLiteral("\t\t\t\t\t") + QString(11, QLatin1Char(' ')));
}

TEST(ParameterPrint, ANoBlockProgramStillPrintsOnePageAndUsedBlocksGetSections) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(1));
  ProgramData p = b.build();
  UpdateBlockUsedFlags(p);
  {
    RecordingSurface s;
    TextPrint t(s, p);
    PrintParameterSections(t);
    EXPECT_EQ(t.LineCounter, 2) << "the two footer steps after the compare counters";
    ClosePrint(t);
    EXPECT_EQ(s.PageCount(), 1);
    EXPECT_TRUE(s.Texts().contains(QStringLiteral("\t\tPage         : 1")));
    EXPECT_FALSE(s.Texts().join(QString()).contains(QStringLiteral("Parameters")));
  }
  ProgramBuilder b2(p);
  b2.line(1).contact(T(2)).coil(C(4));
  b2.line(2).contact(P(1)).coil(H(1));
  p = b2.build();
  p.TimerTable[1][2] = 1;
  UpdateBlockUsedFlags(p);
  RecordingSurface s;
  TextPrint t(s, p);
  PrintParameterSections(t);
  ClosePrint(t);
  const QStringList texts = s.Texts();
  const int timers = static_cast<int>(texts.indexOf(QStringLiteral("\t\tTimer Block Parameters")));
  ASSERT_GE(timers, 0);
  EXPECT_EQ(texts[timers + 3], QStringLiteral("\t\t\tTIMER\t\tType  \t\t\tSP ON\t\t\tSP OFF"));
  EXPECT_TRUE(texts[timers + 5].startsWith(QStringLiteral("\t\t\tT2\t\tType - B")));
  // The list search compares whole lines, so this does not match the compare counter title, which
  // ends in the same words.
  const int counters = static_cast<int>(texts.indexOf(QStringLiteral("\t\tCounter Block Parameters")));
  const int compares = static_cast<int>(texts.indexOf(QStringLiteral("\t\tCompare Counter Block Parameters")));
  const int hours = static_cast<int>(texts.indexOf(QStringLiteral("\t\tHour Meter Block Parameters")));
  // A missing title has index -1, so with timers known to be present this chain proves the
  // presence of the later sections as well as their order.
  EXPECT_LT(timers, counters);
  EXPECT_LT(counters, compares);
  EXPECT_LT(compares, hours);
  EXPECT_TRUE(texts[counters + 3].startsWith(QStringLiteral("\t\t\tC1\t")))
      << "compare P1 marks its first operand counter C1";
  EXPECT_EQ(texts.indexOf(QStringLiteral("\t\tTimer Switch Block Parameters")), -1);
}

// The pages of a program with `timeSwitches` time switches, `timers` timers
// and `counters` counters (sections of 8 lines besides their rows, the
// timers' 10), the two counted lines after the compare counters, and then two
// hour meters, or two soft text messages instead.
std::vector<QStringList> PrintedPages(int timeSwitches, int timers, int counters, bool messages) {
  ProgramBuilder b;
  for (int i = 0; i < 16; ++i)
    b.line(i).contact(i < timeSwitches ? TS(i + 1) : I(1)).coil(i < timers ? T(i + 1) : Q(1));
  for (int j = 0; j < counters; ++j) b.line(16 + j).contact(I(1)).coil(C(j + 1));
  if (messages) {
    b.line(30).contact(I(2)).coil(X(1));
    b.line(31).contact(I(3)).coil(X(2));
  } else {
    b.line(30).contact(I(2)).coil(H(1));
    b.line(31).contact(I(3)).coil(H(2));
  }
  ProgramData p = b.build();
  // Text without the item byte 96 makes each message row print as exactly 12 letters.
  for (auto& m : p.SoftTextTable) m.fill('o');
  UpdateBlockUsedFlags(p);
  RecordingSurface s;
  TextPrint t(s, p);
  PrintParameterSections(t);
  ClosePrint(t);
  return PageBodies(s);
}

// A section heading goes with its first row: where both do not fit on the
// page, empty lines close it and the section starts the next page.
TEST(ParameterPrint, TheLastSectionsHeadingStaysWithItsFirstRow) {
  const QString h1 = QStringLiteral("\t\t\tH1\tSet Point   =\t999.99");
  const QString h2 = QStringLiteral("\t\t\tH2\tSet Point   =\t999.99");
  const QStringList heading{QString(), QString(), QString(), QStringLiteral("\t\tHour Meter Block Parameters"),
                            QStringLiteral("\t\t") + QString(kHeadingRuleLength, QLatin1Char('_')), QString()};
  struct Case {
    const char* name;
    int timeSwitches, timers, counters;
    // For the first case: 8 + 16 time switches, 10 + 14 timers, 8 + 1 counter and the 2 footer
    // steps make 59.
    int linesBefore;  // counted on page 1 before the hour meters
    bool moves;
  } cases[] = {
      {"heading and first row end on the page's last line", 16, 14, 1, 59, false},
      {"the first row one line past the page", 16, 15, 1, 60, true},
      {"the heading's title on the page's last line", 16, 16, 2, 62, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<QStringList> pages = PrintedPages(c.timeSwitches, c.timers, c.counters, false);
    ASSERT_EQ(pages.size(), 2u);
    // Two of the page's counted lines are the footer steps, which print nothing.
    const int printedBefore = c.linesBefore - 2;
    ASSERT_EQ(pages[0].size(), 64);
    if (!c.moves) {
      const QStringList foot = heading + QStringList{h1};
      const QStringList next = QStringList(4, QString()) + QStringList{h2, QString(), QString()};
      EXPECT_EQ(pages[0].mid(printedBefore), foot);
      EXPECT_EQ(pages[1].mid(0, 7), next);
    } else {
      // The padding runs to the counted end of the page: 6 empty lines after 60, 4 after 62. The
      // next page opens with four empty lines before the moved heading.
      EXPECT_EQ(pages[0].mid(printedBefore), QStringList(66 - c.linesBefore, QString()));
      const QStringList next = QStringList(4, QString()) + heading + QStringList{h1, h2, QString()};
      EXPECT_EQ(pages[1].mid(0, 4 + 9), next);
    }
  }
}

// A soft text message's name line and its three rows print on one page.
TEST(ParameterPrint, AMessageStaysWithItsRows) {
  const QString rows = QStringLiteral("\t\t\t\t\t") + QString(12, QLatin1Char('o'));
  // Page 1 is counted to 63 when the second message would start: its name on
  // line 64, its last row on the next page.
  const std::vector<QStringList> pages = PrintedPages(16, 15, 0, true);
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].size(), 64);
  const QStringList foot{QStringLiteral("\t\t\tX1 - "), rows, rows, rows, QStringLiteral(" "), QStringLiteral(" "),
                         QString(), QString(), QString()};
  const QStringList next = QStringList(4, QString()) + QStringList{QStringLiteral("\t\t\tX2 - "), rows, rows, rows,
                                                                   QStringLiteral(" "), QStringLiteral(" ")};
  // 49 printed lines and the 6 heading lines come before X1. Its own 6 lines and 3 empty ones
  // complete the 64.
  EXPECT_EQ(pages[0].mid(55), foot);
  EXPECT_EQ(pages[1].mid(0, 10), next);
}

TEST(ParameterPrint, EmptyProgramSaysNothingToPrint) {
  test::ScopedScriptedPrompts prompts;
  RecordingPrinter printers;
  ProgramData p;
  PrintParameters(p, printers, prompts, 0);
  ASSERT_EQ(prompts.texts(), QStringList{QStringLiteral("Nothing to Print! ")});
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
  // The warning comes before any document is started, so the printer has no job to show.
  EXPECT_EQ(printers.last(), nullptr);
}

TEST(ParameterPrint, APrinterFailureEndsTheDocumentAndIsShown) {
  RecordingPrinter printers;
  // The timer section alone is 10 + 16 = 26 lines, and the rest of the page carries the job past
  // this limit, so the failure comes in mid-document.
  printers.failAfterLines = 30;
  test::ScopedScriptedPrompts prompts;
  ProgramBuilder b;
  for (int i = 0; i < 16; ++i) b.line(i).contact(T(i + 1)).coil(Q(1));
  ProgramData p = b.build();
  PrintParameters(p, printers, prompts, 0);
  ASSERT_TRUE(printers.last());
  EXPECT_TRUE(printers.last()->ended);
  EXPECT_EQ(printers.last()->lines.size(), 30u) << "what was printed so far goes out";
  ASSERT_EQ(prompts.texts(), QStringList{QStringLiteral("Printer error")});
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
}

TEST(ParameterPrint, PdfHoldsTheSectionsOnAsManyPortraitPagesAsCounted) {
  // The folder is deleted with this object, so the PDF must be read and its pages saved before the
  // test ends.
  QTemporaryDir dir;
  ProgramBuilder b;
  for (int i = 0; i < 16; ++i) b.line(i).contact(T(i + 1)).coil(C(i + 1));
  for (int i = 0; i < 16; ++i) b.line(16 + i).contact(TS(i + 1)).coil(X(i + 1));
  ProgramData p = b.build();
  p.ProgramPath = QStringLiteral("/home/user/programs/a-rather-long-folder-name/tank.kw6");
  // Days 1 and 5 give MO - FR only when read as weekdays; read as day masks they would not.
  for (auto& t : p.TimeSwitchTable) t = {0, 1, 5, 7, 5, 17, 30};
  for (auto& m : p.SoftTextTable) {
    m.fill(32);
    m[0] = 'L';
    m[1] = 'e';
    m[2] = 'v';
  }
  UpdateBlockUsedFlags(p);
  // The same program is laid out on a recording surface first, so the PDF's page count is checked
  // against the layout and not a fixed number.
  RecordingSurface counted;
  {
    TextPrint t(counted, p);
    PrintParameterSections(t);
    ClosePrint(t);
  }
  QtPrinterAccess printers;
  printers.forcedPdf = dir.filePath(QStringLiteral("parameters.pdf"));
  test::ScopedScriptedPrompts prompts;
  PrintParameters(p, printers, prompts, 0);
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
  const PdfInfo info = ReadPdfInfo(printers.forcedPdf);
  EXPECT_GE(counted.PageCount(), 2);
  EXPECT_EQ(info.pages, counted.PageCount());
  EXPECT_FALSE(info.landscape);
  const QString text = PdfText(printers.forcedPdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Timer Block Parameters")));
  EXPECT_TRUE(text.contains(QStringLiteral("Soft Text Message Block Parameters")));
  EXPECT_TRUE(text.contains(QStringLiteral("MO - FR")));
  // Text extraction may change the spacing, so any blanks around the colon are accepted; the word
  // boundary keeps a page such as 20 from matching.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page\\s*:\\s*2\\b"))));
  SavePdfPages(printers.forcedPdf, QStringLiteral("parameter-print"));
}

}  // namespace
}  // namespace mirvane
