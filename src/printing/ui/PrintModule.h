#pragma once
// The Qt printers as the print module (libmirvane_print, loaded on the first
// print) provides them. The program itself does not link the Qt print support
// library, which would cost every start the time to load it.

#include "printing/PrinterSetup.h"

#include <QString>

#include <memory>

namespace mirvane {

// What the module hands out. Bump kPrintModuleAbi with every change of this
// class, of PrinterAccess, PrintSurface or PicturePrintSurface, so that a
// stale module is refused rather than misread.
class PrintModuleApi {
 public:
  virtual ~PrintModuleApi() = default;
  // The system's printers and Qt's PDF writer, or the PDF file that the
  // environment variable MIRVANE_PRINT_PDF names. Their documents on a
  // printer are PicturePrintSurfaces.
  virtual std::unique_ptr<PrinterAccess> NewPrinters() = 0;
};

constexpr int kPrintModuleAbi = 1;
// The module's one exported function (extern "C"): its PrintModuleApi for
// `abi`, null for another.
constexpr char kPrintModuleEntry[] = "mirvane_print_module";
using PrintModuleEntry = PrintModuleApi* (*)(int abi);

constexpr char kPrintModuleFileName[] = "libmirvane_print.so";

// The failure shown where a print starts and the module cannot be loaded;
// `detail` says why.
QString PrintModuleFailureText(const QString& detail);

// Where a program in `programDir` looks for the module, in this order.
QStringList PrintModuleCandidatesFor(const QString& programDir);

// The printers of the module found among `candidates` (absolute paths),
// loaded on the first question asked of them. Without a module there is one
// printer, which fails with the module's failure text.
std::unique_ptr<PrinterAccess> NewModulePrinters(QStringList candidates);

// Installs the program's module printers as AppPrinters() unless others are installed.
void InstallDefaultPrinters();

}  // namespace mirvane
