// The print module's entry: the Qt printers, with the Qt print support
// library that only printing needs.
#include "printing/module/QtPrinting.h"
#include "printing/ui/PrintModule.h"

namespace mirvane {
namespace {

class QtPrintModule : public PrintModuleApi {
 public:
  std::unique_ptr<PrinterAccess> NewPrinters() override { return std::make_unique<QtPrinterAccess>(); }
};

}  // namespace
}  // namespace mirvane

extern "C" Q_DECL_EXPORT mirvane::PrintModuleApi* mirvane_print_module(int abi) {
  static mirvane::QtPrintModule module;
  return abi == mirvane::kPrintModuleAbi ? &module : nullptr;
}
