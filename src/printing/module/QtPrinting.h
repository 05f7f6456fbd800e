#pragma once
// The printer through Qt: the set-up dialog, the document on a QPrinter (a
// real printer or a PDF file), and the surface the prints draw on. The
// environment variable MIRVANE_PRINT_PDF names a PDF file that every print
// then goes to, without the dialog (the tests use it). Built into the print
// module (PrintModule.h), which the program loads on the first print.

#include "printing/PrinterSetup.h"
#include "printing/ui/PicturePrintSurface.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;

namespace mirvane {

class PdfFile;

// The font of the text prints: the project's stand-in for the printer's Arial.
QString PrintFontFamily();

// Lines a text page must hold: 66 counted lines, the footer block and up to
// five file-name lines.
constexpr int kTextLinesPerSheet = 80;

// A text font's measures in twips on a device (nullptr: the screen).
struct TextMetrics {
  double line = 0, ascent = 0, tab = 0, underscore = 0;
  double twipsPerUnit = 15;  // twips per device unit
};
TextMetrics TextMetricsOf(const QFont& font, QPaintDevice* device);

// The text size for `lines` lines and the widest fixed line (four tabs and 95
// underscores) on a printable area of `printableTwips`; 6 pt at the least.
double TextPointSizeFor(const QSizeF& printableTwips, int lines, QPaintDevice* device);

// The text of a print file that could not be written, with its path and the cause.
QString PrintFileFailureText(const QString& path, const QString& cause);

class QtPrintSurface : public PicturePrintSurface {
 public:
  // A printer set to a PDF file writes it through a temporary file beside
  // it, which takes the file's place only when the whole document has been
  // written: a print that fails (a full disk) leaves the file as it was.
  // Throws PrintFileError when the temporary file cannot be made.
  explicit QtPrintSurface(std::shared_ptr<QPrinter> printer);
  ~QtPrintSurface() override;

  void PrintText(const QString& line) override;
  void SetCurrentX(int twips) override { currentX_ = twips; }
  void SetTextTop(int yTwips, int linesBelow) override;
  void SetPoint(int xTwips, int yTwips, int diameterTwips) override;
  void NewPage() override;
  void EndDoc() override;

  // For the pictures of the detailed print.
  void SetOrientation(PrintOrientation o) override;
  QSizeF PrintableTwips() const override;
  void DrawPicture(const QImage& image, const QRectF& twips) override;
  void DrawScaled(QSize size, const QRectF& twips, const std::function<void(QPainter&)>& paint) override;

  double textPointSize() const { return font_.pointSizeF(); }
  double lineHeightTwips() const { return metrics_.line; }
  const TextMetrics& metrics() const { return metrics_; }
  int pagesStarted() const { return pages_; }
  double textTop() const { return textTop_; }  // twips: where the next line would go

 private:
  QPainter& Page();  // the painter on a started page
  double Px(double twips) const;
  void ChooseFont();
  // Ends the print at the PDF file's first write failure, with its cause.
  void CheckFile();
  [[noreturn]] void FailFile(const QString& cause);

  std::shared_ptr<QPrinter> printer_;
  std::unique_ptr<PdfFile> file_;      // the PDF file being written, when the printer is one
  std::unique_ptr<QPdfWriter> pdf_;    // draws into file_
  QPagedPaintDevice* device_ = nullptr;  // what the pages are drawn on: pdf_ or the printer
  std::unique_ptr<QPainter> painter_;
  QFont font_;
  TextMetrics metrics_;
  double textTop_ = 0;
  int currentX_ = 0;
  bool pageBreakPending_ = false;
  bool drawnOnPage_ = false;
  bool ended_ = false;
  int pages_ = 0;
};

class QtPrinterAccess : public PrinterAccess {
 public:
  QtPrinterAccess();
  ~QtPrinterAccess() override;

  int PrinterCount() const override;
  Outcome ShowSetupDialog(PrintOrientation requested, QString* error) override;
  std::unique_ptr<PrintSurface> OpenDocument(PrintOrientation orientation, QString* error) override;

  // Runs the set-up dialog on the printer; true when accepted. Replaceable for tests.
  std::function<bool(QPrinter&)> runDialog;
  // A PDF file every print goes to without a dialog (empty: MIRVANE_PRINT_PDF or none).
  QString forcedPdf;
  // Applied to the printer after the dialog (tests choose the paper with it).
  std::function<void(QPrinter&)> configure;

 private:
  QString ForcedPdf() const;
  std::shared_ptr<QPrinter> printer_;
};

}  // namespace mirvane
