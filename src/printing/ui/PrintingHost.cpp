/*
 * Connects the print commands of the main window to the code that prints. InstallPrinting sets up
 * the printers, creates the host and registers one handler per print for both its menu item and
 * its entry key. Each handler calls a Print method, which passes its work to Run, and Run keeps
 * the edit commands off and further prints out until that work returns.
 */
#include "printing/ui/PrintingHost.h"

#include "commands/CommandState.h"
#include "editor/ui/Form1.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "printing/CommentPrint.h"
#include "printing/ParameterPrint.h"
#include "printing/PrinterSetup.h"
#include "printing/ShortPrint.h"
#include "printing/ui/DetailPrinter.h"
#include "printing/ui/QtPrinting.h"
#include "printing/ui/print_pages_form.h"
#include "shell/ui/frmMain.h"

#include <QDir>


namespace mirvane {

PrintingHost::PrintingHost(frmMain& main, AppContext& ctx, Form1& ladder)
    : QObject(&main), main_(main), ctx_(ctx), detail_(std::make_unique<DetailPrinter>(main, ctx, ladder)) {
  setObjectName(QStringLiteral("PrintingHost"));
}

PrintingHost::~PrintingHost() = default;

void PrintingHost::Run(const std::function<void()>& print) {
  // Dialogs and pauses inside a print can run an event loop, so a second print command may arrive
  // here before the first has returned; it is dropped, not queued.
  if (busy_) return;
  busy_ = true;
  CommandSet& c = main_.commands();
  EnableEditCommands(c, false, ctx_.RunMode);
  UpdateUndoRedoCommands(c, false, ctx_.RunMode, false, false);
  print();
  EnableEditCommands(c, true, ctx_.RunMode);
  // Whether undo and redo are possible is asked of the document now, after the print, rather than
  // restored from a saved state.
  UpdateUndoRedoCommands(c, true, ctx_.RunMode, ctx_.document.CanUndo(), ctx_.document.CanRedo());
  busy_ = false;
}

void PrintingHost::PrintDetail() {
  Run([this] { detail_->PrintDetail(); });
}

void PrintingHost::PrintShort() {
  Run([this] {
    // The mirvane:: qualifier is needed: inside the class the plain name finds the member, which
    // hides the free function.
    mirvane::PrintShort(ctx_.program, AppPrinters(), AppPrompts(), ctx_.settings.LanguageOffset,
                        QDir(ApplicationFolder()).filePath(PrintFontFileName()));
  });
}

void PrintingHost::PrintParameters() {
  Run([this] { mirvane::PrintParameters(ctx_.program, AppPrinters(), AppPrompts(), ctx_.settings.LanguageOffset); });
}

void PrintingHost::PrintAllComments() {
  Run([this] { mirvane::PrintAllComments(ctx_.program, AppPrinters(), AppPrompts(), ctx_.settings.LanguageOffset); });
}

PrintingHost* InstallPrinting(frmMain& main, AppContext& ctx, Form1& ladder) {
  InstallDefaultPrinters();
  // The constructor makes `main` the QObject parent, which deletes the host; the returned pointer
  // is not for the caller to delete.
  auto* host = new PrintingHost(main, ctx, ladder);
  const struct {
    const char* menuItem;
    const char* entryKey;
    void (PrintingHost::*print)();
  } commands[] = {
      {"mnuFilePrintShort", "Program In Short", &PrintingHost::PrintShort},
      {"mnuFilePrintDetail", "Program In Detail", &PrintingHost::PrintDetail},
      {"mnuPrintParameters", "Parameters", &PrintingHost::PrintParameters},
      {"mnuPrintComments", "Comments", &PrintingHost::PrintAllComments},
  };
  for (const auto& c : commands) {
    // Copies the member pointer out of the local table, which is gone by the time a command runs.
    auto run = [host, print = c.print] { (host->*print)(); };
    main.SetCommandHandler(QLatin1String(c.menuItem), run);
    main.SetPrintHandler(QLatin1String(c.entryKey), run);
  }
  return host;
}

}  // namespace mirvane
