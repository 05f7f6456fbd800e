// The print module: the printers the program loads on the first print. The
// main window's prints go through it to a PDF, as a user starts them; without
// the module a print says why it cannot start.

#include "printing/PrinterSetup.h"
#include "printing/ui/DetailPrinter.h"
#include "printing/ui/PrintModule.h"
#include "printing/ui/print_pages_form.h"
#include "shell/AppContext.h"
#include "shell/ui/PrintingHost.h"
#include "shell/ui/frmMain.h"
#include "commands/MenuTree.h"
#include "editor/ui/Form1.h"
#include "platform/TimingProfile.h"
#include "support/ProgramBuilder.h"
#include "support/RealMainWindow.h"
#include "support/ScriptedPrompts.h"
#include "printing_tools.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

// Beside the program, then the installed library folder; the build tree's
// module only for a program inside the build tree, as this test is.
TEST(PrintModuleSearch, LooksWhereTheProgramsFilesAreAndTheBuildTreeOnlyForProgramsInIt) {
  const QStringList here = PrintModuleCandidatesFor(ProgramFolder());
  ASSERT_EQ(here.size(), 3);
  EXPECT_EQ(here[0], QDir(ProgramFolder()).filePath(QLatin1String(kPrintModuleFileName)));
  EXPECT_TRUE(QFileInfo::exists(here[2])) << here[2].toStdString();
  EXPECT_EQ(QFileInfo(here[2]).fileName(), QLatin1String(kPrintModuleFileName));
  const QStringList installed = PrintModuleCandidatesFor(QStringLiteral("/usr/bin"));
  ASSERT_EQ(installed.size(), 2) << "no build tree for an installed program";
  EXPECT_EQ(installed[0], QStringLiteral("/usr/bin/libmirvane_print.so"));
  EXPECT_TRUE(installed[1].startsWith(QStringLiteral("/usr/lib")) &&
              installed[1].endsWith(QStringLiteral("/mirvane/libmirvane_print.so")))
      << installed[1].toStdString();
}

TEST(PrintModuleMissing, APrintSaysTheModuleIsMissingAndNothingElse) {
  test::ScopedScriptedPrompts prompts;
  std::unique_ptr<PrinterAccess> printers =
      NewModulePrinters({QStringLiteral("/nonexistent/mirvane/libmirvane_print.so")});
  EXPECT_EQ(printers->PrinterCount(), 1) << "not the no-printer message: the module is what is missing";
  EXPECT_EQ(SetupPrinter(*printers, prompts, 0, PrintOrientation::Portrait), nullptr);
  const test::ShownPrompt expected{
      QStringLiteral("The printing module could not be loaded: libmirvane_print.so was not found in "
                     "/nonexistent/mirvane.\r\nReinstall the program to restore it."),
      PromptIcon::Critical, PromptButtons::Ok, QStringLiteral("Mirvane")};
  EXPECT_EQ(prompts.shown(), std::vector<test::ShownPrompt>{expected});
  QString error;
  EXPECT_EQ(printers->OpenDocument(PrintOrientation::Portrait, &error), nullptr);
  EXPECT_EQ(error, expected.text);
}

// The main window with the program's own module printers, every print going
// to a PDF file as MIRVANE_PRINT_PDF names it.
class PrintModuleWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    timing.PrintLayoutPauseMs = 1;
    timing.PrintCapturePauseMs = 1;
    SetTiming(&timing);
    pdf = dir.filePath(QStringLiteral("module.pdf"));
    qputenv("MIRVANE_PRINT_PDF", pdf.toLocal8Bit());
    printers = NewModulePrinters(PrintModuleCandidatesFor(ProgramFolder()));
    SetAppPrinters(printers.get());
    w = test::OpenRealMainWindow(ctx, dir);
    QApplication::processEvents();
    host = w->findChild<PrintingHost*>();
    ASSERT_TRUE(host);
  }
  void TearDown() override {
    test::CloseRealMainWindow(w);
    SetAppPrinters(nullptr);
    qunsetenv("MIRVANE_PRINT_PDF");
    SetTiming(nullptr);
  }

  // Lines 1, 12 and 23 used: three detail pages.
  void LoadProgram() {
    ProgramBuilder b;
    b.line(0).contact(I(1)).coil(Q(1));
    b.line(11).contact(I(2)).coil(M(5));
    b.line(22).contact(T(3)).coil(Q(2));
    ProgramData p = b.build();
    p.ProgramPath = QStringLiteral("/home/user/programs/conveyor.kw6");
    p.ProgramTitle = QStringLiteral("conveyor.kw6");
    ctx.document.Replace([&](ProgramData& program) { program = p; });
    w->findChild<Form1*>()->RefreshLadderScreen(false);
  }

  QTemporaryDir dir;
  QString pdf;
  TimingProfile timing;
  std::unique_ptr<PrinterAccess> printers;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  std::unique_ptr<frmMain> w;
  PrintingHost* host = nullptr;
};

// The detailed print needs the module's printer to take pictures: all three
// pages come out, in landscape.
TEST_F(PrintModuleWindowTest, TheDetailedPrintDrawsItsPagesThroughTheModule) {
  LoadProgram();
  int dialogs = 0;
  host->detail().showPageDialog = [&](print_pages_form& d) {
    ++dialogs;
    d.show();  // as the user sees it: every page ticked
    QApplication::processEvents();
    d.okButton()->click();
  };
  w->RunCommand(CommandId::mnuFilePrintDetail);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
  const PdfInfo info = ReadPdfInfo(pdf);
  EXPECT_EQ(info.pages, 3);
  EXPECT_TRUE(info.landscape) << info.raw.toStdString();
  for (int page = 1; page <= 3; ++page) {
    EXPECT_TRUE(PdfPageText(pdf, page).contains(QStringLiteral("%1 of 3").arg(page))) << page;
  }
}

// A text print through the same printers.
TEST_F(PrintModuleWindowTest, TheParameterPrintGoesThroughTheModuleToo) {
  LoadProgram();
  w->RunCommand(CommandId::mnuPrintParameters);
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
  const PdfInfo info = ReadPdfInfo(pdf);
  EXPECT_GE(info.pages, 1);
  EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("/home/user/programs/conveyor.kw6")));
}

}  // namespace
}  // namespace mirvane
