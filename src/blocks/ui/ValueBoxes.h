#pragma once
// The text-box behaviour every block dialog shares: the whole text selected
// on focus, typed keys through a KeyAscii-style rule, and pasted text (the
// keyboard, the box's own menu, the middle button) through the same rule
// character by character. The clipboard itself is never touched.

#include "blocks/BlockParams.h"

#include <QObject>

class QLineEdit;

namespace mirvane {

class ValueBoxFilter : public QObject {
 public:
  ValueBoxFilter(QLineEdit* box, BoxKeyFilter filter);

  // Inserts `text` at the cursor as typing it would (the selection is replaced).
  void PasteFiltered(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString TextWithoutSelection(int* position) const;
  QLineEdit* box_;
  BoxKeyFilter filter_;
};

// Installs the behaviour on `box`; the filter belongs to the box.
ValueBoxFilter* InstallValueBox(QLineEdit* box, BoxKeyFilter filter);

}  // namespace mirvane
