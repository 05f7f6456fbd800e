// The printer surface on real paper sizes: the text size leaves room for 66
// counted lines, the footer and a wrapped file name on A4 and on Letter, the
// widest line fits across, and the short print's footer ends on its page.

#include "printing/ShortPrint.h"
#include "printing/TextPages.h"
#include "printing/module/QtPrinting.h"
#include "printing_tools.h"
#include "support/ProgramBuilder.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

std::unique_ptr<QtPrintSurface> Open(QtPrinterAccess& printers, QPageSize::PageSizeId paper, PrintOrientation o) {
  printers.configure = [paper](QPrinter& p) { p.setPageSize(QPageSize(paper)); };
  QString error;
  EXPECT_EQ(printers.ShowSetupDialog(o, &error), PrinterAccess::Outcome::Accepted);
  std::unique_ptr<PrintSurface> s = printers.OpenDocument(o, &error);
  return std::unique_ptr<QtPrintSurface>(dynamic_cast<QtPrintSurface*>(s.release()));
}

TEST(QtPrintSurface, TextPagesFitA4AndLetter) {
  QTemporaryDir dir;
  QtPrinterAccess printers;
  printers.forcedPdf = dir.filePath(QStringLiteral("fit.pdf"));
  for (auto paper : {QPageSize::A4, QPageSize::Letter}) {
    std::unique_ptr<QtPrintSurface> s = Open(printers, paper, PrintOrientation::Portrait);
    ASSERT_TRUE(s);
    const QSizeF area = s->PrintableTwips();
    // 66 counted lines, the 8 lines of the footer block and five file-name lines.
    const int lines = 66 + 8 + static_cast<int>(FooterFileNameLines(QString(38 + 4 * 51, QLatin1Char('p'))).size());
    EXPECT_LE(lines, kTextLinesPerSheet);
    EXPECT_LE(s->metrics().line * lines, area.height()) << paper;
    EXPECT_LE(4 * s->metrics().tab + 95 * s->metrics().underscore, area.width()) << paper;
    EXPECT_LE(kFooterRuleX + 96 * s->metrics().underscore, area.width()) << paper;
    EXPECT_GE(s->textPointSize(), 7.0) << "still readable";
  }
}

// A page of a text print fills its sheet: the footer of a full page ends
// near the foot of the sheet, not a dozen empty lines above it.
TEST(QtPrintSurface, ATextPageFillsItsSheet) {
  QTemporaryDir dir;
  for (auto paper : {QPageSize::A4, QPageSize::Letter}) {
    SCOPED_TRACE(paper);
    QtPrinterAccess printers;
    printers.forcedPdf = dir.filePath(QStringLiteral("full-%1.pdf").arg(paper));
    std::unique_ptr<QtPrintSurface> s = Open(printers, paper, PrintOrientation::Portrait);
    ASSERT_TRUE(s);
    ProgramData p;
    p.ProgramPath = QStringLiteral("/p/a.kw6");
    TextPrint t(*s, p);
    for (int i = 1; i <= 66; ++i) PrintLine(t, QStringLiteral("line%1").arg(i));
    ClosePrint(t);
    const PdfInfo info = ReadPdfInfo(printers.forcedPdf);
    ASSERT_EQ(info.pages, 2);
    const auto first = PdfWordBox(printers.forcedPdf, 1, QStringLiteral("line1"));
    const auto project = PdfWordBox(printers.forcedPdf, 1, QStringLiteral("Project"));
    const auto author = PdfWordBox(printers.forcedPdf, 1, QStringLiteral("Author"));
    const auto file = PdfWordBox(printers.forcedPdf, 1, QStringLiteral("File"));
    ASSERT_TRUE(first && project && author && file);
    const double pitch = author->top() - project->top();
    const double margin = 0.25 * 72;
    EXPECT_NEAR(first->top(), margin, pitch);
    // 75 of the sheet's 80 lines are taken: the footer ends five lines above its foot.
    const double below = info.heightPt - margin - file->bottom();
    EXPECT_LE(below, 6 * pitch) << below / pitch << " lines left below the footer";
    EXPECT_GE(below, 4 * pitch);
  }
}

TEST(QtPrintSurface, ShortFooterEndsOnItsPageOnLetter) {
  QTemporaryDir dir;
  QtPrinterAccess printers;
  printers.forcedPdf = dir.filePath(QStringLiteral("short-letter.pdf"));
  std::unique_ptr<QtPrintSurface> s = Open(printers, QPageSize::Letter, PrintOrientation::Portrait);
  ASSERT_TRUE(s);
  QString error;
  const auto table = LoadGlyphTable(QDir(QStringLiteral(MIRVANE_TEST_DATA_DIR "/../../data")).filePath(PrintFontFileName()), &error);
  ASSERT_TRUE(table) << error.toStdString();
  ProgramData p;
  p.ProgramTitle = QString(150, QLatin1Char('f'));  // four file-name lines
  test::ScopedScriptedPrompts prompts;
  PrintShortListing(*s, *table, p, 0, prompts);
  s->EndDoc();
  EXPECT_LE(s->textTop(), s->PrintableTwips().height());
  EXPECT_EQ(ReadPdfInfo(printers.forcedPdf).pages, 1);
}

TEST(QtPrinterAccess, TheSetupDialogDecidesAndAlwaysHasAPrinterToOffer) {
  qunsetenv("MIRVANE_PRINT_PDF");
  QtPrinterAccess printers;
  EXPECT_GE(printers.PrinterCount(), 1) << "the PDF writer counts";
  int shown = 0;
  bool answer = false;
  printers.runDialog = [&](QPrinter& p) {
    ++shown;
    EXPECT_TRUE(p.isValid());
    return answer;
  };
  QString error;
  EXPECT_EQ(printers.ShowSetupDialog(PrintOrientation::Portrait, &error), PrinterAccess::Outcome::Cancelled);
  EXPECT_EQ(printers.OpenDocument(PrintOrientation::Portrait, &error), nullptr) << "nothing kept after a cancel";
  answer = true;
  EXPECT_EQ(printers.ShowSetupDialog(PrintOrientation::Portrait, &error), PrinterAccess::Outcome::Accepted);
  auto surface = printers.OpenDocument(PrintOrientation::Landscape, &error);
  ASSERT_TRUE(surface);
  auto* qt = dynamic_cast<QtPrintSurface*>(surface.get());
  ASSERT_TRUE(qt);
  EXPECT_GT(qt->PrintableTwips().width(), qt->PrintableTwips().height()) << "the print's orientation wins";
  EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace mirvane
