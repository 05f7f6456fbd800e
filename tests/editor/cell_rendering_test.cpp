/*
 * Checks the lines, circles, labels, glyphs and captions that the ladder cell drawing functions
 * return as plain values. The first tests pin the rounding rule and the exact coordinates of the
 * primitives. The cell tests then fill a small ProgramData, draw one cell through a DrawContext
 * and compare the returned view. In the PLC and electrical styles they compare with the primitives
 * themselves, so a changed primitive shows up in the geometry table while those comparisons move
 * along with it. Text is measured by a function placed in the context, which keeps label positions
 * independent of installed fonts.
 */
#include "editor/CellRendering.h"
#include "support/ProgramBuilder.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;
using L = LinePrim;

// 0xFF0000 is blue only when the bytes run blue, green, red from the high end. Ctx() never sets a
// draw colour, so this must also equal the default colour of DrawContext.
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kBlack = 0x000000;
constexpr CellArea kOdd{97, 49};   // W/2 and H/2 end in .5
constexpr CellArea kEven{95, 47};

// Shorthand for expected lines: element strokes are solid with width 2, guides are dotted with
// width 1. The comparison covers colour, width and style as well as the end points.
L S(int x1, int y1, int x2, int y2, uint32_t c = kBlue) { return L{x1, y1, x2, y2, c, 2, LineStyle::Solid}; }
L D(int x1, int y1, int x2, int y2, uint32_t c = kBlack) { return L{x1, y1, x2, y2, c, 1, LineStyle::Dotted}; }

TEST(CellRendering, RoundsHalvesToEven) {
  // Only exact ties go to the even neighbour: 0.5 gives 0 and 1.5 gives 2, while 2.4999 and 2.5001
  // go to the nearest integer. Adding 0.5 and truncating would turn 0.5 into 1 and 2.5 into 3.
  const std::pair<double, int> cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},  {3.5, 4},  {24.5, 24}, {43.5, 44},
                                          {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}};
  for (auto [v, r] : cases) EXPECT_EQ(RoundHalfEven(v), r) << v;
}

struct PrimitiveCase {
  const char* name;
  CellPicture picture;
  std::vector<LinePrim> lines;
};

TEST(CellRendering, PrimitiveGeometry) {
  // Lines start at -2, outside the cell, and end at its full width or height. Offsets are applied
  // to the unrounded centre and rounded last: a gap of 21 gives 48.5 - 10.5 = 38 and 48.5 + 10.5 =
  // 59, a gap of 20 gives 38.5 and 58.5, rounded to 38 and 58. Link codes are 128 plus arm bits, 1
  // left, 2 up, 4 right and 8 down, so 133 has the left and right arms.
  const PrimitiveCase cases[] = {
      {"guide", DrawGuideLines(kOdd, 0xFFFFFF, kBlack, false, 1.0), {D(-2, 24, 97, 24)}},
      {"guide+vertical", DrawGuideLines(kOdd, 0xFFFFFF, kBlack, true, 1.0), {D(-2, 24, 97, 24), D(48, -2, 48, 49)}},
      {"guide even", DrawGuideLines(kEven, 0xFFFFFF, kBlack, true, 1.0), {D(-2, 24, 95, 24), D(48, -2, 48, 47)}},
      {"wire", DrawWireCell(kOdd, 0xFFFFFF, kBlue, 1.0), {S(-2, 24, 97, 24)}},
      {"gap 21", DrawLabelGapLine(kOdd, 0xFFFFFF, kBlue, 1.0, 21), {S(-2, 24, 38, 24), S(59, 24, 97, 24)}},
      {"gap 20", DrawLabelGapLine(kOdd, 0xFFFFFF, kBlue, 1.0, 20), {S(-2, 24, 38, 24), S(58, 24, 97, 24)}},
      {"plc no",
       DrawPlcNOContact(kOdd, 0xFFFFFF, kBlue, 1.0),
       {S(-2, 24, 44, 24), S(44, 14, 44, 34), S(54, 14, 54, 34), S(54, 24, 97, 24)}},
      {"plc nc",
       DrawPlcNCContact(kOdd, 0xFFFFFF, kBlue, 1.0),
       {S(-2, 24, 44, 24), S(44, 14, 44, 34), S(54, 14, 54, 34), S(54, 24, 97, 24), S(44, 34, 54, 14)}},
      {"plc no 1.5",
       DrawPlcNOContact(kEven, 0xFFFFFF, kBlue, 1.5),
       {S(-2, 24, 40, 24), S(40, 8, 40, 38), S(55, 8, 55, 38), S(55, 24, 95, 24)}},
      {"elec no", DrawElecNOContact(kOdd, 0xFFFFFF, kBlue, 1.0), {S(-2, 24, 41, 24), S(41, 24, 58, 34), S(56, 24, 97, 24)}},
      {"elec nc", DrawElecNCContact(kOdd, 0xFFFFFF, kBlue, 1.0), {S(-2, 24, 41, 24), S(41, 24, 58, 20), S(56, 24, 97, 24)}},
      // The closed blade stays 4 px above the centre at every scale; the open one scales.
      {"elec nc 1.5", DrawElecNCContact(kEven, 0xFFFFFF, kBlue, 1.5), {S(-2, 24, 36, 24), S(36, 24, 61, 20), S(59, 24, 95, 24)}},
      {"elec no 1.5", DrawElecNOContact(kEven, 0xFFFFFF, kBlue, 1.5), {S(-2, 24, 36, 24), S(36, 24, 61, 38), S(59, 24, 95, 24)}},
      {"link 128", DrawLinkJunction(kOdd, 0xE0E0E0, kBlue, 128, 1.0), {D(-2, 24, 97, 24), D(48, -2, 48, 49)}},
      {"link 133",
       DrawLinkJunction(kOdd, 0xE0E0E0, kBlue, 133, 1.0),
       {D(-2, 24, 97, 24), D(48, -2, 48, 49), S(48, 24, -2, 24), S(48, 24, 97, 24)}},
      {"link up+down",
       DrawLinkJunction(kOdd, 0xE0E0E0, kBlue, 128 + 2 + 8, 1.0),
       {D(-2, 24, 97, 24), D(48, -2, 48, 49), S(48, 24, 48, -2), S(48, 24, 48, 49)}},
      {"link all",
       DrawLinkJunction(kOdd, 0xE0E0E0, kBlue, 128 + 15, 1.0),
       {D(-2, 24, 97, 24), D(48, -2, 48, 49), S(48, 24, -2, 24), S(48, 24, 48, -2), S(48, 24, 97, 24),
        S(48, 24, 48, 49)}},
  };
  for (const PrimitiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.picture.keep);
    // The vectors are compared element by element, so the order of drawing counts: a link has its
    // two guides first, then the arms in the order left, up, right, down.
    EXPECT_EQ(c.picture.lines, c.lines);
    EXPECT_TRUE(c.picture.circles.empty());
  }
}

TEST(CellRendering, CoilCircleHidesTheLineAndScales) {
  CellPicture p = DrawLineWithCircle(kOdd, 0xFFFFC0, kBlue, 1.0);
  EXPECT_EQ(p.back, 0xFFFFC0u);
  // The line runs through the whole cell without a gap. The circle is filled with the background
  // colour, so it hides the middle only if circles are painted after lines.
  EXPECT_EQ(p.lines, (std::vector<L>{S(-2, 24, 97, 24)}));
  ASSERT_EQ(p.circles.size(), 1u);
  EXPECT_EQ(p.circles[0], (CirclePrim{48, 24, 8, kBlue, 0xFFFFC0}));
  // 1008-pixel screen: 8 x 1.3125 = 10.5 -> 10.
  EXPECT_EQ(DrawLineWithCircle(kOdd, 0xC0C000, kBlue, 1008.0 / 768.0).circles[0], (CirclePrim{48, 24, 10, kBlue, 0xC0C000}));
}

// Text sizes of a fixed-pitch stand-in: 7 px per character, 15 px high.
QSizeF FakeMeasure(LadderFont, const QString& text) { return QSizeF(7.0 * text.size(), 15); }

// Sets only the area, style and text measure. The expected values in this file rely on the
// defaults for the rest, such as a scale of 1.
DrawContext Ctx(int style, CellArea area = kOdd) {
  DrawContext c;
  c.area = area;
  c.style = style;
  c.measure = FakeMeasure;
  return c;
}

TEST(CellRendering, ElementTexts) {
  // Number codes from 210 upwards stand for 1, 2, 3 and so on, so 212 is 3 and 273 is 64. Letter
  // codes are not always the character shown: 99 reads "i" and 103 reads "m".
  EXPECT_EQ(ElementText(ContactLetter(99), 212), "i3");
  EXPECT_EQ(ElementText(ContactLetter(73), 210), "I1");
  EXPECT_EQ(ElementText(ContactLetter(146), 215), QString::fromUtf8("Ø6"));
  EXPECT_EQ(ElementText(ContactLetter(156), 215), QString::fromUtf8("ø6"));
  EXPECT_EQ(ElementText(ContactLetter(103), 273), "m64");
  EXPECT_EQ(ContactLetter(116), "z");
  EXPECT_EQ(ContactLetter(65), "A");
}

TEST(CellRendering, ContactCellsInTheThreeStyles) {
  ProgramBuilder b;
  b.line(3).contact(I(1)).contactNC(I(3)).contact(TS(6));
  b.line(4).contactNC(TS(6)).wire().skip();
  const ProgramData p = b.build();

  // Device-family style: text centred in a gap as wide as the text.
  ContactCellView v = DrawContactCell(p, 3, 1, 0xFFFFFF, Ctx(0));
  // "i3" is 14 px wide and 15 high, so its corner is 48.5 - 7 = 41.5 and 24.5 - 7.5 = 17. The
  // label keeps the fraction, while the line ends at 41.5 and 55.5 are rounded to 42 and 56.
  EXPECT_EQ(v.label, (CellText{true, "i3", 41.5, 17}));
  EXPECT_EQ(v.picture.lines, (std::vector<L>{S(-2, 24, 42, 24), S(56, 24, 97, 24)}));
  // Normally open and closed differ only in the letter's case.
  ContactCellView no = DrawContactCell(p, 3, 0, 0xFFFFFF, Ctx(0));
  EXPECT_EQ(no.label.text, "I1");
  // v still holds the closed contact I3. The gaps match because both texts have two characters.
  EXPECT_EQ(no.picture.lines, v.picture.lines);
  EXPECT_EQ(DrawContactCell(p, 3, 2, 0xFFFFFF, Ctx(0)).label.text, QString::fromUtf8("Ø6"));

  // PLC and electrical: the symbol, text at the top-left corner.
  for (int style : {1, 2}) {
    SCOPED_TRACE(style);
    v = DrawContactCell(p, 3, 1, 0xC0C000, Ctx(style));
    EXPECT_EQ(v.picture.back, 0xC0C000u);
    EXPECT_EQ(v.picture.lines, (style == 1 ? DrawPlcNCContact : DrawElecNCContact)(kOdd, 0xC0C000, kBlue, 1.0).lines);
    EXPECT_EQ(v.label, (CellText{true, "i3", 2, 2}));
    v = DrawContactCell(p, 3, 0, 0xFFFFFF, Ctx(style));
    EXPECT_EQ(v.picture.lines, (style == 1 ? DrawPlcNOContact : DrawElecNOContact)(kOdd, 0xFFFFFF, kBlue, 1.0).lines);
    v = DrawContactCell(p, 4, 0, 0xFFFFFF, Ctx(style));  // NC time switch
    EXPECT_EQ(v.picture.lines, (style == 1 ? DrawPlcNCContact : DrawElecNCContact)(kOdd, 0xFFFFFF, kBlue, 1.0).lines);
    EXPECT_EQ(v.label.text, QString::fromUtf8("ø6"));
  }

  // Empty cell and wire: no text, dotted guide or solid wire, in every style.
  for (int style : {0, 1, 2}) {
    v = DrawContactCell(p, 4, 2, 0xFFFFFF, Ctx(style));
    EXPECT_FALSE(v.label.visible);
    EXPECT_EQ(v.picture.lines, (std::vector<L>{D(-2, 24, 97, 24)}));
    v = DrawContactCell(p, 4, 1, 0xFFFFFF, Ctx(style));
    EXPECT_FALSE(v.label.visible);
    EXPECT_EQ(v.picture.lines, (std::vector<L>{S(-2, 24, 97, 24)}));
  }
}

// A number cell holding no number (empty or wire) beside an element: the
// letter and "?", marked as missing, never a number made up from the cell.
TEST(CellRendering, AnElementWithoutANumberShowsAQuestionMark) {
  EXPECT_EQ(ElementText(ContactLetter(73), kCellEmpty), "I?");
  EXPECT_EQ(ElementText(ContactLetter(103), kCellWire), "m?");
  ProgramData p;
  // One raw line: letter, number and link for each of three contacts, then mode, letter and number
  // of the coil. The contacts cover an empty number, a wire code as number and a valid one for
  // contrast.
  const int16_t line[kCellsPerLine] = {73, kCellEmpty, 0, 99, kCellWire, 0, 73, 210, 0, CoilContactor, 73, kCellEmpty};
  std::copy(line, line + kCellsPerLine, p.LadderGrid.begin());
  struct Case {
    int style;
    // The fifth value of a CellText marks the missing number. A valid label such as "I1" must
    // leave it false.
    CellText contact0, contact1, contact2, coil;
  } cases[] = {
      {0, {true, "I?", 41.5, 17, true}, {true, "i?", 41.5, 17, true}, {true, "I1", 41.5, 17, false},
       {true, "I?", 48, 16, true}},
      {1, {true, "I?", 2, 2, true}, {true, "i?", 2, 2, true}, {true, "I1", 2, 2, false}, {true, "I?", 15, 2, true}},
      {2, {true, "I?", 2, 2, true}, {true, "i?", 2, 2, true}, {true, "I1", 2, 2, false}, {true, "I?", 15, 2, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(DrawContactCell(p, 0, 0, 0xFFFFFF, Ctx(c.style)).label, c.contact0);
    EXPECT_EQ(DrawContactCell(p, 0, 1, 0xFFFFFF, Ctx(c.style)).label, c.contact1);
    EXPECT_EQ(DrawContactCell(p, 0, 2, 0xFFFFFF, Ctx(c.style)).label, c.contact2);
    EXPECT_EQ(DrawCoilCell(p, 0, 0, 0xFFFFC0, Ctx(c.style)).label, c.coil);
  }
}

TEST(CellRendering, UnknownContactCodeKeepsThePictureInPlcAndElectrical) {
  ProgramData p;
  p.Cell(0, 0) = 66;  // no element has code 66
  p.Cell(0, 1) = 211;
  for (int style : {1, 2}) {
    // These styles choose a symbol by element code and have none for 66, so the result asks for
    // the old picture to be kept. The label is still built from the raw codes, 66 as "B" and 211
    // as 2.
    const ContactCellView v = DrawContactCell(p, 0, 0, 0xFFFFFF, Ctx(style));
    EXPECT_TRUE(v.picture.keep);
    EXPECT_EQ(v.label, (CellText{true, "B2", 2, 2}));
  }
  // The device-family style draws just the text in its gap and needs no symbol, so the same cell
  // gets a new picture.
  EXPECT_FALSE(DrawContactCell(p, 0, 0, 0xFFFFFF, Ctx(0)).picture.keep);
}

TEST(CellRendering, DrawColourIsReadAtEveryCall) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).wire();
  const ProgramData p = b.build();
  DrawContext c = Ctx(1);
  c.drawColour = 0x00FF00;
  for (const LinePrim& l : DrawContactCell(p, 0, 0, 0xFFFFFF, c).picture.lines) EXPECT_EQ(l.colour, 0x00FF00u);
  // The guide cross of a link stays black; the arms take the colour.
  const CellPicture link = DrawLinkCell(p, 0, 0, 0xE0E0E0, c);
  // Two guides plus two arms. The assertion stops the test before the indexing below could run
  // past the end.
  ASSERT_EQ(link.lines.size(), 4u);
  EXPECT_EQ(link.lines[0].colour, kBlack);
  EXPECT_EQ(link.lines[2].colour, 0x00FF00u);
}

TEST(CellRendering, CoilCells) {
  ProgramBuilder b;
  b.line(0).coil(Q(1), CoilContactor);
  b.line(1).coil(C(2), CoilCount);
  b.line(2).coil(M(12), CoilResetRetentive);
  const ProgramData p = b.build();

  // Device-family style: picture and text centred together; the gap is as wide as the text.
  CoilCellView v = DrawCoilCell(p, 0, 0, 0xFFFFC0, Ctx(0));
  EXPECT_EQ(v.label, (CellText{true, "Q1", 48, 16}));
  // Glyph and text are centred as one block: 13 + 14 = 27 px, starting at 48.5 - 13.5 = 35, which
  // puts the text at 35 + 13 = 48. The gap in the line is still centred in the cell and 14 px
  // wide, so it does not follow the block.
  EXPECT_EQ(v.glyph, (CoilGlyph{true, CoilContactor, 35, 17, 13, 15}));
  EXPECT_EQ(v.picture.lines, (std::vector<L>{S(-2, 24, 42, 24), S(56, 24, 97, 24)}));
  EXPECT_TRUE(v.picture.circles.empty());
  EXPECT_FALSE(v.caption.has_value());

  for (int style : {1, 2}) {
    v = DrawCoilCell(p, 0, 1, 0xFFFFC0, Ctx(style));
    EXPECT_EQ(v.glyph, (CoilGlyph{true, CoilCount, 3, 3, 10, 12}));
    // The text starts at 15 whatever the glyph's width: the contactor coil in the question mark
    // test gets the same x.
    EXPECT_EQ(v.label, (CellText{true, "C2", 15, 2}));
    EXPECT_EQ(v.picture.circles.size(), 1u);
  }
  v = DrawCoilCell(p, 2, 0, 0xFFFFC0, Ctx(2));
  EXPECT_EQ(v.label.text, "M12");
  EXPECT_EQ(v.glyph.width, 14);
  EXPECT_EQ(v.glyph.height, 17);

  // An empty coil: dotted line, empty caption, no text, no picture.
  v = DrawCoilCell(p, 3, 0, 0xFFFFC0, Ctx(1));
  EXPECT_EQ(v.picture.lines, (std::vector<L>{D(-2, 24, 97, 24)}));
  EXPECT_FALSE(v.label.visible);
  EXPECT_FALSE(v.glyph.visible);
  // An empty string clears the caption, whereas the missing value checked for Q1 above means that
  // drawing the cell leaves the caption alone.
  EXPECT_EQ(v.caption, QString());
}

TEST(CellRendering, EveryCoilFunctionHasAPictureAndNothingElseDoes) {
  const int functions[] = {148, 149, 150, 151, 152, 83, 82, 84, 67, 68, 69, 65};
  for (int f : functions) EXPECT_TRUE(CoilGlyphSize(f).has_value()) << f;
  ProgramData p;
  p.Cell(0, kColCoilMode) = 99;
  p.Cell(0, kColCoilElement) = 81;
  p.Cell(0, kColCoilNumber) = 210;
  // Mode 99 has no glyph. Unlike an unknown contact code, this keeps the old picture even in the
  // device-family style, and missingGlyph reports it.
  const CoilCellView v = DrawCoilCell(p, 0, 0, 0xFFFFC0, Ctx(0));
  EXPECT_TRUE(v.missingGlyph);
  EXPECT_TRUE(v.picture.keep);
}

TEST(CellRendering, CommentCaptions) {
  ProgramBuilder b;
  ProgramData p = b.build();
  // Comment tables count from 0 while element numbers count from 1, so index 2 belongs to I3, code
  // 212.
  p.Comment(ElementKind::I, 2) = "Start button";
  p.Comment(ElementKind::TimeSwitch, 5) = "Night";
  p.Comment(ElementKind::C, 1) = "Boxes";
  p.Comment(ElementKind::A, 0) = "Level";

  EXPECT_EQ(ContactCaption(p, 99, 212), "Start button");   // NC reads the same table
  // In this encoding 51 also means 3, the character code of the digit, and must reach the same
  // table entry as 212.
  EXPECT_EQ(ContactCaption(p, 73, 51), "Start button");   // older number encoding
  EXPECT_EQ(ContactCaption(p, 156, 215), "Night");
  EXPECT_EQ(ContactCaption(p, 128, 128), QString());
  EXPECT_EQ(ContactCaption(p, 133, 133), QString());
  EXPECT_EQ(ContactCaption(p, 66, 210), std::nullopt);      // not an element: caption unchanged
  // A number outside the table gives an empty caption rather than stopping the pass.
  EXPECT_EQ(ContactCaption(p, 73, 218), QString());
  // 200 lies below 210, the code of number 1, so subtracting the base would give a negative index.
  EXPECT_EQ(ContactCaption(p, 73, 200), QString());

  EXPECT_EQ(CoilCaption(p, 67, 211), "Boxes");
  EXPECT_EQ(CoilCaption(p, 128, 128), QString());
  // A1 has the comment "Level" here, so a lookup that forgot to exclude analog functions would
  // return that text.
  EXPECT_EQ(CoilCaption(p, 65, 210), std::nullopt);         // analog functions have no coils
  EXPECT_EQ(CoilCaption(p, 93, 211), std::nullopt);         // a coil letter is upper case
}

}  // namespace
}  // namespace mirvane
