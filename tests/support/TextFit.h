#pragma once
// Whether every text of a window has the room its control gives it, measured
// with the control's own font and the room the style keeps around the text:
// labels (a wrapping label by the height of its wrapped lines), frame titles,
// command buttons (less the style's button margin and focus frame at either
// edge), options and check boxes (with the focus frame round their text),
// every entry of a drop-down list (any of them can be the one shown), the
// value of a spin or date box, list entries, tab titles, table headings and
// cells, and the menu bar's menus. A label whose text runs into
// a neighbouring control is crowded, and a fixed window must fit a
// 1366 x 768 screen.

#include <QList>
#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

namespace mirvane::test {

struct TextMisfit {
  QString control;  // path of object names below the window, "Frame1/Option2"
  QString text;
  QString problem;  // "needs 120 px, has 93", "touches Combo2" ...
};

// Every text of the visible controls of `window` that does not fit (a
// control that shows only in another state of the window is measured in that
// state), and each label, check box or option whose text comes within 2 px of
// a visible neighbour.
QList<TextMisfit> TextMisfits(QWidget& window);

// Each visible control in a frame (group box) of `window` that does not lie
// wholly inside the frame's contents as its style lays them out -- below the
// title and the top line, within the sides and the bottom line: a label by
// the text it draws, any other control by its rectangle.
QList<TextMisfit> FrameContentMisfits(QWidget& window);

// One line per misfit: "<window> [<language>] <control> \"<text>\": <problem>".
QStringList DescribeMisfits(const QList<TextMisfit>& misfits, const QString& window = QString(),
                            const QString& language = QString());

// Headings and cell texts of `grid` wider than their column (or the row
// headings wider than their header), as the table and its headers measure them.
QList<TextMisfit> TableMisfits(const QTableWidget& grid);

}  // namespace mirvane::test
