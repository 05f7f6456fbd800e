/*
 * Prints the chosen pages of a program in detail. PrintDetail copies the program, opens a printer,
 * asks for the pages and hands over to PrintDetailPages, which has PrintPage lay out, fit and draw
 * each ticked page. pageCount_ and dialog_ carry the page count and the ticks between these steps,
 * so PrintDetailPages may run only after the dialog has been answered. The pauses in between run
 * an event loop, so other program code can act in the middle of a print.
 */
#include "printing/ui/DetailPrinter.h"

#include "editor/LineOperations.h"
#include "model/Language.h"
#include "platform/Prompts.h"
#include "platform/TimingProfile.h"
#include "printing/DetailPage.h"
#include "printing/PrinterSetup.h"
#include "printing/ui/DetailPagePainter.h"
#include "printing/ui/PicturePrintSurface.h"
#include "printing/ui/print_pages_form.h"

#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <exception>

namespace mirvane {

DetailPrinter::DetailPrinter(QWidget& dialogParent, const ScaleFactors& scale, QTimer* printTimer, bool& printWait)
    : dialogParent_(dialogParent), scale_(scale), printTimer_(printTimer), printWait_(printWait) {
  showPageDialog = [](print_pages_form& d) { d.exec(); };
}

DetailPrinter::~DetailPrinter() = default;

// Each timeout quits the local loop, and the while enters it again as long as the flag is still
// set. Nothing here clears printWait_, so the tick's handler elsewhere must do it or the wait
// never ends.
void DetailPrinter::Pause(int ms) {
  if (!printTimer_) return;
  printTimer_->setInterval(ms);
  printWait_ = true;
  QEventLoop loop;
  QObject::connect(printTimer_, &QTimer::timeout, &loop, &QEventLoop::quit);
  printTimer_->start();
  while (printWait_) loop.exec();
}

void DetailPrinter::PrintDetail(const ProgramData& live, int symbolStyle, double drawScale, int languageOffset) {
  // The pages show the program as the command found it, whatever the pauses let run.
  const ProgramData program = live;
  const int lines = LastUsedLine(program);
  pageCount_ = DetailPageCount(lines);
  if (lines == 0) {
    AppPrompts().Message(ResText(4208, languageOffset), PromptIcon::Warning);
    return;
  }
  std::unique_ptr<PrintSurface> surface =
      SetupPrinter(AppPrinters(), AppPrompts(), languageOffset, PrintOrientation::Landscape);
  if (!surface) return;
  // Only a borrowed view: `surface` keeps ownership and must outlive every use of `printer`.
  auto* printer = dynamic_cast<PicturePrintSurface*>(surface.get());
  if (!printer) {
    AppPrompts().Message(QStringLiteral("The printer cannot print pictures."), PromptIcon::Critical);
    return;
  }
  try {
    const DetailPageLook look = CurrentDetailPageLook(symbolStyle, drawScale, languageOffset);
    if (!dialog_) dialog_ = new print_pages_form(languageOffset, scale_, &dialogParent_);
    // Has to precede the showing, because the dialog ticks and enables its boxes from this count
    // as it appears.
    dialog_->SetPageCount(pageCount_);
    // The dialog is reused, so a 0 left by an earlier OK would otherwise make a dismissed showing
    // count as accepted.
    dialog_->PrintPagesCancelled = 1;
    showPageDialog(*dialog_);
    if (dialog_->isVisible()) dialog_->hide();
    if (dialog_->PrintPagesCancelled != 0) return;
    Pause(Timing().PrintLayoutPauseMs);
    PrintDetailPages(*printer, program, look);
  } catch (const std::exception& e) {
    AppPrompts().Message(QString::fromLocal8Bit(e.what()), PromptIcon::Critical);
  }
}

void DetailPrinter::PrintDetailPages(PicturePrintSurface& printer, const ProgramData& program,
                                     const DetailPageLook& look) {
  // Copied once, so nothing that runs during the pauses can change the choice halfway through.
  const PageBoxes ticked = dialog_->Ticked();
  try {
    for (int i = 0; i < pageCount_; ++i) {
      if (!ticked[static_cast<size_t>(i)]) continue;
      Pause(Timing().PrintCapturePauseMs);
      // A page that fails for its own reasons reports it and returns normally, so the loop goes
      // on; only a PrintError gets out of PrintPage by design.
      PrintPage(printer, program, i, look);
      printer.NewPage();
    }
    printer.EndDoc();
  } catch (const PrintError& e) {
    // The printer or its file failed: the print ends here, with one message
    // rather than one per page still to come.
    try {
      printer.EndDoc();
    } catch (const std::exception&) {
    }
    AppPrompts().Message(QString::fromLocal8Bit(e.what()), PromptIcon::Critical);
  } catch (const std::exception&) {
    // What was printed so far goes out; the page has reported its own trouble.
    try {
      printer.EndDoc();
    } catch (const std::exception&) {
    }
  }
}

void DetailPrinter::PrintPage(PicturePrintSurface& printer, const ProgramData& program, int box,
                              const DetailPageLook& look) {
  try {
    const DetailPage page = LayOutDetailPage(program, box, pageCount_, look);
    const QSize size = page.size;
    Pause(Timing().PrintCapturePauseMs);
    if (pageCaptured) {
      QImage image(size, QImage::Format_RGB32);
      QPainter painter(&image);
      PaintDetailPage(painter, page);
      // The painter must be finished before the image it draws on is handed out.
      painter.end();
      pageCaptured(image);
    }
    // The orientation comes first because PrintableTwips answers for the current one; the other
    // way round the page would be fitted to the previous page's paper shape.
    printer.SetOrientation(PictureOrientation(size.width(), size.height()));
    const QSizeF paper = printer.PrintableTwips();
    const PictureFit fit = FitPictureToPage(size.width(), size.height(), paper.width(), paper.height());
    // The lambda refers to the local `page`, so the surface has to call it before this method
    // returns.
    printer.DrawScaled(size, QRectF(fit.x, fit.y, fit.width, fit.height),
                       [&page](QPainter& p) { PaintDetailPage(p, page); });
  } catch (const PrintError&) {
    throw;  // the whole print's trouble, not this page's
  } catch (const std::exception& e) {
    AppPrompts().Message(QString::fromLocal8Bit(e.what()), PromptIcon::Warning);
  }
}

}  // namespace mirvane
