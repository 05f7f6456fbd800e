#pragma once
// Every print starts here: is there a printer, the set-up dialog (printer,
// paper, orientation), then the document opened in the orientation the print
// needs, whatever the dialog said.

#include "printing/PrintSurface.h"

#include <QString>

#include <memory>

namespace mirvane {

class Prompts;

class PrinterAccess {
 public:
  virtual ~PrinterAccess() = default;

  enum class Outcome { Accepted, Cancelled, Failed };

  // Printers the user can print to (a PDF file counts as one).
  virtual int PrinterCount() const = 0;
  // The set-up dialog; `error` gets the description of a failure.
  virtual Outcome ShowSetupDialog(PrintOrientation requested, QString* error) = 0;
  // Opens the document on the chosen printer; nullptr and `error` on failure.
  virtual std::unique_ptr<PrintSurface> OpenDocument(PrintOrientation orientation, QString* error) = 0;
};

// The process-wide printers (the Qt ones in the program); until some are
// installed there is no printer.
PrinterAccess& AppPrinters();
void SetAppPrinters(PrinterAccess* printers);
bool AppPrintersInstalled();

// The printer test, the set-up dialog and the opened document. nullptr when
// there is no printer (message 4209), the dialog was cancelled (no message)
// or the printer failed (its description, critical icon).
std::unique_ptr<PrintSurface> SetupPrinter(PrinterAccess& printers, Prompts& prompts, int languageOffset,
                                           PrintOrientation orientation);

// The description of a run-time failure inside a print, shown by the commands.
void ReportPrintFailure(Prompts& prompts, const QString& description);

}  // namespace mirvane
