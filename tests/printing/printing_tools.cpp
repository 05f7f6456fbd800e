/*
 * Runs poppler's command-line programs on a finished PDF and turns their output into values a test
 * can compare. The readers share one helper that starts a program and hands back its standard
 * output; regular expressions then pick out the numbers, while page pictures travel through PNG
 * files. A tool that fails shows up as empty output, so a caller sees default values, empty text,
 * a null image or no box.
 */
#include "printing_tools.h"

#include "support/Screenshots.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace mirvane {
namespace {

QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // A program that cannot start, or that runs longer than 60 seconds, gives a null string; the
  // exit code is not looked at.
  if (!p.waitForFinished(60000)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

PdfInfo ReadPdfInfo(const QString& pdf) {
  PdfInfo info;
  info.raw = Run(QStringLiteral("pdfinfo"), {pdf});
  const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.raw);
  // Without a match the default stays, so pages is -1 when pdfinfo printed nothing.
  if (pages.hasMatch()) info.pages = pages.captured(1).toInt();
  const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info.raw);
  if (size.hasMatch()) {
    info.widthPt = size.captured(1).toDouble();
    info.heightPt = size.captured(2).toDouble();
    info.landscape = info.widthPt > info.heightPt;
  }
  return info;
}

QString PdfText(const QString& pdf) {
  return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QString PdfPageText(const QString& pdf, int page) {
  const QString n = QString::number(page);
  return Run(QStringLiteral("pdftotext"),
             {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, QStringLiteral("-")});
}

QImage PdfPageImage(const QString& pdf, int page, int dpi) {
  QTemporaryDir dir;
  const QString n = QString::number(page);
  const QString base = dir.filePath(QStringLiteral("page"));
  Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                   QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("-singlefile"),
                                   pdf, base});
  // -singlefile makes pdftoppm write page.png with no page number added. The picture is in memory
  // before the temporary folder is deleted on return.
  return QImage(base + QStringLiteral(".png"));
}

std::optional<QRectF> PdfWordBox(const QString& pdf, int page, const QString& text) {
  const QString n = QString::number(page);
  const QString html = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), n,
                                                         QStringLiteral("-l"), n, pdf, QStringLiteral("-")});
  static const QRegularExpression word(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    // The whole word has to match: a search for "line1" passes over "line10".
    if (m.captured(5) != text) continue;
    return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                  QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
  }
  return std::nullopt;
}

void SavePdfPages(const QString& pdf, const QString& name) {
  const QString dir = test::ShotDir();
  if (dir.isEmpty()) return;
  // QFile::copy does not overwrite, so a copy from an earlier run has to go first.
  QFile::remove(dir + QLatin1Char('/') + name + QStringLiteral(".pdf"));
  QFile::copy(pdf, dir + QLatin1Char('/') + name + QStringLiteral(".pdf"));
  Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), pdf,
                                   dir + QLatin1Char('/') + name});
}

}  // namespace mirvane
