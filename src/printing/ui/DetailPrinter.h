#pragma once
// The detailed print: the ladder window put into its print look (header line
// above the grid, the footer panel below it, everything else put away), the
// chosen pages of ten lines scrolled into view one after another, each
// captured with the window's own rendering and printed fitted to the paper;
// then the editor as it was.

#include "printing/DetailPrint.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <array>
#include <functional>

class QImage;
class QLabel;

namespace mirvane {

class Form1;
class PrintFooterPanel;
class QtPrintSurface;
class frmMain;
class print_pages_form;
struct AppContext;

class DetailPrinter {
 public:
  DetailPrinter(frmMain& main, AppContext& ctx, Form1& form);
  ~DetailPrinter();

  // The whole command, from the page count to the restored editor.
  void PrintDetail();

  // Shows the page dialog modally (tests answer it instead).
  std::function<void(print_pages_form&)> showPageDialog;
  print_pages_form* pageDialog() const { return dialog_; }
  // The picture of the window as the last page captured it.
  std::function<void(const QImage&)> pageCaptured;

  bool PrepareEditorForPrint(bool forPrint);

 private:
  void PrintDetailPages(QtPrintSurface& printer);
  void PrintCapturedPage(QtPrintSurface& printer);
  void Pause(int ms);
  void LayoutPrintLook();
  void PlaceLadderForPrint();

  frmMain& main_;
  AppContext& ctx_;
  Form1& form_;
  PrintFooterPanel* footer_ = nullptr;
  QPointer<print_pages_form> dialog_;
  QLabel* lblPLCModel = nullptr;
  int pageCount_ = 0;

  // What the print look changes, kept to put back exactly.
  struct Saved {
    bool toolbox = false, errors = false, toolbar = false;
    QRect grid, panel, pathLabel, ladderFrame;
    int topLine = 0;
    QString commentStyle, headerStyle;
    std::array<QString, 9> titleBlock;
    bool modified = false;
  } saved_;
};

}  // namespace mirvane
