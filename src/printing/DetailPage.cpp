/*
 * Turns ten program lines into a DetailPage: rectangles in pixels with the texts and cell pictures
 * that belong in them, without painting anything. Layout runs from top to bottom, because each
 * block hangs from the one before: the header's height places the grid, the grid places the ladder
 * area and line numbers, and the footer follows the grid's height. Positions are written in twips
 * relative to their block, converted to pixels, then translated by the block's pixel origin.
 */
#include "printing/DetailPage.h"

#include "editor/LadderNavigation.h"
#include "editor/LineComments.h"
#include "editor/PrintFooterMode.h"
#include "model/Language.h"
#include "model/ModelTable.h"
#include "platform/Twips.h"
#include "printing/DetailPrint.h"

namespace mirvane {
namespace {

// The ladder window's layout in twips; the page keeps its print look: the
// header line at 500 twips, the grid right under it and the footer panel
// right under the grid, the window at 15315 x 12190 twips held to its
// greatest size.
constexpr double kPrintLookWidth = 15315, kPrintLookHeight = 12190;
constexpr double kWindowMaxWidth = 15360, kWindowMaxHeight = 9920;
constexpr double kHeaderTop = 500;
constexpr double kGridHeight = 7575;
// Cells are 15 twips larger than their pitch in both directions (1455 against a 1440 column step,
// 735 against 720), so neighbouring cells overlap by that strip and their frames coincide instead
// of doubling. The 285-twip headings overlap the first row, at 270, in the same way.
constexpr double kCellWidth = 1455, kCellHeight = 735, kRowPitch = 720, kCellTop = 270;
// In column order from left to right, not in numeric order: the index here is the heading's index
// on the page.
constexpr int kColumnHeaderIds[8] = {4033, 4036, 4034, 4037, 4035, 4038, 4039, 4040};

QRect Tw(double l, double t, double w, double h) { return TwipRectToPixels(l, t, w, h); }

}  // namespace

// The limit applies to width and height separately: 15315 twips of width fit under 15360 and stay,
// while the height of 12190 is cut to 9920.
QSize DetailPageSize() {
  return QSize(TwipsToPixels(kPrintLookWidth), TwipsToPixels(kPrintLookHeight))
      .boundedTo(QSize(TwipsToPixels(kWindowMaxWidth), TwipsToPixels(kWindowMaxHeight)));
}

QString DetailModelText(const ProgramData& p) {
  const auto view = ModelSelectionFor(p.DeviceModelIndex);
  return view ? view->name : QString();
}

DetailPage LayOutDetailPage(const ProgramData& p, int box, int pageCount, const DetailPageLook& look) {
  DetailPage page;
  page.size = DetailPageSize();
  page.lowScreen = look.drawScale < 1.0;
  const int topLine = kDetailLinesPerPage * box;
  const int lang = look.languageOffset;

  const int headerTop = TwipsToPixels(kHeaderTop);
  page.header = {QRect(0, headerTop, page.size.width(), look.headerHeight),
                 DetailHeaderText(DetailModelText(p), look.today)};
  const QPoint grid(0, headerTop + look.headerHeight);

  // The line numbers' bar sits a little left of the grid; its first button is narrower.
  page.lineNumberBar = Tw(-30, 0, 495, 7485).translated(grid);
  for (int r = 0; r < kVisibleRows; ++r) {
    // The first button starts 30 twips further right but is 30 narrower, so its right edge stays
    // at 495 with the others.
    const QRect button = r == 0 ? Tw(30, 285, 465, 720) : Tw(0, 285 + 720.0 * r, 495, 720);
    page.lineNumbers[static_cast<size_t>(r)] = {button.translated(page.lineNumberBar.topLeft()),
                                                LineNumberCaption(topLine, r)};
  }

  page.ladderArea = Tw(450, 0, 13245, 7485).translated(grid);
  const QPoint ladder = page.ladderArea.topLeft();
  for (int k = 0; k < 8; ++k) {
    const QRect r = k < 7 ? Tw(1440.0 * k, 0, 1455, 285) : Tw(10080, 0, 3015, 285);
    page.headings[static_cast<size_t>(k)] = {r.translated(ladder), ResText(kColumnHeaderIds[k], lang)};
  }

  auto cellRect = [&](double left, int row) { return Tw(left, kCellTop + kRowPitch * row, kCellWidth, kCellHeight).translated(ladder); };
  auto context = [&](const QRect& r) {
    DrawContext c;
    // Takes the one-pixel frame off both sides; the floor of 1 keeps the drawing area from
    // becoming empty on tiny cells.
    c.area = CellArea{std::max(1, r.width() - 2), std::max(1, r.height() - 2)};
    c.style = SymbolStyle(look.symbolStyle);
    c.scale = look.drawScale;
    c.drawColour = kPrintDrawColour;
    c.measure = look.measure;
    return c;
  };
  page.cells.reserve(2 * kScreenContacts + kVisibleRows);
  for (int n = 0; n < kScreenContacts; ++n) {
    // Three contacts to a row: n = 7 is row 2, column 1, so on box 1 it shows line index 12, at
    // 2880 twips from the ladder's left edge.
    const int line = topLine + n / 3, column = n % 3;
    PageCell cell;
    cell.kind = kKindContact;
    cell.rect = cellRect(2880.0 * column, n / 3);
    ContactCellView v = DrawContactCell(p, topLine, n, kContactBack, context(cell.rect));
    cell.picture = std::move(v.picture);
    cell.label = v.label;
    cell.caption = ContactCaption(p, p.Cell(line, ContactElementColumn(column)), p.Cell(line, ContactNumberColumn(column)))
                       .value_or(QString());
    page.cells.push_back(std::move(cell));
  }
  for (int n = 0; n < kScreenContacts; ++n) {
    PageCell cell;
    cell.kind = kKindLink;
    // Links fill the odd columns, one 1440-twip step to the right of the contact with the same n.
    cell.rect = cellRect(1440 + 2880.0 * (n % 3), n / 3);
    cell.picture = DrawLinkCell(p, topLine, n, kPrintLinkBack, context(cell.rect));
    page.cells.push_back(std::move(cell));
  }
  for (int r = 0; r < kVisibleRows; ++r) {
    const int line = topLine + r;
    PageCell cell;
    cell.kind = kKindCoil;
    cell.rect = cellRect(8640, r);
    CoilCellView v = DrawCoilCell(p, topLine, r, kCoilBack, context(cell.rect));
    if (v.missingGlyph) {
      // A function without a picture: the window keeps whatever it showed, the paper shows the empty cell.
      cell.picture.back = kCoilBack;
    } else {
      cell.picture = std::move(v.picture);
      cell.label = v.label;
      cell.glyph = v.glyph;
    }
    // Set for a missing glyph too, so a coil whose function has no picture still shows its
    // caption.
    cell.caption = CoilCaption(p, p.Cell(line, kColCoilElement), p.Cell(line, kColCoilNumber)).value_or(QString());
    page.cells.push_back(std::move(cell));
  }
  for (int r = 0; r < kVisibleRows; ++r) {
    page.comments[static_cast<size_t>(r)] = {Tw(10080, kCellTop + kRowPitch * r, 3015, kCellHeight).translated(ladder),
                                             CommentForBox(p.LineComments[static_cast<size_t>(topLine + r)])};
  }

  // The footer panel: the title block's fields, the page box and the program's path.
  page.footer = QRect(QPoint(grid.x(), grid.y() + Tw(0, 0, 13815, kGridHeight).height()), Tw(0, 0, 12885, 1215).size());
  const QPoint panel = page.footer.topLeft();
  FooterFields f;
  // Today's date goes in first as the fallback; FooterFromTitleBlock must run afterwards so that a
  // date in the title block replaces it.
  f.day = look.today.day();
  f.month = look.today.month();
  f.year = look.today.year();
  FooterFromTitleBlock(p, f);
  for (size_t i = 0; i < page.footerLabels.size(); ++i) {
    const FooterLabelPlace& l = kFooterLabelPlaces[i];
    page.footerLabels[i] = {Tw(l.x, l.y, l.width, kFooterLabelHeight).translated(panel), ResText(l.stringId, lang)};
  }
  // Runs down the left column, then down the right one, and must keep the order of f.text, which
  // is matched by index.
  const struct {
    double x, y, w;
  } fields[] = {{1350, 120, 3045}, {1350, 540, 3045}, {6480, 120, 1635}, {6480, 540, 1635}};
  for (int i = 0; i < 4; ++i)
    page.footerFields[static_cast<size_t>(i)] = {Tw(fields[i].x, fields[i].y, fields[i].w, 315).translated(panel),
                                                 f.text[static_cast<size_t>(i)]};
  // QDate gives an empty string for an impossible date, so such a title block date leaves the
  // field blank.
  page.date = {Tw(10320, 120, 1575, 315).translated(panel),
               QDate(f.year, f.month, f.day).toString(QStringLiteral("MM/dd/yyyy"))};
  page.pageNumber = {Tw(10320, 480, 1635, 315).translated(panel), DetailPageText(box, pageCount)};
  // The path closes the panel, right-aligned under its fields.
  const QSize pathSize = Tw(0, 0, 9255, 255).size();
  // QRect's right() and bottom() name the last pixel inside, one short of the true edge: a panel
  // 100 wide at x = 0 has right() 99. Hence the + 1 before the margins come off.
  page.path = {QRect(QPoint(page.footer.right() + 1 - pathSize.width() - TwipsToPixels(120),
                            page.footer.bottom() + 1 - pathSize.height() - TwipsToPixels(45)),
                     pathSize),
               QStringLiteral("Mirvane  -  ") + p.ProgramPath};
  return page;
}

}  // namespace mirvane
