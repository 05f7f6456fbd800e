#pragma once
// What a ladder cell shows, as plain data: the line and circle primitives of
// its picture, its element text and the coil-function picture, all in the
// pixel coordinates of the cell's drawing area (origin top-left, y down).
// The cell widgets, run mode's live colouring and printing replay these lists;
// the tests check them without any pixels.

#include "editor/EditorState.h"
#include "model/ProgramData.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace mirvane {

// Halves go to the even whole number (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int RoundHalfEven(double v);

enum class LineStyle { Solid, Dotted };

struct LinePrim {
  int x1, y1, x2, y2;
  uint32_t colour;  // 0x00BBGGRR
  int width;        // pixels
  LineStyle style;
  friend bool operator==(const LinePrim&, const LinePrim&) = default;
};

// A circle filled with `fill`, outlined in `colour`.
struct CirclePrim {
  int cx, cy, radius;
  uint32_t colour;
  uint32_t fill;
  friend bool operator==(const CirclePrim&, const CirclePrim&) = default;
};

// A cell picture: cleared to `back`, then the lines, then the circles.
// `keep` means nothing is drawn at all and the old picture stays.
struct CellPicture {
  bool keep = false;
  uint32_t back = kContactBack;
  std::vector<LinePrim> lines;
  std::vector<CirclePrim> circles;
};

// The cell drawing area in pixels.
struct CellArea {
  int W, H;
};

// Fonts of the ladder texts.
enum class LadderFont {
  Element,      // element texts: serif, 9.75 pt bold (8 pt on low screens)
  Caption,      // comment captions under the cells
  LineNumber,   // line-number buttons: sans 8.25 pt
};

// Size of a text in a font, in pixels (the label auto-sizes to it).
using TextMeasure = std::function<QSizeF(LadderFont font, const QString& text)>;

// A label inside a cell.
struct CellText {
  bool visible = false;
  QString text;
  double left = 0, top = 0;  // unrounded, as labels are placed
  bool missingNumber = false;  // the element has no number: shown with "?" in the warning colour
  friend bool operator==(const CellText&, const CellText&) = default;
};

// The small coil-function picture inside a coil cell.
struct CoilGlyph {
  bool visible = false;
  int function = kCellEmpty;  // CoilFunction code; its key is "IMG_" + three digits
  double left = 0, top = 0;
  int width = 0, height = 0;
  friend bool operator==(const CoilGlyph&, const CoilGlyph&) = default;
};

// --- primitives (each clears to `back` first) -----------------------------------
CellPicture DrawGuideLines(CellArea a, uint32_t back, uint32_t lineColour, bool withVertical, double scale);
CellPicture DrawWireCell(CellArea a, uint32_t back, uint32_t lineColour, double scale);
CellPicture DrawLinkJunction(CellArea a, uint32_t back, uint32_t lineColour, int linkCode, double scale);
CellPicture DrawLabelGapLine(CellArea a, uint32_t back, uint32_t lineColour, double scale, double gapWidth);
CellPicture DrawLineWithCircle(CellArea a, uint32_t back, uint32_t lineColour, double scale);
CellPicture DrawPlcNOContact(CellArea a, uint32_t back, uint32_t lineColour, double scale);
CellPicture DrawPlcNCContact(CellArea a, uint32_t back, uint32_t lineColour, double scale);
CellPicture DrawElecNOContact(CellArea a, uint32_t back, uint32_t lineColour, double scale);
CellPicture DrawElecNCContact(CellArea a, uint32_t back, uint32_t lineColour, double scale);

// --- element texts and comment captions --------------------------------------------
// The letter of a contact's element code ("I", "i", "Ø", "ø"); empty for a non-element code.
QString ContactLetter(int code);
// Letter and number: "i3", "Ø6", "Q1"; "I?" when the number cell holds no
// number (IsMissingNumber), never a number made up from it.
QString ElementText(const QString& letter, int numberCode);

// The caption under a cell: nullopt leaves the caption as it was (a code that
// names no comment table); an empty text for an empty cell, a wire or a number
// outside its table.
std::optional<QString> ContactCaption(const ProgramData& p, int elementCode, int numberCode);
std::optional<QString> CoilCaption(const ProgramData& p, int letterCode, int numberCode);

// --- cell drawers ---------------------------------------------------------------
struct ContactCellView {
  CellPicture picture;
  CellText label;        // lblElement
};
struct CoilCellView {
  CellPicture picture;
  CellText label;                  // lblOPElement
  CoilGlyph glyph;                 // Pict_coil1
  std::optional<QString> caption;  // Lab_coil, set for an empty coil only
  bool missingGlyph = false;       // the coil function has no picture
};

// What a drawer needs besides the grid.
struct DrawContext {
  CellArea area;
  int style = 0;                       // 0 device family, 1 PLC, 2 electrical
  double scale = 1.0;                  // 1 / ScreenScale
  uint32_t drawColour = kDefaultDrawColour;
  TextMeasure measure;
};

ContactCellView DrawContactCell(const ProgramData& p, int topLine, int n, uint32_t back, const DrawContext& c);
CellPicture DrawLinkCell(const ProgramData& p, int topLine, int n, uint32_t back, const DrawContext& c);
CoilCellView DrawCoilCell(const ProgramData& p, int topLine, int row, uint32_t back, const DrawContext& c);

// Size of the coil-function picture of a function code; nullopt when there is none.
std::optional<QSizeF> CoilGlyphSize(int function);

// The symbol style of the ticked Edit Mode item: 0 and 1 as ticked, anything else 2.
inline int SymbolStyle(int tickedItem) { return tickedItem == 0 || tickedItem == 1 ? tickedItem : 2; }

}  // namespace mirvane
