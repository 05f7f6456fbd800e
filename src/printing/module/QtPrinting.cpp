#include "printing/module/QtPrinting.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace mirvane {

// A PDF file written to a temporary file beside it, which takes its place on
// commit(). Every write goes to the system at once and whole: a short write
// (the disk filling up) is carried on until the system says why it fails,
// so the first failure is caught, with its reason, and nothing cut short is
// ever committed.
class PdfFile final : public QSaveFile {
 public:
  using QSaveFile::QSaveFile;

  bool open() { return QSaveFile::open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
  bool failed() const { return !failure_.isEmpty(); }
  const QString& failure() const { return failure_; }

 protected:
  qint64 writeData(const char* data, qint64 len) override {
    if (failed()) return -1;
    qint64 done = 0;
    while (done < len) {
      errno = 0;
      const qint64 n = QSaveFile::writeData(data + done, len - done);
      if (n <= 0) {
        const int why = errno;
        failure_ = error() != QFileDevice::NoError ? errorString()
                                                   : QString::fromLocal8Bit(std::strerror(why ? why : EIO));
        return -1;
      }
      done += n;
    }
    return done;
  }

 private:
  QString failure_;
};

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

QString PrintFileFailureText(const QString& path, const QString& cause) {
  return QStringLiteral("The file %1 could not be written: %2").arg(QDir::toNativeSeparators(path), cause);
}

QtPrintSurface::QtPrintSurface(std::shared_ptr<QPrinter> printer) : printer_(std::move(printer)) {
  device_ = printer_.get();
  if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty()) {
    file_ = std::make_unique<PdfFile>(printer_->outputFileName());
    if (!file_->open())
      throw PrintFileError(PrintFileFailureText(file_->fileName(), file_->errorString()).toLocal8Bit().toStdString());
    pdf_ = std::make_unique<QPdfWriter>(file_.get());
    pdf_->setResolution(printer_->resolution());
    pdf_->setPageLayout(printer_->pageLayout());
    pdf_->setTitle(printer_->docName());
    pdf_->setCreator(printer_->creator());
    device_ = pdf_.get();
  }
  ChooseFont();
}

QtPrintSurface::~QtPrintSurface() {
  if (!ended_ && painter_ && painter_->isActive()) painter_->end();
  // A PDF file not ended as a whole is not kept: the temporary goes with file_.
}

void QtPrintSurface::ChooseFont() {
  // 66 counted lines, the footer block and up to five file-name lines.
  font_ = QFont(PrintFontFamily());
  font_.setPointSizeF(TextPointSizeFor(PrintableTwips(), kTextLinesPerSheet, device_));
  metrics_ = TextMetricsOf(font_, device_);
  // The widest line decides the size, which leaves the lines short of the
  // sheet's height: they are spread over it, so that a page's 66 lines and
  // footer fill its sheet and the page ends where the sheet does.
  metrics_.line = std::max(metrics_.line, PrintableTwips().height() / kTextLinesPerSheet);
}

double QtPrintSurface::Px(double twips) const {
  return twips * (pdf_ ? pdf_->resolution() : printer_->resolution()) / kTwipsPerInch;
}

QSizeF QtPrintSurface::PrintableTwips() const {
  const QRectF r = device_->pageLayout().paintRect(QPageLayout::Inch);
  return QSizeF(r.width() * kTwipsPerInch, r.height() * kTwipsPerInch);
}

QPainter& QtPrintSurface::Page() {
  if (ended_) throw PrintError("The print document has already been ended.");
  if (!painter_) {
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(device_)) {
      ended_ = true;
      throw PrintError("The printer could not start the document.");
    }
    painter_->setRenderHint(QPainter::Antialiasing);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform);
    painter_->setRenderHint(QPainter::TextAntialiasing);
    pages_ = 1;
  } else if (pageBreakPending_) {
    CheckFile();
    if (!device_->newPage()) throw PrintError("The printer could not start a new page.");
    // The page just finished has gone to the file: a full disk shows here.
    CheckFile();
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
  const QFontMetricsF fm(f, device_);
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
  metrics_ = TextMetricsOf(font_, device_);
  const double room = PrintableTwips().height() - yTwips;
  for (double pt = font_.pointSizeF(); metrics_.line * linesBelow > room && pt > 5.0;) {
    pt -= 0.5;
    font_.setPointSizeF(pt);
    metrics_ = TextMetricsOf(font_, device_);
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
  if (!painter_) {
    // Nothing was drawn: no document, and no file.
    ended_ = true;
    if (file_) file_->cancelWriting();
    return;
  }
  CheckFile();
  ended_ = true;
  if (painter_->isActive() && !painter_->end()) throw PrintError("The printer could not end the document.");
  CheckFile();
  if (file_ && !file_->commit()) FailFile(file_->errorString());
}

void QtPrintSurface::CheckFile() {
  if (file_ && file_->failed()) FailFile(file_->failure());
}

void QtPrintSurface::FailFile(const QString& cause) {
  const QString text = PrintFileFailureText(file_->fileName(), cause);
  ended_ = true;
  if (painter_ && painter_->isActive()) painter_->end();
  file_->cancelWriting();
  throw PrintFileError(text.toLocal8Bit().toStdString());
}

void QtPrintSurface::SetOrientation(PrintOrientation o) {
  const auto want = o == PrintOrientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
  if (device_->pageLayout().orientation() != want) device_->setPageOrientation(want);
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
  const double dpiX = double(device_->logicalDpiX()) / std::max(1, picture.logicalDpiX());
  const double dpiY = double(device_->logicalDpiY()) / std::max(1, picture.logicalDpiY());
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
  try {
    return std::make_unique<QtPrintSurface>(std::move(printer_));
  } catch (const PrintFileError& e) {
    if (error) *error = QString::fromLocal8Bit(e.what());
    return nullptr;
  }
}

}  // namespace mirvane
