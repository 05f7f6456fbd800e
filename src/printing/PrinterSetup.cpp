#include "printing/PrinterSetup.h"

#include "model/Language.h"
#include "platform/Prompts.h"

namespace mirvane {
namespace {

class NoPrinters : public PrinterAccess {
 public:
  int PrinterCount() const override { return 0; }
  Outcome ShowSetupDialog(PrintOrientation, QString*) override { return Outcome::Cancelled; }
  std::unique_ptr<PrintSurface> OpenDocument(PrintOrientation, QString* error) override {
    if (error) *error = QStringLiteral("No printer is installed.");
    return nullptr;
  }
};

NoPrinters gNoPrinters;
PrinterAccess* gPrinters = nullptr;

}  // namespace

PrinterAccess& AppPrinters() { return gPrinters ? *gPrinters : gNoPrinters; }
void SetAppPrinters(PrinterAccess* printers) { gPrinters = printers; }
bool AppPrintersInstalled() { return gPrinters != nullptr; }

std::unique_ptr<PrintSurface> SetupPrinter(PrinterAccess& printers, Prompts& prompts, int languageOffset,
                                           PrintOrientation orientation) {
  if (printers.PrinterCount() <= 0) {
    prompts.Message(ResText(4209, languageOffset), PromptIcon::Warning);
    return nullptr;
  }
  QString error;
  switch (printers.ShowSetupDialog(orientation, &error)) {
    case PrinterAccess::Outcome::Cancelled:
      return nullptr;
    case PrinterAccess::Outcome::Failed:
      prompts.Message(error, PromptIcon::Critical);
      return nullptr;
    case PrinterAccess::Outcome::Accepted:
      break;
  }
  // The print's own orientation wins over the one picked in the dialog.
  std::unique_ptr<PrintSurface> surface = printers.OpenDocument(orientation, &error);
  // The caller gets the nullptr after the message and needs to show nothing more.
  if (!surface) prompts.Message(error, PromptIcon::Critical);
  return surface;
}

void ReportPrintFailure(Prompts& prompts, const QString& description) {
  prompts.Message(description, PromptIcon::Critical);
}

}  // namespace mirvane
