#pragma once
// One page of the detailed print as data: ten program lines as the ladder
// window shows them in its print look (header line, column headings, line
// numbers, cells, line comments, and the footer panel with the title block),
// each part with its place in the window's pixels. The cells come from the
// cell drawers, so the page and the window draw the same symbols; a painter
// in printing/ui puts the page on paper.

#include "editor/CellRendering.h"
#include "editor/EditorState.h"
#include "model/ProgramData.h"

#include <QDate>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <vector>

namespace mirvane {

// The ladder colours of the print look (0x00BBGGRR).
constexpr uint32_t kPrintDrawColour = 0x400040;
constexpr uint32_t kPrintLinkBack = 0xFFFFFF;

// What the page copies from the ladder window besides the program.
struct DetailPageLook {
  int symbolStyle = 0;      // 0 device family, 1 PLC, 2 electrical
  double drawScale = 1.0;   // the window's drawing scale (screen height / 768)
  int languageOffset = 0;
  QDate today;              // the header's date; the footer's when the title block has none
  int headerHeight = 16;    // pixels of the header line's font
  TextMeasure measure;      // element texts, for the labels' places
};

struct PageText {
  QRect rect;
  QString text;
  friend bool operator==(const PageText&, const PageText&) = default;
};

struct PageCell {
  int kind = kKindContact;  // kKindContact, kKindLink or kKindCoil
  QRect rect;               // with the cell's one-pixel frame
  CellPicture picture;
  CellText label;
  CoilGlyph glyph;
  QString caption;
};

struct DetailPage {
  QSize size;                      // the print look of the window
  bool lowScreen = false;          // the window's smaller element font
  PageText header;                 // "Model: ...  Date: ..."
  QRect lineNumberBar;             // the coloured bar behind the line numbers
  QRect ladderArea;                // white behind the headings and cells
  std::array<PageText, 8> headings;
  std::array<PageText, kVisibleRows> lineNumbers;
  std::vector<PageCell> cells;     // the 30 contacts, the 30 links, then the 10 coils
  std::array<PageText, kVisibleRows> comments;
  QRect footer;                    // the footer panel
  std::array<PageText, 6> footerLabels;  // project, author, approved by, version, date, page no.
  std::array<PageText, 4> footerFields;  // project, author, version, approved by
  PageText date;                   // as the date picker shows it, "MM/dd/yyyy"
  PageText pageNumber;             // "3 of 7"
  PageText path;                   // "Mirvane  -  <path>", right-aligned
};

// The size of the print look in window pixels: the whole page picture.
QSize DetailPageSize();

// The model text the header names: the chosen device model's name, empty for
// a model outside the table.
QString DetailModelText(const ProgramData& p);

// Page box `box` (lines 10·box+1 to 10·box+10) of a print of `pageCount` pages.
DetailPage LayOutDetailPage(const ProgramData& p, int box, int pageCount, const DetailPageLook& look);

}  // namespace mirvane
