// The measure the window test relies on, on a small window with one control
// of each kind that fits and one that does not.
#include "platform/ui/FormKit.h"
#include "support/TextFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

// The misfits with their pixel counts blanked: the fonts decide the numbers,
// the measure decides which controls are listed and why.
QStringList Listed(QWidget& w) {
  w.show();
  QApplication::processEvents();
  QStringList out = DescribeMisfits(TextMisfits(w));
  out.replaceInStrings(QRegularExpression(QStringLiteral("-?\\d+")), QStringLiteral("#"));
  out.sort();
  return out;
}

TEST(TextFitMeasure, ListsEachControlWhoseTextDoesNotFitAndNoOther) {
  QWidget w;
  FormKit kit(&w, 9000, 6000, QStringLiteral("Sample"));
  // Labels wrap: two lines fit a label two lines high, not one line high; a
  // word longer than the line never fits.
  kit.Label(QStringLiteral("twoLines"), {120, 120, 1200, 495}, QStringLiteral("Hora de inicio del dia"));
  kit.Label(QStringLiteral("oneLine"), {1500, 120, 1200, 255}, QStringLiteral("Hora de inicio del dia"));
  kit.Label(QStringLiteral("longWord"), {2880, 120, 600, 495}, QStringLiteral("Wyzwalanie"));
  auto* plain = kit.Label(QStringLiteral("unwrapped"), {3600, 120, 600, 255}, QStringLiteral("Aprobado por :"));
  plain->setWordWrap(false);
  // Every entry of a list can be the one shown.
  QComboBox* days = kit.ComboBox(QStringLiteral("days"), {120, 840, 1065, 315});
  days->addItems({QStringLiteral("Lun"), QStringLiteral("Segunda-feira")});
  QComboBox* wide = kit.ComboBox(QStringLiteral("wideDays"), {1320, 840, 2400, 315});
  wide->addItems({QStringLiteral("Lun"), QStringLiteral("Segunda-feira")});
  kit.Frame(QStringLiteral("narrowFrame"), {120, 1440, 1395, 1095}, QStringLiteral("Contagem de refer\u00EAncia"));
  QGroupBox* frame = kit.Frame(QStringLiteral("frame"), {1680, 1440, 3000, 1095}, QStringLiteral("Contagem"));
  // A label on a frame sits on it, not against it.
  kit.Label(QStringLiteral("onFrame"), {1800, 1800, 1200, 255}, QStringLiteral("Sobre"));
  kit.Label(QStringLiteral("inFrame"), {120, 360, 1200, 255}, QStringLiteral("Dentro"), QString(), frame);
  kit.Button(QStringLiteral("edgeToEdge"), {120, 2760, 2055, 495}, QStringLiteral("Przenie\u015B zegar syste&mu"));
  kit.Button(QStringLiteral("roomy"), {2400, 2760, 2415, 495}, QStringLiteral("Przenie\u015B zegar syste&mu"));
  // A button as a layout sizes it, to the style's size hint: its text runs
  // to the bevel, over the room the style keeps at either edge.
  const QString longCaption = QStringLiteral("Establecer contrase\u00F1a");
  QPushButton* hinted = kit.Button(QStringLiteral("hinted"), {5040, 2760, 1500, 495}, longCaption);
  hinted->setFixedWidth(hinted->sizeHint().width());
  QPushButton* margins = kit.Button(QStringLiteral("margins"), {5040, 3300, 1500, 495}, longCaption);
  margins->setFixedWidth(margins->sizeHint().width() + 12);
  // A key that never takes the focus keeps no room for the focus frame; the
  // same width with the focus does.
  for (const bool focus : {false, true}) {
    QPushButton* key = kit.Button(focus ? QStringLiteral("focusKey") : QStringLiteral("key"),
                                  {focus ? 7320.0 : 6720.0, 3300, 450, 315}, QStringLiteral("<<"));
    if (!focus) key->setFocusPolicy(Qt::NoFocus);
    QStyleOptionButton opt;
    opt.initFrom(key);
    const QStyle* s = key->style();
    key->setFixedWidth(key->fontMetrics().horizontalAdvance(key->text()) +
                       s->pixelMetric(QStyle::PM_ButtonMargin, &opt, key) +
                       2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, key) + 2);
  }
  // A check box whose text reaches its right edge leaves no room for the focus frame round the text.
  QCheckBox* edge = kit.CheckBox(QStringLiteral("edgeCheck"), {120, 5160, 1500, 255}, QStringLiteral("Auto"));
  {
    QStyleOptionButton opt;
    opt.initFrom(edge);
    const int text = edge->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, edge).left() +
                     edge->fontMetrics().horizontalAdvance(edge->text());
    edge->setFixedWidth(text + 1);
  }
  // A date box shows its whole date, or not.
  auto* date = kit.Place(new QDateEdit(QDate(2026, 12, 31), &w), QStringLiteral("narrowDate"), {2400, 5160, 600, 345});
  date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  auto* wideDate = kit.Place(new QDateEdit(QDate(2026, 12, 31), &w), QStringLiteral("date"), {3600, 5160, 1500, 345});
  wideDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  kit.CheckBox(QStringLiteral("cutCheck"), {120, 3480, 900, 255}, QStringLiteral("Daylight Saving Time"));
  kit.CheckBox(QStringLiteral("check"), {1200, 3480, 3000, 255}, QStringLiteral("Daylight Saving Time"));
  // A label running into the list beside it, one clear of it, and one whose
  // blanks only reach its neighbour.
  kit.Label(QStringLiteral("touching"), {120, 3960, 510, 225}, QStringLiteral("godz."));
  kit.ComboBox(QStringLiteral("minutes"), {555, 3900, 915, 315});
  kit.Label(QStringLiteral("clear"), {1680, 3960, 675, 225}, QStringLiteral("godz."));
  kit.ComboBox(QStringLiteral("minutes2"), {2415, 3900, 915, 315});
  auto* blanks = kit.Label(QStringLiteral("blanks"), {3600, 3960, 1200, 255}, QStringLiteral("godz.          "));
  blanks->setWordWrap(false);
  kit.ComboBox(QStringLiteral("minutes3"), {4500, 3900, 915, 315});
  // A hidden control shows in another state of the window: measured there.
  kit.Label(QStringLiteral("hidden"), {120, 4560, 300, 255}, QStringLiteral("Contagem de refer\u00EAncia"))->hide();

  const QStringList expected = {
      QStringLiteral("cutCheck \"Daylight Saving Time\": needs # px, has #"),
      QStringLiteral("days \"Segunda-feira\": needs # px, has #"),
      QStringLiteral("edgeCheck \"Auto\": needs # px, has #"),
      QStringLiteral("edgeToEdge \"Przenie\u015B zegar syste&mu\": needs # px, has #"),
      QStringLiteral("focusKey \"<<\": needs # px, has #"),
      QStringLiteral("hinted \"Establecer contrase\u00F1a\": needs # px, has #"),
      QStringLiteral("longWord \"Wyzwalanie\": the word \"Wyzwalanie\" needs # px, has #"),
      QStringLiteral("narrowDate \"#/#/#\": needs # px, has #"),
      QStringLiteral("narrowFrame \"Contagem de refer\u00EAncia\": needs # px, has #"),
      QStringLiteral("oneLine \"Hora de inicio del dia\": needs # px high, has #"),
      QStringLiteral("touching \"godz.\": touches minutes (text #..#, minutes #..#)"),
      QStringLiteral("unwrapped \"Aprobado por :\": needs # px, has #"),
  };
  EXPECT_EQ(Listed(w).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

TEST(TextFitMeasure, AFixedWindowMustFitTheScreen) {
  QWidget small, large;
  large.setObjectName(QStringLiteral("Large"));
  FormKit smallKit(&small, 9000, 6000, QStringLiteral("Small"));
  FormKit largeKit(&large, 21000, 12000, QStringLiteral("Large"));
  EXPECT_EQ(Listed(small).join(u'\n').toStdString(), "");
  EXPECT_EQ(Listed(large).join(u'\n').toStdString(),
            "Large \"Large\": window # x # is larger than # x #");
}

}  // namespace
}  // namespace mirvane::test
