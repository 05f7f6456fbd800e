// A page of the detailed print as data: the ladder window's print look part
// by part, each row of ten lines as the window shows it (element names, coil
// functions, captions, line comments), the footer from the title block, and
// the symbol style and print colours the cells are drawn in.

#include "model/Language.h"
#include "printing/DetailPage.h"
#include "printing/ui/DetailPagePainter.h"
#include "support/LadderShowcase.h"
#include "support/ProgramBuilder.h"
#include "support/Screenshots.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

// Builds the same look on every machine: a fixed date, scale and text measure, with only the
// symbol style left to the caller. The result is a copy that a test may alter, as the taller
// header and the languages do.
DetailPageLook Look(int style = 0) {
  DetailPageLook look;
  look.symbolStyle = style;
  look.drawScale = 1.0;
  look.today = QDate(2026, 12, 15);
  // The header line starts at y 33, so with this height the grid starts at 33 + 16 = 49, the
  // figure the expected rectangles are built on.
  look.headerHeight = 16;
  // A fixed measure: the labels' places do not hang on the fonts installed.
  look.measure = [](LadderFont, const QString& text) { return QSizeF(7.0 * text.size() + 4, 15); };
  return look;
}

// The page keeps its cells in one list: the contacts, then as many links, then the coils. With
// three contacts in each of ten rows, link 0 is entry 30 and coil 0 is entry 60. A kind that is
// neither contact nor link is taken as a coil, and an index past the end throws.
const PageCell& Cell(const DetailPage& page, int kind, int index) {
  const size_t base = kind == kKindContact ? 0 : kind == kKindLink ? kScreenContacts : 2 * kScreenContacts;
  return page.cells.at(base + static_cast<size_t>(index));
}

// A hidden label counts as empty, so text left in a label that is not drawn cannot make a
// comparison fail or pass.
QString Label(const PageCell& c) { return c.label.visible ? c.label.text : QString(); }

// A row as the window shows it: line number | contact names | their captions |
// coil function and name | coil caption | line comment.
QString RowText(const DetailPage& page, int r) {
  // Row r owns contacts 3r to 3r + 2 and coil r; row 2, for example, reads contacts 6, 7 and 8.
  // Empty cells still leave their comma, so a name in the wrong column shows up. The links are not
  // part of the text.
  QStringList names, captions;
  for (int c = 0; c < 3; ++c) {
    names << Label(Cell(page, kKindContact, 3 * r + c));
    captions << Cell(page, kKindContact, 3 * r + c).caption;
  }
  const PageCell& coil = Cell(page, kKindCoil, r);
  // The function is shown as its number, and a dash stands for a coil cell without a visible
  // symbol, which keeps an empty cell apart from function 0.
  const QString function = coil.glyph.visible ? QString::number(coil.glyph.function) : QStringLiteral("-");
  return QStringList{page.lineNumbers[static_cast<size_t>(r)].text, names.join(QLatin1Char(',')),
                     captions.join(QLatin1Char(',')), function + QLatin1Char(' ') + Label(coil), coil.caption,
                     page.comments[static_cast<size_t>(r)].text}
      .join(QStringLiteral(" | "));
}

// Builds the expected text in the very format of RowText, so the two must change together. A
// negative function stands for an empty coil cell. The names are read as UTF-8 because some
// contain Ø; the captions and the coil name are plain Latin-1.
QString Row(const char* number, const char* names, const char* captions, int function, const char* coil,
            const char* coilCaption, const QString& comment = QString()) {
  const QString f = function < 0 ? QStringLiteral("-") : QString::number(function);
  return QStringList{QLatin1String(number), QString::fromUtf8(names), QLatin1String(captions),
                     f + QLatin1Char(' ') + QLatin1String(coil), QLatin1String(coilCaption), comment}
      .join(QStringLiteral(" | "));
}

TEST(DetailPage, ShowcaseRowsShowWhatTheLadderWindowShows) {
  const ProgramData p = LadderShowcaseProgram();
  const struct {
    int box;
    std::vector<QString> rows;
  } pages[] = {
      {0,
       {Row("01", "I1,i2,M3", "Start button,Stop button,Run latch", CoilContactor, "Q1", "Pump motor",
            QStringLiteral("Pump runs while start is held")),
        Row("02", "t1,C2,", "Delay on start,Box counter,", CoilImpulse, "Q2", "Alarm lamp",
            QStringLiteral("Alarm lamp toggles\nwhen the delay runs out")),
        Row("03", "Ø1,ø2,", "Working hours,,", CoilSet, "Q3", "",
            QString::fromUtf8("Horario de trabajo: lunes a sábado")),
        Row("04", "A1,p1,H1", "Tank level high,,", CoilReset, "Q4", ""),
        Row("05", "Z1,j4,", ",,", CoilImpulseRetentive, "M1", ""),
        Row("06", "K2,,l8", ",,", CoilSetRetentive, "M2", ""),
        Row("07", "X1,U1,v2", ",,", CoilResetRetentive, "M64", ""),
        Row("08", "W3,m12,T16", ",,", CoilTrigger, "T1", "Delay on start"),
        Row("09", "I5,,", ",,", CoilReset, "T2", ""),
        Row("10", "I6,,", ",,", CoilCount, "C1", "")}},
      {1,
       {Row("11", "I7,,", ",,", CoilDirection, "C1", ""), Row("12", "I8,,", ",,", CoilReset, "C1", ""),
        Row("13", "h1,,", ",,", CoilEnable, "H1", ""), Row("14", "I3,,", ",,", CoilResetAll, "H2", ""),
        Row("15", "I4,,", ",,", CoilContactor, "X3", ""),
        Row("16", "I1,,", "Start button,,", CoilContactor, "U1", ""), Row("17", ",,", ",,", -1, "", ""),
        Row("18", ",,", ",,", -1, "", ""), Row("19", ",,", ",,", -1, "", ""), Row("20", ",,", ",,", -1, "", "")}},
  };
  for (const auto& expected : pages) {
    const DetailPage page = LayOutDetailPage(p, expected.box, 2, Look());
    std::vector<QString> rows;
    for (int r = 0; r < kVisibleRows; ++r) rows.push_back(RowText(page, r));
    EXPECT_EQ(rows, expected.rows) << "page " << expected.box + 1;
    EXPECT_EQ(page.header.text, QStringLiteral("Model: 110-240 V AC - TervaleM1          Date: 12-15-2026    "));
    QStringList headings;
    for (const PageText& h : page.headings) headings << h.text;
    EXPECT_EQ(headings, (QStringList{"Contact-1", "Connection-1", "Contact-2", "Connection-2", "Contact-3",
                                     "Connection-3", "Coil", "Comments"}));
    EXPECT_EQ(page.pageNumber.text, QStringLiteral("%1 of 2").arg(expected.box + 1));
  }
}

TEST(DetailPage, LastPageNumbersItsLinesAndAnEmptyModelLeavesTheHeaderBlank) {
  ProgramBuilder b;
  b.line(249).contact(I(1)).coil(Q(1));
  ProgramData p = b.build();
  p.DeviceModelIndex = 16;  // outside the table
  const DetailPage page = LayOutDetailPage(p, 24, 25, Look());
  // Numbers below ten are padded to two digits, as in "01", while three digits are shown in full.
  EXPECT_EQ(page.lineNumbers[0].text, QStringLiteral("241"));
  EXPECT_EQ(RowText(page, 9), Row("250", "I1,,", ",,", CoilContactor, "Q1", ""));
  // A model index outside the table yields an empty name; the label, the spacing and the date stay
  // in place.
  EXPECT_EQ(page.header.text, QStringLiteral("Model:           Date: 12-15-2026    "));
  EXPECT_EQ(page.pageNumber.text, QStringLiteral("25 of 25"));
}

// The parts stand where the ladder window puts them in its print look: the
// header line at 500 twips, the grid under it, the footer panel under the
// grid, the path closing the panel on the right.
TEST(DetailPage, PartsStandWhereThePrintLookPutsThem) {
  // At 15 twips to the pixel, the 500 twips of the header line are 33.3, cut to 33. Cells are 97 x
  // 49 but stand 96 and 48 apart, so neighbours share a one-pixel border: link 0 starts at 30 + 96
  // = 126, and row 10 at 67 + 9 * 48 = 499.
  const DetailPage page = LayOutDetailPage(LadderShowcaseProgram(), 0, 2, Look());
  EXPECT_EQ(page.size, QSize(1021, 661));
  const struct {
    const char* part;
    QRect actual, expected;
  } parts[] = {
      {"header", page.header.rect, QRect(0, 33, 1021, 16)},
      {"line-number bar", page.lineNumberBar, QRect(-2, 49, 33, 499)},
      {"line 1 number", page.lineNumbers[0].rect, QRect(0, 68, 31, 48)},
      {"line 2 number", page.lineNumbers[1].rect, QRect(-2, 116, 33, 48)},
      {"line 10 number", page.lineNumbers[9].rect, QRect(-2, 500, 33, 48)},
      {"ladder area", page.ladderArea, QRect(30, 49, 883, 499)},
      {"first heading", page.headings[0].rect, QRect(30, 49, 97, 19)},
      {"comments heading", page.headings[7].rect, QRect(702, 49, 201, 19)},
      {"first contact", Cell(page, kKindContact, 0).rect, QRect(30, 67, 97, 49)},
      {"last contact", Cell(page, kKindContact, 29).rect, QRect(414, 499, 97, 49)},
      {"first link", Cell(page, kKindLink, 0).rect, QRect(126, 67, 97, 49)},
      {"last link", Cell(page, kKindLink, 29).rect, QRect(510, 499, 97, 49)},
      {"first coil", Cell(page, kKindCoil, 0).rect, QRect(606, 67, 97, 49)},
      {"last coil", Cell(page, kKindCoil, 9).rect, QRect(606, 499, 97, 49)},
      {"first comment", page.comments[0].rect, QRect(702, 67, 201, 49)},
      {"last comment", page.comments[9].rect, QRect(702, 499, 201, 49)},
      {"footer panel", page.footer, QRect(0, 554, 859, 81)},
      {"project label", page.footerLabels[0].rect, QRect(8, 562, 80, 21)},
      {"author label", page.footerLabels[1].rect, QRect(8, 590, 80, 21)},
      {"version label", page.footerLabels[3].rect, QRect(304, 562, 124, 21)},
      {"approved label", page.footerLabels[2].rect, QRect(304, 590, 124, 21)},
      {"date label", page.footerLabels[4].rect, QRect(574, 562, 110, 21)},
      {"page label", page.footerLabels[5].rect, QRect(574, 590, 110, 21)},
      {"project", page.footerFields[0].rect, QRect(90, 562, 203, 21)},
      {"author", page.footerFields[1].rect, QRect(90, 590, 203, 21)},
      {"version", page.footerFields[2].rect, QRect(432, 562, 109, 21)},
      {"approved by", page.footerFields[3].rect, QRect(432, 590, 109, 21)},
      {"date", page.date.rect, QRect(688, 562, 105, 21)},
      {"page box", page.pageNumber.rect, QRect(688, 586, 109, 21)},
      {"path", page.path.rect, QRect(234, 615, 617, 17)},
  };
  for (const auto& p : parts) EXPECT_EQ(p.actual, p.expected) << p.part;

  // A taller header line pushes the grid and the footer down with it.
  DetailPageLook tall = Look();
  // Four more pixels of header move the first contact from y 67 to 71 and the footer from 554 to
  // 558, with no change in size.
  tall.headerHeight = 20;
  const DetailPage lower = LayOutDetailPage(LadderShowcaseProgram(), 0, 2, tall);
  EXPECT_EQ(Cell(lower, kKindContact, 0).rect, QRect(30, 71, 97, 49));
  EXPECT_EQ(lower.footer, QRect(0, 558, 859, 81));
}

TEST(DetailPage, FooterCarriesTheTitleBlockThePageAndThePath) {
  ProgramData p = LadderShowcaseProgram();
  // The slots are, in order, project, author, version, approved by, date and page. The date is
  // left empty here and filled by each case below; the page slot holds a text that must not reach
  // the footer.
  p.TitleBlock = {QStringLiteral("Pump station"), QStringLiteral("J. Doe"), QStringLiteral("v2"),
                  QStringLiteral("A. Boss"), QString(), QStringLiteral("my page")};
  p.ProgramPath = QStringLiteral("/home/user/pump.kw6");
  // A stored date is read as day, month, year without needing leading zeros, and printed with
  // them. Anything that gives no real date falls back to the look's today, not to an empty field.
  const struct {
    const char* stored;
    const char* shown;
  } dates[] = {{"", "12/15/2026"},          // none stored: today, as the picker starts
               {"31/1/2027", "01/31/2027"},  // day/month/year stored, month/day/year shown
               {"30/2/2027", "12/15/2026"},  // no such day: the picker keeps today
               {"soon", "12/15/2026"}};
  for (const auto& d : dates) {
    p.TitleBlock[4] = QLatin1String(d.stored);
    const DetailPage page = LayOutDetailPage(p, 1, 3, Look());
    EXPECT_EQ(page.date.text, QLatin1String(d.shown)) << d.stored;
    QStringList fields, labels;
    for (const PageText& f : page.footerFields) fields << f.text;
    for (const PageText& l : page.footerLabels) labels << l.text;
    EXPECT_EQ(fields, (QStringList{"Pump station", "J. Doe", "v2", "A. Boss"}));
    // Labels and fields are not in the same order: label 2 is "Approved by :" and label 3 "Version
    // :", whereas field 2 is the version and field 3 the approver. Pairing them by index would
    // swap the two.
    EXPECT_EQ(labels, (QStringList{"Project :", "Author :", "Approved by :", "Version :", "Date :", "Page no. :"}));
    EXPECT_EQ(page.pageNumber.text, QStringLiteral("2 of 3")) << "the page box, not the stored page field";
    EXPECT_EQ(page.path.text, QStringLiteral("Mirvane  -  /home/user/pump.kw6"));
  }
  p.ProgramPath.clear();
  // Without a path the program's name and the separator remain, including the two trailing spaces.
  EXPECT_EQ(LayOutDetailPage(p, 0, 3, Look()).path.text, QStringLiteral("Mirvane  -  "));
}

// The footer's captions are painted whole in every language, down to the
// colon that closes each of them.
TEST(DetailPage, FooterCaptionsArePaintedWholeInEveryLanguage) {
  // The width is taken from the real label font, not from the look's fixed measure, because this
  // test compares with pixels that are actually painted.
  const QFontMetricsF fm(DetailFooterLabelFont());
  for (int lang : {kLanguageEnglish, kLanguagePortuguese, kLanguagePolish, kLanguageSpanish}) {
    DetailPageLook look = Look();
    // The offset chooses the language of the page's texts, so each round lays out and paints the
    // footer with different captions.
    look.languageOffset = lang;
    const DetailPage page = LayOutDetailPage(LadderShowcaseProgram(), 0, 2, look);
    QImage image(page.size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      // The inner scope ends the painter before the image is saved and its pixels are read.
      QPainter p(&image);
      PaintDetailPage(p, page);
    }
    if (!test::ShotDir().isEmpty())
      image.copy(page.footer).save(test::ShotDir() + QStringLiteral("/detail-print-footer-%1.png").arg(lang));
    for (const PageText& l : page.footerLabels) {
      SCOPED_TRACE(l.text.toStdString());
      // The ink search below looks where the last character stands, so it proves something about
      // the colon only if the caption ends in one.
      ASSERT_TRUE(l.text.endsWith(QLatin1Char(':')));
      const double width = fm.horizontalAdvance(l.text);
      EXPECT_LE(width, l.rect.width());
      // The colon's place, where the text ends: it holds ink.
      const int right = l.rect.left() + static_cast<int>(std::ceil(width));
      // The strip searched is as wide as a colon plus one pixel for rounding. It is also cut off
      // at the label's right edge, so ink beyond the label does not count as the colon.
      const int left = right - static_cast<int>(std::ceil(fm.horizontalAdvance(QLatin1Char(':')))) - 1;
      int ink = 0;
      for (int y = l.rect.top(); y <= l.rect.bottom(); ++y)
        for (int x = left; x <= std::min(right, l.rect.right()); ++x) ink += qGray(image.pixel(x, y)) < 128;
      EXPECT_GT(ink, 0);
    }
  }
}

// The cells are drawn in the window's symbol style, in the print colours, and
// none carries a selection mark.
TEST(DetailPage, CellsTakeTheSymbolStyleAndThePrintColours) {
  const ProgramData p = LadderShowcaseProgram();
  // One contact is enough to tell the styles apart: its symbol has two, four or three strokes, and
  // only style 0 centres the name.
  const struct {
    int style;
    size_t contactLines;  // the normally open I1 of line 1
    bool labelCentred;
  } styles[] = {{0, 2, true}, {1, 4, false}, {2, 3, false}};
  for (const auto& s : styles) {
    const DetailPage page = LayOutDetailPage(p, 0, 2, Look(s.style));
    const PageCell& i1 = Cell(page, kKindContact, 0);
    EXPECT_EQ(i1.picture.lines.size(), s.contactLines) << s.style;
    // With the fixed measure "I1" is 7 * 2 + 4 = 18 pixels wide, so centred in a cell of 97 it
    // starts near 39, far beyond 2. In the other styles the name sits at the cell's left edge.
    EXPECT_EQ(i1.label.left > 2, s.labelCentred) << s.style;
    for (const PageCell& c : page.cells) {
      // Only the links have a background made for the print; contacts and coils are expected in
      // their general cell colours.
      const uint32_t back = c.kind == kKindContact ? kContactBack : c.kind == kKindLink ? kPrintLinkBack : kCoilBack;
      EXPECT_EQ(c.picture.back, back) << s.style << " " << c.rect.x() << "," << c.rect.y();
      EXPECT_FALSE(c.picture.keep);
      for (const LinePrim& l : c.picture.lines) {
        // Solid strokes take the print's drawing colour; a stroke in another style is a guide line
        // and keeps the guide colour.
        if (l.style == LineStyle::Solid) EXPECT_EQ(l.colour, kPrintDrawColour);
        else EXPECT_EQ(l.colour, kGuideColour);
      }
    }
  }
}

}  // namespace
}  // namespace mirvane
