/*
 * Translates ladder grid cells into lists of lines, circles, labels and glyph positions without
 * touching a paint device. The cell drawers at the end turn a cell index into a grid line and
 * column, read the codes there and choose a picture builder by content and symbol style. The
 * builders compute in doubles, and coordinates become whole pixels through RoundHalfEven. Captions
 * are looked up separately in the element's comment table. The program data is only read, and a
 * result with keep set or without a value tells the caller to leave what is shown.
 */
#include "editor/CellRendering.h"

#include "editor/CellEditing.h"
#include "model/Cp1252.h"

#include <cmath>

namespace mirvane {
namespace {

// The width also sets where the closed electrical contact's blade ends, so changing it moves that
// blade.
constexpr int kSolidWidth = 2;
constexpr int kDottedWidth = 1;

LinePrim Solid(double x1, double y1, double x2, double y2, uint32_t colour) {
  return LinePrim{RoundHalfEven(x1), RoundHalfEven(y1), RoundHalfEven(x2), RoundHalfEven(y2), colour, kSolidWidth,
                  LineStyle::Solid};
}

LinePrim Dotted(double x1, double y1, double x2, double y2, uint32_t colour) {
  return LinePrim{RoundHalfEven(x1), RoundHalfEven(y1), RoundHalfEven(x2), RoundHalfEven(y2), colour, kDottedWidth,
                  LineStyle::Dotted};
}

CellPicture Cleared(uint32_t back) {
  CellPicture p;
  p.back = back;
  return p;
}

// The rung height.
int Y0(CellArea a) { return RoundHalfEven(a.H / 2.0); }

// A closed letter is its open letter's code plus the offset; the time switch has codes of its own.
bool IsNormallyClosedCode(int code) {
  if (code == kTimeSwitchNc) return true;
  // Being in the range is not enough: the code less the offset must itself be an open contact
  // code. Otherwise DrawContactCell treats the cell as neither open nor closed and keeps its
  // picture.
  return code >= 'A' + kNcOffset && code <= 'Z' + kNcOffset && IsNormallyOpenCode(code - kNcOffset);
}

QString CommentOf(const ProgramData& p, ElementKind kind, int numberCode) {
  const int index = DecodeNumber(numberCode);
  // A number outside its table has no comment; the caption goes empty and the
  // other cells still get theirs.
  if (index < 0 || index >= KindInfo(kind).count) return QString();
  return p.Comment(kind, index);
}

QChar CodeChar(int code) {
  // The cast below would cut a larger code to one byte, so that 321 would show as character 65, an
  // A. Such codes give a null QChar instead, which callers turn into an empty letter.
  if (code < 0 || code > 255) return QChar();
  return QChar(Cp1252ToUnicode(static_cast<uint8_t>(code)));
}

}  // namespace

int RoundHalfEven(double v) {
  // Floor goes down for negative values too, so diff lies from 0 up to 1. For -2.5, f is -3 and
  // diff is 0.5; -3 is odd, so the result moves up to -2. The value must fit an int, because the
  // casts do not check.
  const double f = std::floor(v);
  const double diff = v - f;
  if (diff > 0.5) return static_cast<int>(f) + 1;
  if (diff < 0.5) return static_cast<int>(f);
  const int fi = static_cast<int>(f);
  return (fi % 2 == 0) ? fi : fi + 1;
}

// ------------------------------------------------------------------ primitives

CellPicture DrawGuideLines(CellArea a, uint32_t back, uint32_t lineColour, bool withVertical, double) {
  CellPicture p = Cleared(back);
  // Starting at -2 puts the line's end outside the area, so the line runs through the left edge
  // and not just up to it. The other builders do the same at the left, and at the top for vertical
  // lines.
  p.lines.push_back(Dotted(-2, Y0(a), a.W, Y0(a), lineColour));
  if (withVertical) p.lines.push_back(Dotted(a.W / 2.0, -2, a.W / 2.0, a.H, lineColour));
  return p;
}

CellPicture DrawWireCell(CellArea a, uint32_t back, uint32_t lineColour, double) {
  CellPicture p = Cleared(back);
  p.lines.push_back(Solid(-2, Y0(a), a.W, Y0(a), lineColour));
  return p;
}

CellPicture DrawLinkJunction(CellArea a, uint32_t back, uint32_t lineColour, int linkCode, double scale) {
  // The dotted cross goes into the list first, so the solid arms are drawn over it. A code with
  // none of the four arm bits leaves just the cross.
  CellPicture p = DrawGuideLines(a, back, kGuideColour, true, scale);
  const double cx = a.W / 2.0;
  const int y0 = Y0(a);
  if (linkCode & kArmLeft) p.lines.push_back(Solid(cx, y0, -2, y0, lineColour));
  if (linkCode & kArmUp) p.lines.push_back(Solid(cx, y0, cx, -2, lineColour));
  if (linkCode & kArmRight) p.lines.push_back(Solid(cx, y0, a.W, y0, lineColour));
  if (linkCode & kArmDown) p.lines.push_back(Solid(cx, y0, cx, a.H, lineColour));
  return p;
}

CellPicture DrawLabelGapLine(CellArea a, uint32_t back, uint32_t lineColour, double, double gapWidth) {
  CellPicture p = Cleared(back);
  const int y0 = Y0(a);
  // With W 60 and a gap of 20, the left piece ends at 20 and the right one starts at 40. A gap of
  // 0 makes both meet at the centre, giving an unbroken line.
  p.lines.push_back(Solid(-2, y0, a.W / 2.0 - gapWidth / 2.0, y0, lineColour));
  p.lines.push_back(Solid(gapWidth / 2.0 + a.W / 2.0, y0, a.W, y0, lineColour));
  return p;
}

CellPicture DrawLineWithCircle(CellArea a, uint32_t back, uint32_t lineColour, double scale) {
  CellPicture p = Cleared(back);
  p.lines.push_back(Solid(-2, Y0(a), a.W, Y0(a), lineColour));
  // Filled with the background, so the circle hides the line inside it.
  p.circles.push_back(CirclePrim{RoundHalfEven(a.W / 2.0), RoundHalfEven(a.H / 2.0), RoundHalfEven(8 * scale),
                                 lineColour, back});
  return p;
}

CellPicture DrawPlcNOContact(CellArea a, uint32_t back, uint32_t lineColour, double s) {
  CellPicture p = Cleared(back);
  const int y0 = Y0(a);
  // The bars stand 10 * s apart and are 20 * s high. With W 60, H 40 and s 1 they are at x 25 and
  // 35, from y 10 to 30, and the wires reach them at y 20.
  const double xL = a.W / 2.0 - 5 * s, xR = a.W / 2.0 + 5 * s;
  const double top = a.H / 2.0 - 10 * s, bottom = a.H / 2.0 + 10 * s;
  p.lines.push_back(Solid(-2, y0, xL, y0, lineColour));
  p.lines.push_back(Solid(xL, top, xL, bottom, lineColour));
  p.lines.push_back(Solid(xR, top, xR, bottom, lineColour));
  p.lines.push_back(Solid(xR, y0, a.W, y0, lineColour));
  return p;
}

CellPicture DrawPlcNCContact(CellArea a, uint32_t back, uint32_t lineColour, double s) {
  CellPicture p = DrawPlcNOContact(a, back, lineColour, s);
  // The slash joins the bottom of the left bar to the top of the right one. It repeats the offsets
  // used in DrawPlcNOContact, so both have to change together.
  p.lines.push_back(Solid(a.W / 2.0 - 5 * s, a.H / 2.0 + 10 * s, a.W / 2.0 + 5 * s, a.H / 2.0 - 10 * s, lineColour));
  return p;
}

namespace {
// The two electrical contacts differ only in bladeEndY. The blade starts where the left wire stops
// and reaches 1.5 * s past the start of the right wire (9 against 7.5). As y grows downwards, a
// value above H / 2 puts the blade's end below the wire.
CellPicture ElecContact(CellArea a, uint32_t back, uint32_t lineColour, double s, double bladeEndY) {
  CellPicture p = Cleared(back);
  const int y0 = Y0(a);
  const double xL = a.W / 2.0 - 7.5 * s;
  p.lines.push_back(Solid(-2, y0, xL, y0, lineColour));
  p.lines.push_back(Solid(xL, y0, a.W / 2.0 + 9 * s, bladeEndY, lineColour));
  p.lines.push_back(Solid(a.W / 2.0 + 7.5 * s, y0, a.W, y0, lineColour));
  return p;
}
}  // namespace

CellPicture DrawElecNOContact(CellArea a, uint32_t back, uint32_t lineColour, double s) {
  return ElecContact(a, back, lineColour, s, a.H / 2.0 + 10 * s);
}

CellPicture DrawElecNCContact(CellArea a, uint32_t back, uint32_t lineColour, double s) {
  // The closed blade ends a fixed two line widths above the centre at every scale.
  return ElecContact(a, back, lineColour, s, a.H / 2.0 - 2 * kSolidWidth);
}

// ------------------------------------------------------- texts and captions

QString ContactLetter(int code) {
  if (code >= 65 && code <= 90) return QString(QChar(code));
  // Closed contact codes lie 6 below the lower case letters: 91 gives 97, an a, and 116 gives 122,
  // a z.
  if (code >= 91 && code <= 116) return QString(QChar(code + 6));
  if (code == kTimeSwitchNo) return QString(CodeChar(216));
  if (code == kTimeSwitchNc) return QString(CodeChar(248));
  // Other codes show as their own Windows-1252 character. A code outside one byte, or one that
  // converts to the null character, gives an empty letter.
  const QChar c = CodeChar(code);
  return c.isNull() ? QString() : QString(c);
}

QString ElementText(const QString& letter, int numberCode) {
  // The missing test has to come first, since the subtraction below turns any code into a number.
  // A stored 212 shows as 3.
  if (IsMissingNumber(numberCode)) return letter + QLatin1Char('?');
  return letter + QString::number(numberCode - 209);
}

std::optional<QString> ContactCaption(const ProgramData& p, int elementCode, int numberCode) {
  if (elementCode == kCellEmpty || elementCode == kCellWire) return QString();
  ElementKind kind;
  if (!KindOfElementCode(elementCode, &kind)) return std::nullopt;
  return CommentOf(p, kind, numberCode);
}

std::optional<QString> CoilCaption(const ProgramData& p, int letterCode, int numberCode) {
  if (letterCode == kCellEmpty) return QString();
  ElementKind kind;
  // A code that maps to a kind is still refused unless the kind can be a coil and the code is that
  // kind's noCode.
  if (!KindOfElementCode(letterCode, &kind) || !KindInfo(kind).coil || letterCode != KindInfo(kind).noCode)
    return std::nullopt;
  return CommentOf(p, kind, numberCode);
}

// DrawCoilCell uses these sizes as pixels without applying the scale. A new coil function needs an
// entry here, or its cell keeps the old picture and reports missingGlyph.
std::optional<QSizeF> CoilGlyphSize(int function) {
  switch (function) {
    case CoilContactor: case CoilImpulse: return QSizeF(13, 15);
    case CoilImpulseRetentive: return QSizeF(13, 18);
    case CoilSetRetentive: case CoilResetRetentive: return QSizeF(14, 17);
    case CoilSet: case CoilReset: case CoilTrigger: case CoilCount: case CoilDirection: return QSizeF(10, 12);
    case CoilEnable: case CoilResetAll: return QSizeF(12, 15);
    default: return std::nullopt;
  }
}

// ---------------------------------------------------------------- cell drawers

ContactCellView DrawContactCell(const ProgramData& p, int topLine, int n, uint32_t back, const DrawContext& c) {
  const int line = topLine + n / 3;
  const int code = p.Cell(line, ContactElementColumn(n % 3));
  const int number = p.Cell(line, ContactNumberColumn(n % 3));
  // The label starts invisible, and the branches for an empty cell and a wire return it that way.
  ContactCellView v;
  if (code == kCellEmpty) {
    v.picture = DrawGuideLines(c.area, back, kGuideColour, false, c.scale);
    return v;
  }
  if (code == kCellWire) {
    v.picture = DrawWireCell(c.area, back, c.drawColour, c.scale);
    return v;
  }
  v.label.text = ElementText(ContactLetter(code), number);
  v.label.missingNumber = IsMissingNumber(number);
  v.label.visible = true;
  if (c.style == 0) {
    // Centred on the label's own size for the new text.
    const QSizeF size = c.measure ? c.measure(LadderFont::Element, v.label.text) : QSizeF();
    v.label.left = (c.area.W - size.width()) / 2.0;
    v.label.top = (c.area.H - size.height()) / 2.0;
    v.picture = DrawLabelGapLine(c.area, back, c.drawColour, c.scale, size.width());
    return v;
  }
  const bool plc = c.style == 1;
  if (IsNormallyOpenCode(code)) {
    v.picture = plc ? DrawPlcNOContact(c.area, back, c.drawColour, c.scale)
                    : DrawElecNOContact(c.area, back, c.drawColour, c.scale);
  } else if (IsNormallyClosedCode(code)) {
    v.picture = plc ? DrawPlcNCContact(c.area, back, c.drawColour, c.scale)
                    : DrawElecNCContact(c.area, back, c.drawColour, c.scale);
  } else {
    // The old picture stays, but the label is still replaced and shown.
    v.picture.keep = true;
  }
  v.label.left = 2;
  v.label.top = 2;
  return v;
}

CellPicture DrawLinkCell(const ProgramData& p, int topLine, int n, uint32_t back, const DrawContext& c) {
  const int line = topLine + n / 3;
  // The stored link code is passed on whole, as DrawLinkJunction tests just its arm bits.
  return DrawLinkJunction(c.area, back, c.drawColour, p.Cell(line, LinkColumn(n % 3)), c.scale);
}

CoilCellView DrawCoilCell(const ProgramData& p, int topLine, int row, uint32_t back, const DrawContext& c) {
  const int line = topLine + row;
  const int function = p.Cell(line, kColCoilMode);
  const int letter = p.Cell(line, kColCoilElement);
  const int number = p.Cell(line, kColCoilNumber);
  CoilCellView v;
  // The mode cell alone decides whether the coil is empty, so a letter without a mode is not
  // shown.
  if (function == kCellEmpty) {
    v.picture = DrawGuideLines(c.area, back, kGuideColour, false, c.scale);
    v.caption = QString();
    return v;
  }
  const QChar letterChar = CodeChar(letter);
  v.label.text = ElementText(letterChar.isNull() ? QString() : QString(letterChar), number);
  v.label.missingNumber = IsMissingNumber(number);
  const std::optional<QSizeF> glyph = CoilGlyphSize(function);
  if (!glyph) {
    // No picture for this function: the cell stays as it was and the caller reports it.
    v.picture.keep = true;
    // The label already has its text here, but it stays invisible on this return.
    v.missingGlyph = true;
    return v;
  }
  v.glyph.visible = true;
  v.glyph.function = function;
  v.glyph.width = static_cast<int>(glyph->width());
  v.glyph.height = static_cast<int>(glyph->height());
  if (c.style == 0) {
    const QSizeF size = c.measure ? c.measure(LadderFont::Element, v.label.text) : QSizeF();
    v.picture = DrawLabelGapLine(c.area, back, c.drawColour, c.scale, size.width());
    // Glyph and text are centred as one block: with W 60, a text 20 wide and a glyph 10 wide, the
    // glyph starts at 15 and the label at 25.
    v.glyph.left = (c.area.W - (size.width() + glyph->width())) / 2.0;
    v.glyph.top = (c.area.H - glyph->height()) / 2.0;
    v.label.left = v.glyph.left + glyph->width();
    v.label.top = v.glyph.top - 1;
  } else {
    // Both other styles share this layout. The circle grows with the scale, while the glyph and
    // label offsets are fixed pixels.
    v.picture = DrawLineWithCircle(c.area, back, c.drawColour, c.scale);
    v.glyph.left = 3;
    v.glyph.top = 3;
    v.label.left = 15;
    v.label.top = 2;
  }
  v.label.visible = true;
  return v;
}

}  // namespace mirvane
