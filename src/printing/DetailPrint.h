#pragma once
// The rules of the detailed print that need no window: how many pages of ten
// lines a program gives, the texts of the page dialog, the header and the page
// box, the enabling of the dialog's selection buttons, and how a page picture
// is fitted onto the paper.

#include "printing/PrintSurface.h"

#include <QDate>
#include <QString>

#include <array>

namespace mirvane {

constexpr int kDetailLinesPerPage = 10;
constexpr int kDetailMaxPages = 25;
constexpr int kPictureTopOffset = 200;  // twips between the top of the printable area and the picture

// Pages of ten lines up to the last used line (0..25).
int DetailPageCount(int lastUsedLine);

// "Page -1  (Lines 1 to 10)" for box 0; box 4 has one blank before the bracket.
// Other languages take the pattern from the caption table.
QString DetailPageBoxCaption(int box, int languageOffset = 0);

// "Model: <model>          Date: 12-15-2026    " whatever the locale.
QString DetailHeaderText(const QString& modelText, const QDate& today);

// The footer's page box: "3 of 7".
QString DetailPageText(int box, int pageCount);

using PageBoxes = std::array<bool, kDetailMaxPages>;

struct SelectButtonsState {
  bool selectAll = false;
  bool deselectAll = false;
  friend bool operator==(const SelectButtonsState&, const SelectButtonsState&) = default;
};

// Select all while an enabled box is clear, Deselect all while a box is ticked.
SelectButtonsState SelectButtonsFor(const PageBoxes& enabled, const PageBoxes& ticked);

struct PictureFit {
  PrintOrientation orientation = PrintOrientation::Landscape;
  double x = 0, y = 0, width = 0, height = 0;  // twips in the printable area
};

// A picture wider than tall prints landscape, any other portrait.
PrintOrientation PictureOrientation(double pictureWidth, double pictureHeight);

// The picture as large as the printable area (page width x height, twips, in
// the picture's orientation) allows below the top offset, keeping its shape.
PictureFit FitPictureToPage(double pictureWidth, double pictureHeight, double pageWidth, double pageHeight);

}  // namespace mirvane
