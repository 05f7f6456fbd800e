// The short print: the glyph file (ours, built from our drawings), what the
// listing draws where on the recording surface, and the one-page PDF.

#include "platform/Paths.h"
#include "printing/PrinterSetup.h"
#include "printing/RecordingSurface.h"
#include "recording_printer.h"
#include "printing/ShortPrint.h"
#include "printing/module/QtPrinting.h"
#include "printing_tools.h"
#include "support/ProgramBuilder.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace mirvane {
namespace {

using namespace mirvane::testing;

QString RepoPath(const QString& relative) { return QDir(QStringLiteral(MIRVANE_TEST_DATA_DIR "/../..")).filePath(relative); }
QString FontFile() { return RepoPath(QStringLiteral("data/pascii2.txt")); }

// Glyphs lie one after another in the table, so a glyph starts at its code times kGlyphDots. The
// caller must keep the code inside the table; nothing is checked here.
std::vector<int16_t> Glyph(const GlyphTable& t, int code) {
  return {t.begin() + code * kGlyphDots, t.begin() + (code + 1) * kGlyphDots};
}

// The dots the surface got inside glyph cell (col, row), as the table stores a glyph.
std::vector<int16_t> DrawnGlyph(const RecordingSurface& s, int col, int row) {
  // Only the presence of a dot is kept, as 1, so comparing the result with Glyph works for a table
  // that holds just 0 and 1.
  std::vector<int16_t> g(kGlyphDots, 0);
  for (const auto& d : s.dots) {
    // Undoes the drawing: twips back to a dot column counted from the left edge, less the columns
    // of the cells before this one. Dots of other cells fall outside 0..kGlyphColumns-1 and are
    // skipped below; rows work the same way.
    const int c = (d.x - kGlyphLeft) / kGlyphDotPitch - kGlyphColumns * col;
    const int r = (d.y - kGlyphTop) / kGlyphDotPitch - kGlyphRows * row;
    if (c >= 0 && c < kGlyphColumns && r >= 0 && r < kGlyphRows) g[static_cast<size_t>(r * kGlyphColumns + c)] = 1;
  }
  return g;
}

TEST(GlyphFile, OurFontHoldsEveryGlyphTheListingNeeds) {
  QString error;
  const auto table = LoadGlyphTable(FontFile(), &error);
  ASSERT_TRUE(table) << error.toStdString();
  // 23017 is 274 times 84 plus one: codes 0 to 273, with one value left over at the end.
  ASSERT_EQ(table->size(), 23017u);
  std::set<std::vector<int16_t>> numbers;
  // Codes 210 to 273 are the 64 element numbers. A set drops duplicates, so two numbers drawn
  // alike would bring its size below 64.
  for (int code = 210; code <= 273; ++code) numbers.insert(Glyph(*table, code));
  EXPECT_EQ(numbers.size(), 64u) << "every element number looks different";
  auto empty = [](const std::vector<int16_t>& g) { return std::all_of(g.begin(), g.end(), [](int16_t v) { return v == 0; }); };
  for (int code = '0'; code <= '9'; ++code) EXPECT_FALSE(empty(Glyph(*table, code))) << code;
  EXPECT_TRUE(empty(Glyph(*table, 128))) << "the empty cell";
  EXPECT_FALSE(empty(Glyph(*table, 133))) << "the wire and the rule";
  // A normally closed contact uses its letter's code plus 26, so 'I' (73) becomes 99.
  for (int code : {int('I'), int('Q'), int('M'), int('T'), int('C'), 'I' + 26, 146, 156, 148, 149, 150, 151, 152})
    EXPECT_FALSE(empty(Glyph(*table, code))) << code;
  EXPECT_NE(Glyph(*table, 'I'), Glyph(*table, 'I' + 26)) << "normally closed differs";
}

TEST(GlyphFile, IsWhatTheDrawingsGive) {
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  // Without python3 the test is skipped, not failed, since the drawings can only be checked by
  // running the script.
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  QProcess p;
  p.start(python, {RepoPath(QStringLiteral("tools/printfont/make_pascii2.py")), QStringLiteral("--check"), FontFile()});
  ASSERT_TRUE(p.waitForFinished(60000));
  // The script reports through its exit code; its output is added to the message to show what
  // differs.
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString() << p.readAllStandardError().toStdString();
}

TEST(GlyphFile, BrokenFilesAreRefused) {
  QTemporaryDir dir;
  // Writes a file and returns its path. The QFile is closed when the lambda returns, so the bytes
  // are on disk before the loader opens the path.
  auto write = [&dir](const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return dir.filePath(name);
  };
  QByteArray good;
  // Alternating 0 and 1, with a line break in place of the comma before each 84th value. The last
  // value, index 23016, is 274 times 84 and so stands alone on its line.
  for (int i = 0; i < 23017; ++i) good += (i % 84 == 0 && i ? "\r\n" : (i ? "," : "")) + QByteArray::number(i % 2);
  QString error;
  EXPECT_TRUE(LoadGlyphTable(write(QStringLiteral("good.txt"), good), &error)) << error.toStdString();
  EXPECT_TRUE(LoadGlyphTable(write(QStringLiteral("longer.txt"), good + ",junk,,"), &error)) << "what follows is not read";

  const struct {
    const char* name;
    QByteArray bytes;
    const char* description;
  } cases[] = {
      {"short.txt", good.left(good.lastIndexOf(',')), "Input past end of file"},
      {"big.txt", QByteArray("70000,") + good, "Overflow"},
      {"word.txt", QByteArray("1,x,") + good, "Type mismatch"},
      {"empty.txt", QByteArray(), "Input past end of file"},
  };
  for (const auto& c : cases) {
    error.clear();
    EXPECT_FALSE(LoadGlyphTable(write(QLatin1String(c.name), c.bytes), &error)) << c.name;
    // Only the start of the message is compared, so the loader may add details after the
    // description.
    EXPECT_TRUE(error.startsWith(QLatin1String(c.description))) << c.name << ": " << error.toStdString();
  }
  EXPECT_FALSE(LoadGlyphTable(dir.filePath(QStringLiteral("missing.txt")), &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("File not found")));
}

TEST(ShortPrint, GlyphsLandInTheirColumnsAndRows) {
  QString error;
  const auto table = LoadGlyphTable(FontFile(), &error);
  ASSERT_TRUE(table);
  ProgramBuilder b;
  // The builder counts lines from 0: line(0) prints as 001 and line(50) as 051.
  b.line(0).contact(I(1)).contactNC(M(12)).coil(Q(2));
  b.line(50).contact(T(3)).coil(M(64));
  ProgramData p = b.build();
  p.TitleBlock[2] = QStringLiteral("v7");
  p.TitleBlock[3] = QStringLiteral("Boss");
  // 44 characters, more than the 38 that fit on the first file-name line, so that the footer has
  // to wrap it.
  p.ProgramTitle = QString(40, QLatin1Char('n')) + QStringLiteral(".kw6");
  test::ScopedScriptedPrompts prompts;
  RecordingPrinter printers;
  const QString font = FontFile();
  PrintShort(p, printers, prompts, 0, font);
  EXPECT_TRUE(prompts.shown().empty());
  // The recording printer starts out as Landscape, so Portrait here can only come from the print
  // opening its document.
  EXPECT_EQ(printers.orientation, PrintOrientation::Portrait);
  const RecordingSurface& s = *printers.last();
  EXPECT_TRUE(s.ended);
  EXPECT_EQ(s.PageCount(), 1);

  // Line 1: "001", the separator, then its twelve cells.
  const int line1[] = {48, 48, 49, 128};
  // The codes are the characters "0", "0", "1" and the empty cell 128.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(DrawnGlyph(s, c, 0), Glyph(*table, line1[c])) << c;
  for (int l = 0; l < 12; ++l) EXPECT_EQ(DrawnGlyph(s, 4 + l, 0), Glyph(*table, p.Cell(0, l))) << l;
  // Line 51 opens the second block at column 18; line 250 ends the fifth.
  EXPECT_EQ(DrawnGlyph(s, 18, 0), Glyph(*table, '0'));
  EXPECT_EQ(DrawnGlyph(s, 19, 0), Glyph(*table, '5'));
  EXPECT_EQ(DrawnGlyph(s, 20, 0), Glyph(*table, '1'));
  EXPECT_EQ(DrawnGlyph(s, 22, 0), Glyph(*table, 'T'));
  // Element numbers start at code 210, so the 3 of T3 is 210 + 3 - 1 = 212.
  EXPECT_EQ(DrawnGlyph(s, 23, 0), Glyph(*table, 212));
  const int line250[] = {50, 53, 48};
  for (int c = 0; c < 3; ++c) EXPECT_EQ(DrawnGlyph(s, 72 + c, 49), Glyph(*table, line250[c]));
  // The rule: glyph 133 in columns 0..79 of row 66, nothing in rows 50..65.
  for (int c : {0, 40, 79}) EXPECT_EQ(DrawnGlyph(s, c, 66), Glyph(*table, 133)) << c;
  // One column past the rule stays empty, which pins its width to 80 cells.
  EXPECT_EQ(DrawnGlyph(s, 80, 66), std::vector<int16_t>(kGlyphDots, 0));
  for (const auto& d : s.dots) {
    // Integer division takes a dot to its dot row and then to its glyph row, so this covers dots
    // in any column, not just the cells compared above.
    const int row = (d.y - kGlyphTop) / kGlyphDotPitch / kGlyphRows;
    EXPECT_TRUE(row < 50 || row == 66) << row;
    EXPECT_EQ(d.diameter, kGlyphDotDiameter);
  }
  // The footer has to start lower than the rule, or its text would be printed over it.
  EXPECT_GT(s.textTop, GlyphDotY(66, 0));

  // Title block entry 3 goes to "Approved by" and entry 2 to "Version"; the unset ones print as
  // bare labels. The name breaks after 38 characters, which leaves two of the 40 n's and the
  // extension for the next line.
  EXPECT_EQ(s.Texts(), (QStringList{QString(), QStringLiteral("\t\tPage no. : 1"), QString(),
                                    QStringLiteral("\t\tProject : "), QStringLiteral("\t\tAuthor : "),
                                    QStringLiteral("\t\tApproved by : Boss"),
                                    QStringLiteral("\t\tVersion : v7\t\tDate : "),
                                    QStringLiteral("\t\tFile Name    : ") + QString(38, QLatin1Char('n')) +
                                        QStringLiteral(" - "),
                                    QStringLiteral("\t\t\tnn.kw6")}));
}

TEST(ShortPrint, AMissingOrBrokenFontPrintsNothing) {
  QTemporaryDir dir;
  test::ScopedScriptedPrompts prompts;
  RecordingPrinter printers;
  ProgramData p;
  // The folder is empty, so the font cannot be found. The document has been opened by then and
  // must still be ended, with no page in it.
  PrintShort(p, printers, prompts, 0, dir.filePath(QStringLiteral("pascii2.txt")));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_TRUE(prompts.shown()[0].text.startsWith(QStringLiteral("File not found")));
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
  ASSERT_TRUE(printers.last());
  EXPECT_TRUE(printers.last()->ended);
  EXPECT_EQ(printers.last()->PageCount(), 0);
}

TEST(ShortPrint, AnUnknownCellValueStopsTheListingWithoutRuleAndFooter) {
  QString error;
  const auto table = LoadGlyphTable(FontFile(), &error);
  ASSERT_TRUE(table);
  ProgramData p;
  p.Cell(2, 5) = 300;
  test::ScopedScriptedPrompts prompts;
  RecordingSurface s;
  // Calls the listing directly on a surface with a good table, so the cell value is the only thing
  // that can stop it.
  PrintShortListing(s, *table, p, 0, prompts);
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Subscript out of range")});
  EXPECT_TRUE(s.lines.empty()) << "no footer";
  for (const auto& d : s.dots) EXPECT_LE((d.y - kGlyphTop) / kGlyphDotPitch / kGlyphRows, 2);
}

TEST(ShortPrint, PdfIsExactlyOnePortraitPage) {
  QTemporaryDir dir;
  ProgramBuilder b;
  for (int i = 0; i < 250; i += 3) b.line(i).contact(I(i % 8 + 1)).contactNC(M(i % 64 + 1)).coil(Q(i % 4 + 1));
  ProgramData p = b.build();
  p.TitleBlock[0] = QStringLiteral("Water works");
  // The first 38 characters end at "file-name", so "-indeed.kw6" moves to the second line in one
  // piece and can be searched for below.
  p.ProgramTitle = QStringLiteral("water-works-with-a-very-long-file-name-indeed.kw6");
  QtPrinterAccess printers;
  printers.forcedPdf = dir.filePath(QStringLiteral("short.pdf"));
  test::ScopedScriptedPrompts prompts;
  PrintShort(p, printers, prompts, 0, FontFile());
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
  const PdfInfo info = ReadPdfInfo(printers.forcedPdf);
  EXPECT_EQ(info.pages, 1);
  EXPECT_FALSE(info.landscape);
  const QString text = PdfText(printers.forcedPdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Water works")));
  EXPECT_TRUE(text.contains(QStringLiteral("indeed.kw6"))) << "the wrapped file name is on the page";
  // Keeps pictures to look at when a picture folder is set; the test's result does not depend on
  // them.
  SavePdfPages(printers.forcedPdf, QStringLiteral("short-print"));
}

}  // namespace
}  // namespace mirvane
