/*
 * Lays out text prints by counting lines rather than measuring them. PrintLine sends a line to the
 * surface and then steps PrintPageFooter, which either counts it or closes the page; headings and
 * padding take the same route. The line count and page number live in TextPrint, so one print
 * keeps the same TextPrint up to ClosePrint.
 */
#include "printing/TextPages.h"

#include "model/TextHelpers.h"

#include <algorithm>

namespace mirvane {
namespace {

QString Tabs(int n) { return QString(n, QLatin1Char('\t')); }

}  // namespace

QStringList WrapPieces(QString s, const QString& continuation) {
  QStringList out;
  // The continuation counts towards the width, so it must be shorter than kWrapWidth or the loop
  // would never end.
  while (s.size() > kWrapWidth) {
    out << s.left(kWrapWidth) + QStringLiteral(" - ");
    s = continuation + s.mid(kWrapWidth);
  }
  out << s;
  return out;
}

QStringList FooterFileNameLines(const QString& path) {
  // Tabs and label take 17 of the 55 characters, leaving 38 for the path on the first line and 51
  // on later ones.
  return WrapPieces(Tabs(2) + QStringLiteral("File Name    : ") + path, Tabs(4));
}

void PrintLine(TextPrint& t, const QString& text) {
  t.surface.PrintText(text);
  if (PrintPageFooter(t)) {
    for (int i = 0; i < kTopLinesOfNewPage; ++i) {
      t.surface.PrintText(QString());
      PrintPageFooter(t);
    }
  }
}

bool PrintPageFooter(TextPrint& t) {
  if (t.LineCounter <= kFooterAfterCount) {
    ++t.LineCounter;
    return false;
  }
  const auto& tb = t.program.TitleBlock;
  PrintSurface& s = t.surface;
  // The footer goes straight to the surface: PrintLine would re-enter this function while the
  // counter is still past its limit.
  s.SetCurrentX(kFooterRuleX);
  s.PrintText(QString(kFooterRuleLength, QLatin1Char('_')));
  s.PrintText(QString());
  s.PrintText(Tabs(2) + QStringLiteral("Page         : ") + QString::number(t.PageNumber));
  s.PrintText(QString());
  s.PrintText(Tabs(2) + QStringLiteral("Project      : ") + tb[0]);
  s.PrintText(Tabs(2) + QStringLiteral("Author       : ") + tb[1]);
  s.PrintText(Tabs(2) + QStringLiteral("Approved by  : ") + tb[3]);
  s.PrintText(Tabs(2) + QStringLiteral("Version      : ") + tb[2] + Tabs(2) + QStringLiteral("Date         : ") +
              tb[4]);
  for (const QString& line : FooterFileNameLines(t.program.ProgramPath)) s.PrintText(line);
  if (s.IsPrinter()) s.NewPage();
  ++t.PageNumber;
  t.LineCounter = 0;
  return true;
}

int LinesLeftOnPage(const TextPrint& t) { return kLinesPerPage - t.LineCounter; }

void KeepLinesTogether(TextPrint& t, int lines) {
  if (lines > kLinesPerPage - kTopLinesOfNewPage || LinesLeftOnPage(t) >= lines) return;
  // The page number marks the break, since the counter has already restarted at 4. With 60 counted
  // and 8 wanted, six empty lines end the page.
  const int page = t.PageNumber;
  while (t.PageNumber == page) PrintLine(t, QString());
}

void PrintBlockHeader(TextPrint& t, const QString& title) {
  for (int i = 0; i < 3; ++i) PrintLine(t, QString());
  PrintLine(t, Tabs(2) + title);
  PrintLine(t, Tabs(2) + QString(kHeadingRuleLength, QLatin1Char('_')));
  PrintLine(t, QString());
}

void PrintSectionHeader(TextPrint& t, const QString& title) {
  for (int i = 0; i < 3; ++i) PrintLine(t, QString());
  PrintLine(t, Tabs(4) + title + Tabs(4) + QStringLiteral("Comments"));
  PrintLine(t, Tabs(4) + QString(kHeadingRuleLength, QLatin1Char('_')));
  PrintLine(t, QString());
}

void ClosePrint(TextPrint& t) {
  if (t.LineCounter > 0) {
    while (t.LineCounter <= kFooterAfterCount) PrintLine(t, QString());
    // Called directly, because PrintLine would add the next page's top lines after the last
    // footer.
    PrintPageFooter(t);
  }
  t.surface.EndDoc();
}

QString FormatSignedFixedPoint(int decimals, QString text) {
  const bool negative = text.contains(QLatin1Char('-'));
  text.remove(QLatin1Char('-'));
  bool ok = false;
  const qlonglong value = text.trimmed().toLongLong(&ok);
  QString digits = QStringLiteral("%1").arg(ok ? value : 0, 5, 10, QLatin1Char('0'));
  // For (2, "-5"), "00005" gives point 3; decimals beyond the digit count give 0.
  const int point = static_cast<int>(digits.size()) - std::clamp(decimals, 0, static_cast<int>(digits.size()));
  digits = InsertText(digits, QStringLiteral("."), point);
  return negative ? QStringLiteral("-") + digits : digits;
}

}  // namespace mirvane
