#pragma once
// Painting a ladder cell with a QPainter: the fonts of the ladder texts, the
// coil-function pictures, the replay of a cell picture's primitives and the
// texts laid over it. The ladder window's cells and the detailed print both
// paint through these, so paper and screen look alike.

#include "editor/CellRendering.h"

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace mirvane {

// The fonts of the ladder texts (serif for element texts, sans for the rest).
QFont LadderFontFor(LadderFont f, bool lowScreen = false);
// Text sizes measured with those fonts, for the drawers' label geometry.
TextMeasure LadderTextMeasure(bool lowScreen = false);

// Paints the coil-function picture of `function` (black on white) into `r`.
void PaintCoilGlyph(QPainter& p, int function, const QRectF& r);
// Replays a cell picture onto a painter whose origin is the drawing area's.
void PaintCellPicture(QPainter& p, const CellPicture& pic, QSize area);

// The one-pixel grey frame around a cell's drawing area; `outer` is the whole cell.
void PaintCellFrame(QPainter& p, const QRect& outer);
// The coil-function picture, the element text and the comment caption over a
// drawing area of `area` whose top-left is the painter's origin.
void PaintCellTexts(QPainter& p, QSize area, const CellText& label, const CoilGlyph& glyph, const QString& caption,
                    bool lowScreen);

// A whole cell into `outer` (frame, picture, texts), drawn from its primitives.
void PaintCell(QPainter& p, const QRect& outer, const CellPicture& pic, const CellText& label, const CoilGlyph& glyph,
               const QString& caption, bool lowScreen);

}  // namespace mirvane
