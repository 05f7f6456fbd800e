/*
 * Runs the four kinds of printout from the menu and from the print entries, through one wrapper
 * that switches editing off for the duration. InstallPrinting binds both entry points of a
 * printout to the same method, and that method passes its work to Run as a lambda. Run lets one
 * printout in at a time and turns the commands on again when the work returns.
 */
#include "shell/ui/PrintingHost.h"

#include "commands/CommandState.h"
#include "editor/CellRendering.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "printing/CommentPrint.h"
#include "printing/ParameterPrint.h"
#include "printing/PrinterSetup.h"
#include "printing/ShortPrint.h"
#include "printing/ui/DetailPrinter.h"
#include "printing/ui/PrintModule.h"
#include "printing/ui/print_pages_form.h"
#include "shell/ui/frmMain.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace mirvane {
namespace {

// The ladder window draws its symbols at the height of its screen over 768.
double LadderDrawScale(const QWidget& window) {
  // A screen 1080 high gives 1080 / 768 = 1.41. With no screen or a height of zero the scale is
  // 1.0.
  const QScreen* s = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  const int h = s ? s->geometry().height() : 768;
  return h > 0 ? h / 768.0 : 1.0;
}

}  // namespace

PrintingHost::PrintingHost(frmMain& main, AppContext& ctx)
    : QObject(&main),
      main_(main),
      ctx_(ctx),
      detail_(std::make_unique<DetailPrinter>(main, ctx.scale, main.timer(QStringLiteral("tmrPrint")), ctx.PrintWait)) {
  setObjectName(QStringLiteral("PrintingHost"));
}

// Defined here, where DetailPrinter is a complete type, as the unique_ptr needs for deleting it.
PrintingHost::~PrintingHost() = default;

void PrintingHost::Run(const std::function<void()>& print) {
  // A print command that arrives while another is running is dropped, not queued.
  if (busy_) return;
  busy_ = true;
  CommandSet& c = main_.commands();
  EnableEditCommands(c, false, ctx_.RunMode);
  UpdateUndoRedoCommands(c, false, ctx_.RunMode, false, false);
  print();
  EnableEditCommands(c, true, ctx_.RunMode);
  // Undo and redo are asked for again after printing, not restored from saved values.
  UpdateUndoRedoCommands(c, true, ctx_.RunMode, ctx_.document.CanUndo(), ctx_.document.CanRedo());
  busy_ = false;
}

void PrintingHost::PrintDetail() {
  Run([this] {
    detail_->PrintDetail(ctx_.program, SymbolStyle(main_.ViewMode()), LadderDrawScale(main_),
                         ctx_.settings.LanguageOffset);
  });
}

void PrintingHost::PrintShort() {
  Run([this] {
    // The namespace is needed because the method hides the free function of the same name.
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

PrintingHost* InstallPrinting(frmMain& main, AppContext& ctx) {
  // The default printers are installed before any handler can ask for AppPrinters.
  InstallDefaultPrinters();
  auto* host = new PrintingHost(main, ctx);
  const struct {
    CommandId menuItem;
    PrintEntryId entryKey;
    void (PrintingHost::*print)();
  } commands[] = {
      {CommandId::mnuFilePrintShort, PrintEntryId::ProgramInShort, &PrintingHost::PrintShort},
      {CommandId::mnuFilePrintDetail, PrintEntryId::ProgramInDetail, &PrintingHost::PrintDetail},
      {CommandId::mnuPrintParameters, PrintEntryId::Parameters, &PrintingHost::PrintParameters},
      {CommandId::mnuPrintComments, PrintEntryId::Comments, &PrintingHost::PrintAllComments},
  };
  for (const auto& c : commands) {
    // The method pointer is copied into the lambda, since the table is gone once this function
    // returns.
    auto run = [host, print = c.print] { (host->*print)(); };
    main.SetCommandHandler(c.menuItem, run);
    main.SetPrintHandler(c.entryKey, run);
  }
  return host;
}

}  // namespace mirvane
