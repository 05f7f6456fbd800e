#pragma once
// The detailed print: the page dialog, then each chosen page of ten lines
// drawn from the program with the ladder window's own cell painting, in its
// print look (header line above the grid, the footer panel below it), and
// printed fitted to the paper. The live editor is neither scrolled nor
// restyled nor captured.

#include "printing/DetailPrint.h"

#include <QPointer>

#include <functional>

class QImage;
class QTimer;
class QWidget;

namespace mirvane {

class PicturePrintSurface;
class print_pages_form;
struct DetailPageLook;
struct ProgramData;
struct ScaleFactors;

class DetailPrinter {
 public:
  // The page dialog belongs to `dialogParent` and is scaled with `scale`. The
  // pauses run `printTimer`, whose tick clears `printWait`; without a timer
  // there are no pauses.
  DetailPrinter(QWidget& dialogParent, const ScaleFactors& scale, QTimer* printTimer, bool& printWait);
  ~DetailPrinter();

  // The whole command, from the page count to the last page. The pages show
  // the program as it is now, in the window's symbol style and drawing scale.
  void PrintDetail(const ProgramData& program, int symbolStyle, double drawScale, int languageOffset);

  // Shows the page dialog modally (tests answer it instead).
  std::function<void(print_pages_form&)> showPageDialog;
  print_pages_form* pageDialog() const { return dialog_; }
  // Each printed page as a picture of the window's size, when wanted.
  std::function<void(const QImage&)> pageCaptured;

 private:
  void PrintDetailPages(PicturePrintSurface& printer, const ProgramData& program, const DetailPageLook& look);
  void PrintPage(PicturePrintSurface& printer, const ProgramData& program, int box, const DetailPageLook& look);
  void Pause(int ms);

  QWidget& dialogParent_;
  const ScaleFactors& scale_;
  QTimer* printTimer_;
  bool& printWait_;
  QPointer<print_pages_form> dialog_;
  int pageCount_ = 0;
};

}  // namespace mirvane
