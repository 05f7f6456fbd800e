#pragma once
// Paints a page of the detailed print with a QPainter in the ladder window's
// pixels: the same cell painting, fonts and colours as the window in its print
// look, as lines and text (nothing is taken from a widget on screen).

#include "printing/DetailPage.h"

#include <QFont>

class QPainter;

namespace mirvane {

// The look of the ladder window today: its symbol style, drawing scale and
// language, with the fonts' measures and the date filled in.
DetailPageLook CurrentDetailPageLook(int symbolStyle, double drawScale, int languageOffset);

void PaintDetailPage(QPainter& p, const DetailPage& page);

// The font of the footer's captions and date: the window's, as its labels have.
QFont DetailFooterLabelFont();

}  // namespace mirvane
