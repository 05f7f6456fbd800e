/*
 * Provides printers that come from a module loaded at run time. ModulePrinters stands in as an
 * ordinary PrinterAccess and passes each question on to the real printers, which Printers()
 * fetches at the first one. If they cannot be had, the calls fail with the module's error text
 * instead, so callers need no separate case.
 */
#include "printing/ui/PrintModule.h"

#include "platform/ProgramModule.h"

namespace mirvane {

QString PrintModuleFailureText(const QString& detail) { return ModuleFailureText(QStringLiteral("printing"), detail); }

namespace {

// The lambda turns the untyped entry pointer back into PrintModuleEntry and passes the ABI number,
// for which the module answers null if it was built for another.
const ModulePlace kPrintPlace{
    kPrintModuleFileName,
    MIRVANE_PRINT_FROM_BIN,
    MIRVANE_PRINT_BUILD_PATH,
    kPrintModuleEntry,
    [](QFunctionPointer entry) -> void* { return reinterpret_cast<PrintModuleEntry>(entry)(kPrintModuleAbi); },
    PrintModuleFailureText,
};

// The module's printers, made when the first print asks for them.
class ModulePrinters : public PrinterAccess {
 public:
  explicit ModulePrinters(std::unique_ptr<ProgramModule> module) : module_(std::move(module)) {}

  int PrinterCount() const override {
    // Without the module there is still a printer: its set-up says why it cannot print.
    const PrinterAccess* printers = Printers();
    return printers ? printers->PrinterCount() : 1;
  }

  Outcome ShowSetupDialog(PrintOrientation requested, QString* error) override {
    PrinterAccess* printers = Printers();
    if (printers) return printers->ShowSetupDialog(requested, error);
    if (error) *error = module_->ErrorText();
    return Outcome::Failed;
  }

  std::unique_ptr<PrintSurface> OpenDocument(PrintOrientation orientation, QString* error) override {
    PrinterAccess* printers = Printers();
    if (printers) return printers->OpenDocument(orientation, error);
    if (error) *error = module_->ErrorText();
    return nullptr;
  }

 private:
  // Sets asked_ before trying, so a failed load is not repeated by later calls: they find
  // printers_ still null and take the failure path. The members are mutable because the const
  // PrinterCount also gets here.
  PrinterAccess* Printers() const {
    if (!asked_) {
      asked_ = true;
      if (auto* api = static_cast<PrintModuleApi*>(module_->Api())) printers_ = api->NewPrinters();
    }
    return printers_.get();
  }

  // Declared before printers_ so that it is destroyed after them, since their code lives in the
  // module.
  std::unique_ptr<ProgramModule> module_;
  mutable bool asked_ = false;
  mutable std::unique_ptr<PrinterAccess> printers_;
};

}  // namespace

QStringList PrintModuleCandidatesFor(const QString& programDir) {
  return ProgramModule::CandidatesFor(kPrintPlace, programDir);
}

std::unique_ptr<PrinterAccess> NewModulePrinters(QStringList candidates) {
  return std::make_unique<ModulePrinters>(std::make_unique<ProgramModule>(kPrintPlace, std::move(candidates)));
}

void InstallDefaultPrinters() {
  // Leaving early keeps printers installed beforehand, and the static below is then not even
  // constructed.
  if (AppPrintersInstalled()) return;
  // Lives as long as the program; holds no program state.
  static ModulePrinters printers(std::make_unique<ProgramModule>(kPrintPlace));
  SetAppPrinters(&printers);
}

}  // namespace mirvane
