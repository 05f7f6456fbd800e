// The detailed print on the main window as the program builds it: the page
// dialog, the PDF it writes (checked with poppler's tools), the editor put back
// as it was, and the guards around a print (empty program, cancelled set-up,
// a second print or an edit started while one runs).

#include "editor/ui/Form1.h"
#include "model/ProgramFile.h"
#include "model/ProgramOps.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TimingProfile.h"
#include "platform/Twips.h"
#include "printing/RecordingSurface.h"
#include "printing/ui/DetailPrinter.h"
#include "printing/ui/PrintingHost.h"
#include "printing/ui/QtPrinting.h"
#include "printing/ui/print_pages_form.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "support/CommandPrinters.h"
#include "support/RealMainWindow.h"
#include "support/ProgramBuilder.h"
#include "support/QtPrinters.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompts.h"
#include "printing_tools.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

class CountingPrinters : public PrinterAccess {
 public:
  int dialogs = 0;
  int PrinterCount() const override { return 1; }
  Outcome ShowSetupDialog(PrintOrientation, QString*) override {
    ++dialogs;
    return Outcome::Cancelled;
  }
  std::unique_ptr<PrintSurface> OpenDocument(PrintOrientation, QString*) override { return nullptr; }
};

class DetailPrintWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    timing.PrintLayoutPauseMs = 1;
    timing.PrintCapturePauseMs = 1;
    SetTiming(&timing);
    pdf = dir.filePath("detail.pdf");
    printers.forcedPdf = pdf;
    SetAppPrinters(&printers);
    w = test::OpenRealMainWindow(ctx, dir);
    QApplication::processEvents();
    form = w->findChild<Form1*>();
    host = w->findChild<PrintingHost*>();
    ASSERT_TRUE(form && host);
  }
  void TearDown() override {
    test::CloseRealMainWindow(w);
    SetAppPrinters(nullptr);
    SetTiming(nullptr);
  }

  // A program whose last used line is 23, opened from a path.
  void LoadProgramOf23Lines() {
    ProgramBuilder b;
    b.line(0).contact(I(1)).coil(Q(1));
    b.line(11).contact(I(2)).coil(M(5));
    b.line(22).contact(T(3)).coil(Q(2));
    ProgramData p = b.build();
    for (int i = 0; i < 9; ++i) p.TitleBlock[static_cast<size_t>(i)] = ctx.program.TitleBlock[static_cast<size_t>(i)];
    p.ProgramPath = QStringLiteral("/home/user/programs/pump-station.kw6");
    p.ProgramTitle = QStringLiteral("pump-station.kw6");
    p.TitleBlock[0] = QStringLiteral("Pump station");
    p.TitleBlock[1] = QStringLiteral("J. Doe");
    p.TitleBlock[5] = QStringLiteral("my page");
    p.LineComments[11] = QStringLiteral("Second page starts here");
    ctx.document.Replace([&](ProgramData& program) { program = p; });
    form->RefreshLadderScreen(false);
  }

  QTemporaryDir dir;
  QString pdf;
  TimingProfile timing;
  QtPrinterAccess printers;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  std::unique_ptr<frmMain> w;
  Form1* form = nullptr;
  PrintingHost* host = nullptr;
};

TEST_F(DetailPrintWindowTest, PagesTwoAndThreeOfThreePrintAsTwoLandscapePagesAndTheEditorComesBack) {
  LoadProgramOf23Lines();
  form->SetTopLine(5);
  QApplication::processEvents();
  const auto titleBefore = ctx.program.TitleBlock;
  const bool toolboxBefore = w->toolboxSubWindow()->isVisible();
  const bool errorsBefore = w->errorListSubWindow()->isVisible();
  ASSERT_TRUE(toolboxBefore);
  ASSERT_TRUE(errorsBefore);
  const QRect frameBefore = w->ladderSubWindow()->geometry();

  int dialogs = 0;
  host->detail().showPageDialog = [&](print_pages_form& d) {
    ++dialogs;
    d.show();
    QApplication::processEvents();
    test::Shot(d, QStringLiteral("print-pages-form"));
    for (int i = 0; i < kDetailMaxPages; ++i) {
      EXPECT_EQ(d.box(i)->isEnabled(), i < 3) << i;
      EXPECT_EQ(d.box(i)->isChecked(), i < 3) << i;
    }
    EXPECT_FALSE(d.selectAllButton()->isEnabled());
    EXPECT_TRUE(d.deselectAllButton()->isEnabled());
    d.box(0)->click();
    EXPECT_TRUE(d.selectAllButton()->isEnabled()) << "box 1 cleared";
    // While the dialog is up, neither editing nor another print can start.
    EXPECT_FALSE(w->action(CommandId::mnuFileNew)->isEnabled());
    EXPECT_FALSE(w->action(CommandId::mnuFilePrintDetail)->isEnabled());
    EXPECT_FALSE(w->toolButton(ButtonId::Print)->isEnabled());
    w->RunCommand(CommandId::mnuFilePrintDetail);
    // The main window arranging its children meanwhile must not shrink what is captured.
    w->ArrangeChildWindows();
    test::Shot(*w, QStringLiteral("detail-print-look"));
    d.okButton()->click();
  };
  QImage lastPage;
  host->detail().pageCaptured = [&](const QImage& img) { lastPage = img; };
  w->RunCommand(CommandId::mnuFilePrintDetail);
  EXPECT_EQ(dialogs, 1) << "the print started inside the first one was refused";
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
  if (!test::ShotDir().isEmpty()) lastPage.save(test::ShotDir() + QStringLiteral("/detail-print-page.png"));
  const QSize printLook = QSize(TwipsToPixels(15315), TwipsToPixels(12190)).boundedTo(form->maximumSize());
  EXPECT_EQ(lastPage.size() / lastPage.devicePixelRatio(), printLook) << "the whole print look was captured";

  const PdfInfo info = ReadPdfInfo(pdf);
  EXPECT_EQ(info.pages, 2);
  EXPECT_TRUE(info.landscape) << info.raw.toStdString();
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Model:"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("2 of 3")));
  EXPECT_TRUE(text.contains(QStringLiteral("3 of 3")));
  EXPECT_FALSE(text.contains(QStringLiteral("1 of 3"))) << "page 1 was not ticked";
  EXPECT_TRUE(text.contains(QStringLiteral("/home/user/programs/pump-station.kw6")));
  EXPECT_TRUE(text.contains(QStringLiteral("Second page starts here")));
  SavePdfPages(pdf, QStringLiteral("detail-print"));

  // The editor as it was.
  EXPECT_EQ(form->verticalScrollBar()->value(), 5);
  EXPECT_EQ(ctx.editor.TopLine, 5);
  EXPECT_EQ(w->toolboxSubWindow()->isVisible(), toolboxBefore);
  EXPECT_EQ(w->errorListSubWindow()->isVisible(), errorsBefore);
  EXPECT_TRUE(w->toolbar()->isVisible());
  EXPECT_TRUE(w->action(CommandId::mnuViewFuncSelector)->isChecked());
  EXPECT_TRUE(w->action(CommandId::mnuViewErrors)->isChecked());
  EXPECT_EQ(ctx.program.TitleBlock, titleBefore) << "the page field keeps the user's text";
  EXPECT_FALSE(ctx.program.ProgramModified);
  EXPECT_EQ(w->ladderSubWindow()->geometry(), frameBefore);
  EXPECT_TRUE(form->verticalScrollBar()->isVisible());
  EXPECT_TRUE(form->gridArea()->isEnabled());
  EXPECT_EQ(ctx.editor.DrawColour, kDefaultDrawColour);
  EXPECT_EQ(ctx.editor.LinkBackColour, kLinkBack);
  EXPECT_FALSE(form->findChild<QLabel*>(QStringLiteral("lblPLCModel"))->isVisible());
  EXPECT_TRUE(w->action(CommandId::mnuFileNew)->isEnabled());
  EXPECT_TRUE(w->toolButton(ButtonId::Print)->isEnabled());
  EXPECT_FALSE(ctx.editor.PrintingPages);
  test::Shot(*w, QStringLiteral("detail-print-after"));
}

TEST_F(DetailPrintWindowTest, CancelledPageDialogPrintsNothingAndRestores) {
  LoadProgramOf23Lines();
  form->SetTopLine(12);
  host->detail().showPageDialog = [](print_pages_form& d) {
    d.show();
    QApplication::processEvents();
    d.cancelButton()->click();
  };
  w->RunCommand(CommandId::mnuFilePrintDetail);
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_EQ(form->verticalScrollBar()->value(), 12);
  EXPECT_TRUE(w->toolboxSubWindow()->isVisible());
  EXPECT_TRUE(w->errorListSubWindow()->isVisible());

  // OK with no box ticked prints nothing either.
  host->detail().showPageDialog = [](print_pages_form& d) {
    d.show();
    QApplication::processEvents();
    d.deselectAllButton()->click();
    EXPECT_FALSE(d.deselectAllButton()->isEnabled());
    d.okButton()->click();
  };
  w->RunCommand(CommandId::mnuFilePrintDetail);
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_EQ(form->verticalScrollBar()->value(), 12);
}

TEST_F(DetailPrintWindowTest, EmptyProgramSaysNothingToPrintWithoutAPrinterDialog) {
  CountingPrinters counting;
  SetAppPrinters(&counting);
  w->RunCommand(CommandId::mnuFilePrintDetail);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Nothing to Print! "));
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
  EXPECT_EQ(counting.dialogs, 0);

  // A cancelled set-up: no message, nothing changed.
  prompts.clear();
  LoadProgramOf23Lines();
  w->toolbarMain_ButtonMenuClick(PrintEntryId::ProgramInDetail);
  EXPECT_EQ(counting.dialogs, 1);
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_TRUE(w->toolboxSubWindow()->isVisible());
  EXPECT_TRUE(w->action(CommandId::mnuFileNew)->isEnabled());
}

TEST_F(DetailPrintWindowTest, TheOtherPrintsRunFromTheMenuAndTheDropDown) {
  LoadProgramOf23Lines();
  SetApplicationFolderOverride(QStringLiteral(MIRVANE_TEST_DATA_DIR "/../../data"));
  const struct {
    CommandId menuItem;
    PrintEntryId entryKey;
    const char* expected;
    int pages;
  } prints[] = {{CommandId::mnuFilePrintShort, PrintEntryId::ProgramInShort, "Pump station", 1},
                {CommandId::mnuPrintParameters, PrintEntryId::Parameters, "Timer Block Parameters", 1},
                {CommandId::mnuPrintComments, PrintEntryId::Comments, "Second page starts here", 1}};
  for (const auto& p : prints) {
    for (bool fromMenu : {true, false}) {
      QFile::remove(pdf);
      if (fromMenu)
        w->action(p.menuItem)->trigger();
      else
        w->toolbarMain_ButtonMenuClick(p.entryKey);
      EXPECT_TRUE(prompts.shown().empty()) << p.menuItem << prompts.texts().join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(ReadPdfInfo(pdf).pages, p.pages) << p.menuItem;
      EXPECT_TRUE(PdfText(pdf).contains(QLatin1String(p.expected))) << p.menuItem;
      if (fromMenu) SavePdfPages(pdf, CommandName(p.menuItem));
    }
  }
  EXPECT_TRUE(w->action(CommandId::mnuFileNew)->isEnabled());
  SetApplicationFolderOverride(QString());
}

// The drop-down tells its items apart by their keys, so each starts its
// print whatever language their captions are in.
TEST(PrintDropDown, EveryItemStartsItsPrintInAllFourLanguages) {
  QTemporaryDir dir;
  SetRegistryFileOverride(dir.filePath("registry.ini"));
  SetAppDataFolderOverride(dir.filePath("appdata"));
  test::ScopedScriptedPrompts prompts;
  for (int offset : {0, 900, 1800, 2700}) {
    AppContext ctx;
    ctx.settings.LanguageOffset = offset;
    frmMain w(ctx);
    w.Load();
    QStringList started;
    for (PrintEntryId key : {PrintEntryId::ProgramInShort, PrintEntryId::ProgramInDetail, PrintEntryId::Parameters,
                             PrintEntryId::Comments})
      w.SetPrintHandler(key, [&started, key] { started << PrintEntryName(key); });
    QMenu* drop = w.toolButton(ButtonId::Print)->menu();
    ASSERT_TRUE(drop);
    QStringList captions;
    for (QAction* a : drop->actions()) {
      captions << a->text();
      a->trigger();
    }
    EXPECT_EQ(started, (QStringList{QStringLiteral("Program In Short"), QStringLiteral("Program In Detail"),
                                    QStringLiteral("Parameters"), QStringLiteral("Comments")}))
        << offset << ": " << captions.join(QLatin1Char('|')).toStdString();
  }
  SetRegistryFileOverride(QString());
  SetAppDataFolderOverride(QString());
}

}  // namespace
}  // namespace mirvane
