/*
 * Builds the key buttons from a table of faces and reports presses through the keyTyped and erase
 * callbacks. Each button keeps its face in its object name, behind "key_", because the visible
 * text changes with Shift; widths, lookup and relabelling all read that name. A character press
 * passes through Type, which also releases Shift, so one Shift serves one character.
 */
#include "softtext/ui/VirtualKeyboard.h"

#include <QPushButton>

namespace mirvane {
namespace {

// One string per row, split at single blanks, so the space bar has to be spelled as a word and a
// doubled blank would yield an empty face.
const char* const kRows[] = {
    "1 2 3 4 5 6 7 8 9 0 - = Erase",
    "Q W E R T Y U I O P ( ) /",
    "A S D F G H J K L : ; + *",
    "Shift Z X C V B N M , . ? ! %",
    "# < Space > @ & _",
};

// The widest row in units: the digits with Erase. Erase and Shift are wide
// enough for their captions in every language ("\u2190 Apagar").
constexpr double kRowUnits = 14.2;

// Keys wider than one unit: their width in units.
double Units(const QString& face) {
  if (face == QStringLiteral("Space")) return 5.0;
  if (face == QStringLiteral("Erase") || face == QStringLiteral("Shift")) return 2.2;
  return 1.0;
}

}  // namespace

VirtualKeyboard::VirtualKeyboard(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("KeyboardControl1"));
  setFocusPolicy(Qt::NoFocus);
  for (const char* row : kRows) {
    QList<QPushButton*> keys;
    for (const QString& face : QString::fromLatin1(row).split(QLatin1Char(' '))) {
      auto* b = new QPushButton(face, this);
      b->setFocusPolicy(Qt::NoFocus);
      b->setAutoDefault(false);
      b->setObjectName(QStringLiteral("key_") + face);
      if (face == QStringLiteral("Shift")) {
        b->setCheckable(true);
        connect(b, &QPushButton::toggled, this, [this](bool on) { SetShift(on); });
      } else if (face == QStringLiteral("Erase")) {
        // Only the visible text gains the arrow; the object name stays key_Erase, which Units
        // needs for the wide key.
        b->setText(QStringLiteral("\u2190 Erase"));
        connect(b, &QPushButton::clicked, this, [this] {
          if (erase) erase();
        });
      } else {
        // Qt takes a single & in a button text as a mnemonic mark; the press still types one &.
        if (face == QStringLiteral("&")) b->setText(QStringLiteral("&&"));
        connect(b, &QPushButton::clicked, this, [this, face] {
          if (face == QStringLiteral("Space")) Type(QStringLiteral(" "));
          else if (face[0].isLetter()) Type(shifted_ ? face : face.toLower());
          else Type(face);
        });
      }
      keys << b;
    }
    rows_ << keys;
  }
  SetShift(false);
}

void VirtualKeyboard::Setup() { Relayout(); }

// With Shift off, both "a" (by text) and "A" (by name) find the same key.
QPushButton* VirtualKeyboard::Key(const QString& text) const {
  for (const auto& row : rows_) {
    for (QPushButton* b : row) {
      if (b->objectName() == QStringLiteral("key_") + text || b->text() == text) return b;
    }
  }
  return nullptr;
}

void VirtualKeyboard::Type(const QString& text) {
  lastKey_ = text;
  if (keyTyped) keyTyped(text);
  if (shifted_) {
    // Unchecking fires toggled, which runs SetShift(false) and restores the small letters. Erase
    // bypasses Type and leaves Shift down.
    if (QPushButton* s = Key(QStringLiteral("Shift"))) s->setChecked(false);
  }
}

void VirtualKeyboard::SetShift(bool on) {
  shifted_ = on;
  for (const auto& row : rows_) {
    for (QPushButton* b : row) {
      const QString face = b->objectName().mid(4);
      if (face.size() == 1 && face[0].isLetter()) b->setText(on ? face : face.toLower());
    }
  }
}

void VirtualKeyboard::resizeEvent(QResizeEvent*) { Relayout(); }

void VirtualKeyboard::Relayout() {
  const int gap = 2;
  const int rowCount = static_cast<int>(rows_.size());
  const int keyH = (height() - gap * (rowCount + 1)) / rowCount;
  for (int r = 0; r < rowCount; ++r) {
    double units = 0;
    for (QPushButton* b : rows_[r]) units += Units(b->objectName().mid(4));
    // Dividing by the widest row's units keeps keys nearly equal across rows: 13 keys in a width
    // of 738 leave 710, so a unit is 50 and Erase 110. Shorter rows are centred.
    const double unitW = (width() - gap * (static_cast<double>(rows_[r].size()) + 1)) / kRowUnits;
    double x = gap + (width() - gap * (rows_[r].size() + 1) - units * unitW) / 2.0;
    for (QPushButton* b : rows_[r]) {
      const double w = Units(b->objectName().mid(4)) * unitW;
      b->setGeometry(static_cast<int>(x), gap + r * (keyH + gap), static_cast<int>(w), keyH);
      x += w + gap;
    }
  }
}

}  // namespace mirvane
