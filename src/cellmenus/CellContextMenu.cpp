/*
 * Fills a CommandSet with the captions, visibility, enabled states and ticks that suit the
 * selected ladder cell or line. ShowCellContextMenu resets items 0 to 9, lets the contact or the
 * coil builder overwrite them, then records the cell and code it built for. CellItemsFitSelection
 * later compares that record with the current selection, so a menu that has gone stale can be told
 * apart. The CommandSet is the only state carried between calls: whatever a builder does not write
 * keeps the value of the previous menu, which is why ticks and items 10 to 18 are cleared
 * explicitly.
 */
#include "cellmenus/CellContextMenu.h"

#include "commands/CommandState.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace mirvane {

namespace {

CommandId Item(int i) { return EditPropertiesItem(i); }

// Texts held per language: Portuguese for 900, Spanish for 2700, English for
// every other offset (Polish included).
struct Tr {
  const char* en;
  const char* pt;
  const char* es;
  QString In(int offset) const {
    if (offset == 900) return QString::fromUtf8(pt);
    if (offset == 2700) return QString::fromUtf8(es);
    return QString::fromUtf8(en);
  }
};

const Tr kSeparator{"-", "-", "-"};

enum class When { NotRunning, Always, Never, Separator };

struct CoilRow {
  Tr caption;
  When when;
};

// Every step on its own: a property one item refuses does not stop the build.
void SetItem(CommandSet& c, int i, const QString& caption, bool enabled, bool visible = true) {
  c.SetCaption(Item(i), caption);
  c.SetEnabled(Item(i), enabled);
  c.SetVisible(Item(i), visible);
}

void HideItems(CommandSet& c, int from, int to) {
  for (int i = from; i <= to; ++i) c.SetVisible(Item(i), false);
}

void UntickItems(CommandSet& c, int from, int to) {
  for (int i = from; i <= to; ++i) c.SetChecked(Item(i), false);
}

void UntickRetentive(CommandSet& c) {
  for (int m = 0; m < 3; ++m)
    for (int i = 0; i < 2; ++i) c.SetChecked(RetentiveItem(m, i), false);
}

// Row k lands on item first + k, so the order of the rows fixes the item numbers: with first = 10,
// the fourth row becomes item 13. Rows are made visible but ticks are not touched, so callers set
// those separately.
void ApplyRows(CommandSet& c, int first, const std::vector<CoilRow>& rows, const CellMenuInput& in) {
  for (size_t k = 0; k < rows.size(); ++k) {
    const int i = first + static_cast<int>(k);
    const CoilRow& r = rows[k];
    c.SetCaption(Item(i), r.caption.In(in.languageOffset));
    c.SetVisible(Item(i), true);
    switch (r.when) {
      case When::NotRunning: c.SetEnabled(Item(i), !in.runMode); break;
      case When::Always: c.SetEnabled(Item(i), true); break;
      case When::Never: c.SetEnabled(Item(i), false); break;
      // A separator row gets its caption and visibility here, while its enabled state stays as it
      // was.
      case When::Separator: break;
    }
  }
}

bool InSet(int code, std::initializer_list<int> set) {
  for (int v : set)
    if (v == code) return true;
  return false;
}

// The two lists pair up: a closed code is the open code plus 26 (65 and 91, 90 and 116), except
// the last pair, 146 and 156. A code added to one list needs its partner in the other, or the tick
// is lost when the contact changes form.
constexpr std::initializer_list<int> kNormallyOpen = {65, 67, 72, 73, 74, 75, 76, 77, 80, 81, 84, 85, 86, 87, 90, 146};
constexpr std::initializer_list<int> kNormallyClosed = {91,  93,  98,  99,  100, 101, 102, 103,
                                                        106, 107, 110, 111, 112, 113, 116, 156};
// Holds both forms of each element that offers Properties. 88 and 114 are here but in neither list
// above, so they get Properties without a tick on Normally Open or Normally Closed.
constexpr std::initializer_list<int> kWithProperties = {65, 67, 72, 80, 84, 88, 91, 93, 98, 106, 110, 114, 146, 156};

// Captions shared by several menus.
const Tr kLineDelete{"Line &Delete", "&Excluir Linha", "&Eliminar línea"};
// Only the Spanish accelerator differs from kLineDelete: it sits on the m instead of the initial
// E.
const Tr kLineDeleteAlt{"Line &Delete", "&Excluir Linha", "Eli&minar línea"};  // H, M and the empty coil cell
const Tr kLineInsert{"Line &Insert", "&Inserir Linha", "&Insertar línea"};
const Tr kProperties{"Pr&operties", "Pr&opriedades", "Pr&opiedades"};
const Tr kDeleteCoil{"De&lete Coil", "Excluir &Bobina", "Eliminar &Bobina"};
const Tr kDeleteCoilAlt{"De&lete Coil", "Excluir &Bobina", "E&liminar bobina"};  // H and M

// The code the items depend on: a contact's element code, a coil's letter.
int MenuCodeOf(const CellMenuInput& in) {
  // A selection outside the grid reads as an empty cell, so callers need no range check of their
  // own.
  const int cell = in.selectedCell;
  return cell >= 0 && cell < kLadderCells ? in.program.LadderGrid[static_cast<size_t>(cell)] : kCellEmpty;
}

// A contact cell's items differ only between a connection, an empty cell and an element.
int ContactClassOf(int code) { return code == kCellWire || code == kCellEmpty ? code : 0; }

}  // namespace

ClipboardCaptions ElementClipboardCaptions(int offset) {
  switch (offset) {
    case 1800: return {QStringLiteral("Wytnij"), QStringLiteral("Kopiuj"), QStringLiteral("Wstaw")};
    case 900: return {QStringLiteral("Recor&tar"), QStringLiteral("&Copiar"), QStringLiteral("Co&lar")};
    case 2700: return {QStringLiteral("Cortar"), QStringLiteral("Copiar"), QStringLiteral("Pegar")};
    default: return {QStringLiteral("Cu&t"), QStringLiteral("&Copy"), QStringLiteral("&Paste")};
  }
}

// Offset 1800 has no case here and gets the English captions, while ElementClipboardCaptions holds
// its own texts for it.
ClipboardCaptions LineClipboardCaptions(int offset) {
  switch (offset) {
    case 900:
      return {QStringLiteral("Recortar Linha"), QStringLiteral("Copiar Linha"), QStringLiteral("Colar Linha")};
    case 2700:
      return {QString::fromUtf8("Cor&tar línea"), QString::fromUtf8("&Copiar línea"),
              QString::fromUtf8("&Pegar Línea")};
    default: return {QStringLiteral("Cu&t Line"), QStringLiteral("&Copy Line"), QStringLiteral("&Paste Line")};
  }
}

void ShowCellContextMenu(CommandSet& c, const CellMenuInput& in) {
  // The builders mostly disable or hide, so they rely on items 0 to 9 starting out enabled and
  // visible. Without this reset, items hidden for the previous cell would stay hidden.
  for (int i = 0; i <= 9; ++i) SetItem(c, i, QString(), true, true);
  c.SetVisible(CommandId::mnuEditBar3, true);
  const ClipboardCaptions cap = ElementClipboardCaptions(in.languageOffset);
  c.SetCaption(CommandId::mnuEditCopy, cap.copy);
  c.SetCaption(CommandId::mnuEditCut, cap.cut);
  c.SetCaption(CommandId::mnuEditPaste, cap.paste);
  // ShowLinePopupItems sets this flag and it stays set until a cell menu is built, so it has to be
  // taken back here.
  c.ClipboardActsOnLine = false;
  EnableClipboardCommands(c, true, in.runMode);
  using Kind = CommandSet::CellItemsTarget::Kind;
  // Cleared before the branches, so that a selection with no builder does not keep the record of
  // an earlier cell.
  c.CellItemsBuiltFor = {};
  if (in.coilCellSelected == 0) {
    BuildContactContextMenu(c, in);
    c.CellItemsBuiltFor = {Kind::Contact, in.selectedCell, MenuCodeOf(in)};
  } else if (in.coilCellSelected == 1) {
    BuildCoilContextMenu(c, in);
    c.CellItemsBuiltFor = {Kind::Coil, in.selectedCell, MenuCodeOf(in)};
  }
}

bool CellItemsFitSelection(const CommandSet& c, const CellMenuInput& now) {
  using Kind = CommandSet::CellItemsTarget::Kind;
  const CommandSet::CellItemsTarget& t = c.CellItemsBuiltFor;
  // A cell outside the grid becomes column -1, which matches neither the contact columns nor the
  // coil column, so no kind of menu fits it.
  const int column = now.selectedCell >= 0 && now.selectedCell < kLadderCells ? now.selectedCell % kCellsPerLine : -1;
  const bool contactColumn = column == 0 || column == 3 || column == 6;
  switch (t.kind) {
    case Kind::Line:
      // Line Delete and Line Insert act on the line of the selected contact.
      return now.coilCellSelected == 0 && contactColumn;
    case Kind::Contact:
      // Codes are compared by class: a contact switched from 81 to 107 after the build still fits,
      // since both give class 0, but one that has become a connection or an empty cell does not.
      return now.coilCellSelected == 0 && contactColumn && now.selectedCell == t.cell &&
             ContactClassOf(MenuCodeOf(now)) == ContactClassOf(t.code);
    case Kind::Coil:
      // The letter must match exactly because item numbers change meaning with it: item 3 is
      // Delete Coil for letter 84 but Bistable Reset for 81. The mode is not compared, so a mode
      // change alone keeps the menu valid.
      return now.coilCellSelected == 1 && column == kColCoilElement && now.selectedCell == t.cell &&
             MenuCodeOf(now) == t.code;
    case Kind::None:
      break;
  }
  return false;
}

void CheckNoNcMenu(CommandSet& c, int code) {
  // Both ticks go first, so a code in neither list ends with neither item ticked.
  c.SetChecked(Item(0), false);
  c.SetChecked(Item(1), false);
  if (InSet(code, kNormallyOpen)) {
    c.SetChecked(Item(0), true);
    c.SetChecked(Item(2), false);
  } else if (InSet(code, kNormallyClosed)) {
    c.SetChecked(Item(1), true);
    c.SetChecked(Item(2), false);
  }
}

void BuildContactContextMenu(CommandSet& c, const CellMenuInput& in) {
  const int cell = in.selectedCell;
  const int code = (cell >= 0 && cell < kLadderCells) ? in.program.LadderGrid[static_cast<size_t>(cell)] : kCellEmpty;
  const int lang = in.languageOffset;
  // Items 0 to 3 are also the mode items of the coil menus, whose ticks would otherwise show up on
  // a contact.
  UntickItems(c, 0, 3);
  // The three branches decide what can be done with the cell: a connection can only be deleted, an
  // empty cell can also take a joining link, and an element can change between open and closed
  // form as well.
  if (code == kCellWire) {
    c.SetEnabled(Item(0), false);
    c.SetEnabled(Item(1), false);
    c.SetEnabled(Item(3), true);
    c.SetCaption(Item(3), Tr{"De&lete Connection", "E&xcluir", "Eliminar Cone&xión"}.In(lang));
    c.SetEnabled(Item(4), false);
  } else if (code == kCellEmpty) {
    c.SetEnabled(Item(0), false);
    c.SetEnabled(Item(1), false);
    c.SetEnabled(Item(3), true);
    c.SetCaption(Item(3), Tr{"De&lete", "E&xcluir", "&Borrar"}.In(lang));
    c.SetEnabled(Item(4), true);
  } else {
    c.SetEnabled(Item(0), true);
    c.SetEnabled(Item(1), true);
    c.SetEnabled(Item(3), true);
    CheckNoNcMenu(c, code);
    c.SetCaption(Item(3), Tr{"De&lete Contact", "excluir contato", "E&liminar Contacto"}.In(lang));
    c.SetEnabled(Item(4), true);
  }
  c.SetCaption(Item(0), Tr{"Normall&y Open ", "Normalmente &Aberto ", "Normalmente &Abierto"}.In(lang));
  c.SetCaption(Item(1), Tr{"Normally Clo&se", "Normalmente &Fechado", "Normalmente &Cerrado"}.In(lang));
  c.SetCaption(Item(2), kSeparator.In(lang));
  c.SetCaption(Item(4), Tr{"&Joining Link", "&Unir Link", "&Unir Enlace"}.In(lang));
  c.SetCaption(Item(5), kSeparator.In(lang));
  c.SetCaption(Item(6), kLineDelete.In(lang));
  c.SetCaption(Item(7), kLineInsert.In(lang));
  c.SetCaption(Item(8), kSeparator.In(lang));
  c.SetCaption(Item(9), kProperties.In(lang));
  for (int i : {6, 7, 9}) c.SetEnabled(Item(i), true);
  // Withdraws the enabling just above for codes without properties: 65 and its closed form 91 keep
  // the item, 81 and 107 lose it.
  if (!InSet(code, kWithProperties)) c.SetEnabled(Item(9), false);
  HideItems(c, 10, 18);
  // Comes after the branches because two of them enable Joining Link whatever the column, and the
  // first column must not offer it.
  if (cell % kCellsPerLine == 0) c.SetEnabled(Item(4), false);
  // Runs last so that it overrides every enabling above. Item 9 is left out, so Properties stays
  // available during a run for the elements that have it.
  if (in.runMode)
    for (int i = 0; i <= 8; ++i) c.SetEnabled(Item(i), false);
}

void BuildCoilContextMenu(CommandSet& c, const CellMenuInput& in) {
  const int cell = in.selectedCell;
  // Range-checked because the mode is read from the cell before the letter: for cell 0 that index
  // is -1, which reads as empty.
  const auto at = [&](int i) -> int {
    return (i >= 0 && i < kLadderCells) ? in.program.LadderGrid[static_cast<size_t>(i)] : kCellEmpty;
  };
  const int letter = at(cell);
  const int mode = at(cell - 1);
  const int lang = in.languageOffset;
  const When run = When::NotRunning;
  const When sep = When::Separator;

  // Removes what a letter 77 menu may have left visible; case 77 below shows these items again.
  HideItems(c, 10, 18);

  // Ticks of the current mode.
  const auto tickOne = [&](int item) {
    // Makes items 0 to 3 behave as one exclusive group. An item of -1 matches none and clears all
    // four.
    for (int i = 0; i <= 3; ++i) c.SetChecked(Item(i), i == item);
  };
  switch (letter) {
    case 81: case 85: case 86: case 87:
      // Several modes can share an item: 149 and 150 both tick item 1, while 82 and 152 both tick
      // item 3. A mode not listed ticks nothing.
      tickOne(mode == 148 ? 0 : (mode == 149 || mode == 150) ? 1 : (mode == 83 || mode == 151) ? 2
                                 : (mode == 82 || mode == 152) ? 3 : -1);
      break;
    // The same mode value means a different item for another letter: 82 ticks item 1 here and for
    // 84 and 72, but item 3 for letters 81 and 85 to 87.
    case 67: tickOne(mode == 67 ? 0 : mode == 82 ? 1 : mode == 68 ? 2 : -1); break;
    case 84: tickOne(mode == 84 ? 0 : mode == 82 ? 1 : -1); break;
    case 72: tickOne(mode == 69 ? 0 : mode == 82 ? 1 : mode == 65 ? 2 : -1); break;
    case 77:
      // Letter 77 has its mode items at 10 to 13 instead of 0 to 3, so tickOne does not serve it.
      if (mode == 148) {
        c.SetChecked(Item(10), true);
        UntickItems(c, 11, 13);
      } else {
        c.SetChecked(Item(10), false);
        UntickRetentive(c);
      }
      break;
    default: tickOne(-1); break;
  }

  const CoilRow separator{kSeparator, sep};
  // Each case lays its rows from a fixed first item and hides the rest. The mode items must stay
  // in the positions ticked above, and the hidden range must begin right after the last row: nine
  // rows from 0 fill items 0 to 8, so hiding starts at 9.
  switch (letter) {
    case 81: case 85: case 86: case 87:
      ApplyRows(c, 0,
                {{{"State C&hange: Contactor", "Estado Mudança: Contator", "Cambio de estado : Contactor"}, run},
                 {{"Le&vel Change: Remote Control", "Nível  Alterar :controle remote",
                   "Cambiar ni&vel : Control remoto"}, run},
                 {{"Bistable: &Set", "Biestável: Configurar", "Biestable : &Set"}, run},
                 {{"Bistable: R&eset", "Biestável: reset", "Biestable : R&eset"}, run},
                 separator,
                 {kDeleteCoil, run},
                 separator,
                 {kLineDelete, run},
                 {kLineInsert, run}},
                in);
      HideItems(c, 9, 18);
      break;
    case 84:
      // Tr.In returns the English text for offset 1800, so its different accelerator is chosen
      // while the row is built.
      ApplyRows(c, 0,
                {{{lang == 1800 ? "&Trigger Input" : "Tri&gger Input", "Entrada de Disparo", "Entrada T"}, run},
                 {{"R&eset Input", "Entrada de Reset", "R&eset entrada"}, run},
                 separator,
                 {kDeleteCoil, run},
                 separator,
                 {kLineDelete, run},
                 {kLineInsert, run},
                 separator,
                 {kProperties, When::Always}},
                in);
      HideItems(c, 9, 18);
      break;
    case 88:
      // Same layout as letter 84, but the two inputs can never be chosen and Properties is closed
      // during a run.
      ApplyRows(c, 0,
                {{{"&Trigger Input", "Entrada de Disparo", "Entrada T"}, When::Never},
                 {{"R&eset Input", "Entrada de Reset", "Re&set entrada"}, When::Never},
                 separator,
                 {kDeleteCoil, run},
                 separator,
                 {kLineDelete, run},
                 {kLineInsert, run},
                 separator,
                 {kProperties, run}},
                in);
      HideItems(c, 9, 18);
      break;
    case 67:
      // A third input moves everything after it down by one compared with letter 84: Delete Coil
      // is item 4 and Properties item 9, so hiding starts at 10.
      ApplyRows(c, 0,
                {{{"Co&unting Input", "Entrada do Co&ntador", "Entrada co&ntador"}, run},
                 {{"R&eset Input", "Entrada de Reset", "Re&set entrada"}, run},
                 {{"Di&rection Input", "Direção Entrada de", "Entrada d&irección"}, run},
                 separator,
                 {kDeleteCoil, run},
                 separator,
                 {kLineDelete, run},
                 {kLineInsert, run},
                 separator,
                 {kProperties, When::Always}},
                in);
      HideItems(c, 10, 18);
      break;
    case 72:
      ApplyRows(c, 0,
                {{{"E&nable Input", "E&nable Input", "E&ntrada de habilitación"}, run},
                 {{"R&eset Input", "Entrada de Re&set", "Reset entrada"}, run},
                 {{"Reset &All Input", "Reset &All Input", "Restablecer todo de entr&ada"}, run},
                 separator,
                 {kDeleteCoilAlt, run},
                 separator,
                 {kLineDeleteAlt, run},
                 {kLineInsert, run},
                 separator,
                 {kProperties, When::Always}},
                in);
      HideItems(c, 10, 18);
      break;
    case 77:
      // The whole menu sits in items 10 to 18, so the lower ten that ShowCellContextMenu has just
      // made visible must go.
      HideItems(c, 0, 9);
      for (int i = 10; i <= 18; ++i) c.SetVisible(Item(i), true);
      ApplyRows(c, 10,
                {{{"State C&hange: Contactor", "Estado Mudança: Contator", "&Cambio de estado : Contactor"}, run},
                 {{"Le&vel Change: Remote Control", "Nível  Alterar :controle remote",
                   "Cambiar ni&vel : Control remoto"}, run},
                 {{"Bistable: &Set", "Biestável: Configurar", "Biestable : &Set"}, run},
                 {{"Bistable: R&eset", "Biestável: Repor", "Biestable : R&eset"}, run},
                 separator,
                 {kDeleteCoilAlt, run},
                 separator,
                 {kLineDeleteAlt, run},
                 {kLineInsert, run}},
                in);
      // Mode 148 skips this clearing in the first switch, so it is done here for every mode before
      // the matching sub-menu item is ticked.
      UntickRetentive(c);
      // The sub-menu item that writes the current mode is the ticked one.
      for (int m = 0; m < 3; ++m)
        for (int i = 0; i < 2; ++i)
          if (mode == RetentiveCoilMode(m, i)) c.SetChecked(RetentiveItem(m, i), true);
      break;
    case 128:
      // Line Delete and Line Insert are items 0 and 1 here, not 6 and 7 as in the contact and line
      // menus, so whatever carries out an item must take the letter into account.
      ApplyRows(c, 0, {{kLineDeleteAlt, run}, {kLineInsert, run}}, in);
      HideItems(c, 2, 18);
      break;
    default:
      // A letter no coil has: nothing to offer beyond what the reset left.
      break;
  }
}

void ShowLinePopupItems(CommandSet& c, int languageOffset) {
  // Hides all 19 items first, then reveals 6 and 7, the numbers these two commands also have in
  // the contact menu.
  HideItems(c, 0, 18);
  const Tr lineDelete{"Line &Delete", "Excluir Linha", "Eliminar línea"};
  const Tr lineInsert{"Line &Insert", "Inserir Linha", "&Insertar línea"};
  c.SetCaption(Item(6), lineDelete.In(languageOffset));
  c.SetCaption(Item(7), lineInsert.In(languageOffset));
  const ClipboardCaptions cap = LineClipboardCaptions(languageOffset);
  c.SetCaption(CommandId::mnuEditCut, cap.cut);
  c.SetCaption(CommandId::mnuEditCopy, cap.copy);
  c.SetCaption(CommandId::mnuEditPaste, cap.paste);
  c.SetVisible(Item(6), true);
  c.SetVisible(Item(7), true);
  c.ClipboardActsOnLine = true;
  // No cell or code is stored, because the fit test for a line accepts any selected contact.
  c.CellItemsBuiltFor = {CommandSet::CellItemsTarget::Kind::Line, -1, 0};
}

}  // namespace mirvane
