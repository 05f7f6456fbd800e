#pragma once
// What the main window's Edit menu offers for the selected cell, as one line.

#include "commands/CommandIds.h"
#include "commands/MenuTree.h"
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QStringList>

#include <string>

namespace mirvane::test {

// Every shown cell item and retentive item with its caption, tick and state,
// and Cut, Copy and Paste.
inline std::string EditMenuItems(const frmMain& w) {
  QStringList out;
  auto add = [&](CommandId id) {
    const QAction* a = w.action(id);
    if (!a->isVisible()) return;
    out << QStringLiteral("%1%2%3").arg(a->text(), a->isChecked() ? QStringLiteral(" [x]") : QString(),
                                         a->isEnabled() ? QString() : QStringLiteral(" (off)"));
  };
  for (CommandId id : {CommandId::mnuEditCut, CommandId::mnuEditCopy, CommandId::mnuEditPaste}) add(id);
  for (int i = 0; i < kCellPropertyItems; ++i) add(EditPropertiesItem(i));
  for (int m = 0; m < 3; ++m)
    for (int i = 0; i < 2; ++i) add(RetentiveItem(m, i));
  return out.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace mirvane::test
