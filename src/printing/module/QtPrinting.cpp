#include "printing/module/QtPrinting.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace mirvane {
namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kMarginInch = 0.25;
// The widest line the text prints draw: four tabs and 95 underscores.
constexpr int kWidestTabs = 4, kWidestUnderscores = 95;
constexpr int kTabColumns = 6;  // tab stop width in widths of "0"

}  // namespace

QString PrintFontFamily() { return QStringLiteral("Liberation Sans"); }

double TextPointSizeFor(const QSizeF& printableTwips, int lines, QPaintDevice* device) {
  for (double pt = 10.0; pt > 6.0; pt -= 0.5) {
    QFont f(PrintFontFamily());
    f.setPointSizeF(pt);
    const TextMetrics m = TextMetricsOf(f, device);
    const double widest = kWidestTabs * m.tab + m.underscore * kWidestUnderscores;
    if (m.line * lines <= printableTwips.height() && widest <= printableTwips.width()) return pt;
  }
  return 6.0;
}

TextMetrics TextMetricsOf(const QFont& font, QPaintDevice* device) {
  const QFontMetricsF fm = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
  const double dpi = device ? device->logicalDpiY() : QFontMetricsF(font).fontDpi();
  const double tw = kTwipsPerInch / (dpi > 0 ? dpi : 96.0);
  TextMetrics m;
  m.line = fm.lineSpacing() * tw;
  m.ascent = fm.ascent() * tw;
  m.tab = fm.horizontalAdvance(QLatin1Char('0')) * kTabColumns * tw;
  m.underscore = fm.horizontalAdvance(QLatin1Char('_')) * tw;
  m.twipsPerUnit = tw;
  return m;
}

// ------------------------------------------------------------------ surface

QtPrintSurface::QtPrintSurface(std::shared_ptr<QPrinter> printer) : printer_(std::move(printer)) { ChooseFont(); }

QtPrintSurface::~QtPrintSurface() {
  if (!ended_ && painter_ && painter_->isActive()) painter_->end();
}

void QtPrintSurface::ChooseFont() {
  // 66 counted lines, the footer block and up to five file-name lines.
  font_ = QFont(PrintFontFamily());
  font_.setPointSizeF(TextPointSizeFor(PrintableTwips(), kTextLinesPerSheet, printer_.get()));
  metrics_ = TextMetricsOf(font_, printer_.get());
  // The widest line decides the size, which leaves the lines short of the
  // sheet's height: they are spread over it, so that a page's 66 lines and
  // footer fill its sheet and the page ends where the sheet does.
  metrics_.line = std::max(metrics_.line, PrintableTwips().height() / kTextLinesPerSheet);
}

double QtPrintSurface::Px(double twips) const { return twips * printer_->resolution() / kTwipsPerInch; }

QSizeF QtPrintSurface::PrintableTwips() const {
  const QRectF r = printer_->pageLayout().paintRect(QPageLayout::Inch);
  return QSizeF(r.width() * kTwipsPerInch, r.height() * kTwipsPerInch);
}

QPainter& QtPrintSurface::Page() {
  if (ended_) throw PrintError("The print document has already been ended.");
  if (!painter_) {
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
      ended_ = true;
      throw PrintError("The printer could not start the document.");
    }
    painter_->setRenderHint(QPainter::Antialiasing);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform);
    painter_->setRenderHint(QPainter::TextAntialiasing);
    pages_ = 1;
  } else if (pageBreakPending_) {
    if (!printer_->newPage()) throw PrintError("The printer could not start a new page.");
    ++pages_;
    textTop_ = 0;
  }
  pageBreakPending_ = false;
  drawnOnPage_ = true;
  return *painter_;
}

void QtPrintSurface::PrintText(const QString& line) {
  QPainter& p = Page();
  // Fonts on a printer are sized for its resolution; positions are ours.
  QFont f = font_;
  p.setFont(f);
  p.setPen(Qt::black);
  const QFontMetricsF fm(f, printer_.get());
  const double tab = metrics_.tab;
  double x = currentX_;
  const QStringList parts = line.split(QLatin1Char('\t'));
  for (int i = 0; i < parts.size(); ++i) {
    const QString& s = parts[i];
    if (!s.isEmpty()) {
      p.drawText(QPointF(Px(x), Px(textTop_ + metrics_.ascent)), s);
      x += fm.horizontalAdvance(s) * metrics_.twipsPerUnit;
    }
    if (i + 1 < parts.size()) x = (std::floor(x / tab + 1e-9) + 1) * tab;
  }
  textTop_ += metrics_.line;
  currentX_ = 0;
}

void QtPrintSurface::SetTextTop(int yTwips, int linesBelow) {
  textTop_ = yTwips;
  if (linesBelow <= 0) return;
  // The lines must end on this page: a smaller size where the room is short,
  // at the font's own line spacing.
  metrics_ = TextMetricsOf(font_, printer_.get());
  const double room = PrintableTwips().height() - yTwips;
  for (double pt = font_.pointSizeF(); metrics_.line * linesBelow > room && pt > 5.0;) {
    pt -= 0.5;
    font_.setPointSizeF(pt);
    metrics_ = TextMetricsOf(font_, printer_.get());
  }
}

void QtPrintSurface::SetPoint(int xTwips, int yTwips, int diameterTwips) {
  QPainter& p = Page();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  const double r = Px(diameterTwips) / 2.0;
  p.drawEllipse(QPointF(Px(xTwips), Px(yTwips)), r, r);
}

void QtPrintSurface::NewPage() {
  if (ended_) return;
  // The break is taken when the next page is drawn on, so a break just before
  // the end of the document leaves no empty sheet.
  if (drawnOnPage_) pageBreakPending_ = true;
  drawnOnPage_ = false;
  textTop_ = 0;
}

void QtPrintSurface::EndDoc() {
  if (ended_) return;
  ended_ = true;
  if (painter_ && painter_->isActive() && !painter_->end()) throw PrintError("The printer could not end the document.");
}

void QtPrintSurface::SetOrientation(PrintOrientation o) {
  const auto want = o == PrintOrientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
  if (printer_->pageLayout().orientation() != want) printer_->setPageOrientation(want);
}

void QtPrintSurface::DrawPicture(const QImage& image, const QRectF& twips) {
  QPainter& p = Page();
  const QRectF target(Px(twips.x()), Px(twips.y()), Px(twips.width()), Px(twips.height()));
  p.drawImage(target, image);
}

void QtPrintSurface::DrawScaled(QSize size, const QRectF& twips, const std::function<void(QPainter&)>& paint) {
  QPainter& p = Page();
  if (size.width() <= 0 || size.height() <= 0) return;
  // Recorded at the screen's resolution first, so that the fonts take the
  // sizes they have on the screen; played back as drawing commands, so the
  // texts stay text in the document and the lines stay sharp.
  QPicture picture;
  {
    QPainter recorder(&picture);
    paint(recorder);
  }
  p.save();
  p.translate(Px(twips.x()), Px(twips.y()));
  // Playing a picture scales it from its resolution to the printer's already.
  const double dpiX = double(printer_->logicalDpiX()) / std::max(1, picture.logicalDpiX());
  const double dpiY = double(printer_->logicalDpiY()) / std::max(1, picture.logicalDpiY());
  p.scale(Px(twips.width()) / size.width() / dpiX, Px(twips.height()) / size.height() / dpiY);
  p.drawPicture(QPointF(0, 0), picture);
  p.restore();
}

// ------------------------------------------------------------------ access

QtPrinterAccess::QtPrinterAccess() = default;
QtPrinterAccess::~QtPrinterAccess() = default;

QString QtPrinterAccess::ForcedPdf() const {
  if (!forcedPdf.isEmpty()) return forcedPdf;
  return qEnvironmentVariable("MIRVANE_PRINT_PDF");
}

int QtPrinterAccess::PrinterCount() const {
  if (!ForcedPdf().isEmpty()) return 1;
  // Qt's own PDF writer is always offered beside the system's printers.
  return static_cast<int>(QPrinterInfo::availablePrinters().size()) + 1;
}

PrinterAccess::Outcome QtPrinterAccess::ShowSetupDialog(PrintOrientation requested, QString* error) {
  printer_ = std::make_shared<QPrinter>(QPrinter::HighResolution);
  printer_->setPageOrientation(requested == PrintOrientation::Portrait ? QPageLayout::Portrait
                                                                       : QPageLayout::Landscape);
  const QString pdf = ForcedPdf();
  if (!pdf.isEmpty()) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(pdf);
    return Outcome::Accepted;
  }
  // Without a system printer the dialog still offers Qt's PDF writer.
  if (!printer_->isValid()) printer_->setOutputFormat(QPrinter::PdfFormat);
  if (!printer_->isValid()) {
    printer_.reset();
    if (error) *error = QStringLiteral("The printer is not available.");
    return Outcome::Failed;
  }
  bool accepted = false;
  if (runDialog) {
    accepted = runDialog(*printer_);
  } else {
    QPrintDialog dialog(printer_.get());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    accepted = dialog.exec() == QDialog::Accepted;
  }
  // A printer kept past a cancel would outlive the application at exit.
  if (!accepted) printer_.reset();
  return accepted ? Outcome::Accepted : Outcome::Cancelled;
}

std::unique_ptr<PrintSurface> QtPrinterAccess::OpenDocument(PrintOrientation orientation, QString* error) {
  if (!printer_) {
    if (error) *error = QStringLiteral("No printer has been set up.");
    return nullptr;
  }
  printer_->setPageOrientation(orientation == PrintOrientation::Portrait ? QPageLayout::Portrait
                                                                         : QPageLayout::Landscape);
  printer_->setPageMargins(QMarginsF(kMarginInch * 25.4, kMarginInch * 25.4, kMarginInch * 25.4, kMarginInch * 25.4),
                           QPageLayout::Millimeter);
  printer_->setFullPage(false);
  if (configure) configure(*printer_);
  return std::make_unique<QtPrintSurface>(std::move(printer_));
}

}  // namespace mirvane
