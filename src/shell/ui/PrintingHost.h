#pragma once
// Puts the prints into the main window: File > Print's four items and the
// toolbar's Print drop-down. While a print runs, the editing commands and the
// other prints wait: a command started from inside a print's pauses is refused.

#include <QObject>

#include <functional>
#include <memory>

namespace mirvane {

class DetailPrinter;
class frmMain;
struct AppContext;

class PrintingHost : public QObject {
  Q_OBJECT
 public:
  PrintingHost(frmMain& main, AppContext& ctx);
  ~PrintingHost() override;

  void PrintDetail();
  void PrintShort();
  void PrintParameters();
  void PrintAllComments();

  bool busy() const { return busy_; }
  DetailPrinter& detail() { return *detail_; }

 private:
  void Run(const std::function<void()>& print);

  frmMain& main_;
  AppContext& ctx_;
  std::unique_ptr<DetailPrinter> detail_;
  bool busy_ = false;
};

// Creates the host (a child of the main window) and wires the commands.
PrintingHost* InstallPrinting(frmMain& main, AppContext& ctx);

}  // namespace mirvane
