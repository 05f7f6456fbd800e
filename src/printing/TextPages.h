#pragma once
// The page model of the text prints (parameters and comments): lines are
// counted, not measured. Every line goes through PrintLine; after the 66th
// line of a page the footer block (page number, title block, file name)
// closes it, and the next page starts with four empty lines.

#include "model/ProgramData.h"
#include "printing/PrintSurface.h"

#include <QString>
#include <QStringList>

namespace mirvane {

constexpr int kFooterAfterCount = 64;   // at 65 the next footer step prints the footer
constexpr int kLinesPerPage = kFooterAfterCount + 2;  // the footer follows the 66th line
constexpr int kTopLinesOfNewPage = 4;
constexpr int kFooterRuleX = 1200;      // twips
constexpr int kFooterRuleLength = 96;
constexpr int kHeadingRuleLength = 95;
constexpr int kWrapWidth = 55;

struct TextPrint {
  TextPrint(PrintSurface& s, const ProgramData& p) : surface(s), program(p) {}
  PrintSurface& surface;
  const ProgramData& program;
  int LineCounter = 0;
  int PageNumber = 1;
};

// Prints the text as one line, then takes the footer step; on a new page the
// four empty top lines follow (counted).
void PrintLine(TextPrint& t, const QString& text);

// Counts a line (false), or past line 64 prints the footer block, breaks the
// page on a printer and starts the next page's count (true).
bool PrintPageFooter(TextPrint& t);

// Lines the current page still takes before its footer (counted lines that
// print nothing take their place too).
int LinesLeftOnPage(const TextPrint& t);

// When fewer than `lines` lines are left on the page, ends it with empty
// lines, so that the next `lines` lines print together on the next page. A
// block longer than a page is printed where it stands.
void KeepLinesTogether(TextPrint& t, int lines);

// The parameter and comment section headings (six lines each).
constexpr int kHeadingLines = 6;
void PrintBlockHeader(TextPrint& t, const QString& title);
void PrintSectionHeader(TextPrint& t, const QString& title);

// Pads the last page, prints its footer and ends the document; with nothing
// counted it only ends the document.
void ClosePrint(TextPrint& t);

// `s` cut into pieces of 55 characters, each but the last followed by " - ",
// the pieces after the first starting with `continuation`.
QStringList WrapPieces(QString s, const QString& continuation);

// The footer's file-name lines for a path.
QStringList FooterFileNameLines(const QString& path);

// The text of a number with at least five digits and the decimal point
// `decimals` digits from the right: (1, "7") "0000.7", (0, "-12") "-00012.",
// (2, "-5") "-000.05". A text that is no whole number counts as 0.
QString FormatSignedFixedPoint(int decimals, QString text);

}  // namespace mirvane
