#pragma once
// Reading the PDF files the prints write, with poppler's command-line tools.

#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

namespace mirvane {

struct PdfInfo {
  int pages = -1;
  bool landscape = false;  // the first page is wider than tall
  double widthPt = 0, heightPt = 0;
  QString raw;
};

PdfInfo ReadPdfInfo(const QString& pdf);
// The text of the document as pdftotext reads it (layout kept).
QString PdfText(const QString& pdf);
// The text of one page (1-based), layout kept.
QString PdfPageText(const QString& pdf, int page);
// Page `page` (1-based) as a picture at `dpi` dots per inch.
QImage PdfPageImage(const QString& pdf, int page, int dpi);
// The box (points from the page's top left) of the first word `text` on a page.
std::optional<QRectF> PdfWordBox(const QString& pdf, int page, const QString& text);
// Saves every page as <shot dir>/<name>-<n>.png when pictures are wanted.
void SavePdfPages(const QString& pdf, const QString& name);

}  // namespace mirvane
