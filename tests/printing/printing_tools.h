#pragma once
// Reading the PDF files the prints write, with poppler's command-line tools.

#include <QString>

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
// Saves every page as <shot dir>/<name>-<n>.png when pictures are wanted.
void SavePdfPages(const QString& pdf, const QString& name);

}  // namespace mirvane
