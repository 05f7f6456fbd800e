/*
 * Checks how ShowCellContextMenu turns a program, a cell, a coil flag, a run flag and a language
 * offset into item state inside a CommandSet, and how CellItemsFitSelection later judges whether
 * those items still suit the selection. The tests share one ladder fixture, build the items
 * through Show and mostly compare them as one flat string from Visible. The menus share one range
 * of item indices, so index 3 deletes a contact but is a mode choice on a Q coil. Tests that reuse
 * a CommandSet therefore check that state from the former menu is cleared, while those with a new
 * one per case check a fresh build.
 */
#include "cellmenus/CellContextMenu.h"

#include "commands/CommandState.h"
#include "support/CommandPrinters.h"
#include "support/ProgramBuilder.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

// The tests use indices 0 to 18. Contacts and coils other than M stay within 0 to 9, and M coils
// use 10 to 18.
CommandId Item(int i) { return EditPropertiesItem(i); }

// A ladder with one cell of every kind the menu tells apart.
ProgramData MenuFixture() {
  ProgramBuilder b;
  b.line(0).contact(I(1)).wire().skip().coil(Q(1), CoilImpulseRetentive);
  b.line(1).contactNC(T(2)).coil(T(2), CoilReset);
  b.line(2).contact(I(2)).coil(X(3), CoilContactor);
  b.line(3).contact(I(3)).coil(C(4), CoilDirection);
  b.line(4).contact(I(4)).coil(H(1), CoilResetAll);
  b.line(5).contact(I(5)).coil(M(7), CoilSetRetentive);
  b.line(6).contact(I(6)).coil(M(8), CoilContactor);
  b.line(7).contact(I(7)).skip().contact(TS(2));
  ProgramData p = b.build();
  // An element takes two neighbouring cells, its letter and then its number, so both are emptied.
  // Setting them after build() keeps the fixture independent of what skip() leaves there.
  p.Cell(0, 6) = kCellEmpty;  // contact 3 of line 0: an empty cell
  p.Cell(0, 7) = kCellEmpty;
  return p;
}

// Pairs a grid position with the coil flag that the menu code receives beside it. The two must
// agree: 0 for a contact position, 1 for a coil position. The name serves only for failure
// messages.
struct Cell {
  const char* name;
  int cell;
  int coil;
};
const Cell kContact{"contact I1", CellIndex(0, 0), 0};
const Cell kWire{"connection", CellIndex(0, 3), 0};
const Cell kEmpty{"empty contact", CellIndex(0, 6), 0};
const Cell kTimerNc{"NC timer contact", CellIndex(1, 0), 0};
const Cell kTimeSwitch{"time switch contact", CellIndex(7, 6), 0};
const Cell kCoilQ{"Q coil", CellIndex(0, 10), 1};
const Cell kCoilT{"T coil", CellIndex(1, 10), 1};
const Cell kCoilX{"X coil", CellIndex(2, 10), 1};
const Cell kCoilC{"C coil", CellIndex(3, 10), 1};
const Cell kCoilH{"H coil", CellIndex(4, 10), 1};
const Cell kCoilM{"M coil", CellIndex(5, 10), 1};
const Cell kCoilEmpty{"empty coil", CellIndex(8, 10), 1};

// The braces fill the input by position: program, cell, coil flag, run mode, language. Run mode
// comes before the language there, the reverse of this helper's own parameters.
void Show(CommandSet& c, const ProgramData& p, const Cell& cell, int lang = 0, bool run = false) {
  ShowCellContextMenu(c, {p, cell.cell, cell.coil, run, lang});
}

// The visible cell items as "index:caption", with "*" for a tick and "~" for disabled.
QString Visible(const CommandSet& c) {
  QStringList out;
  // Hidden items are skipped but the index is still printed, so a right caption at a wrong
  // position fails too. An M coil's text therefore begins with "10:" and not "0:".
  for (int i = 0; i < 19; ++i) {
    const MenuItemState& s = c.Item(Item(i));
    if (!s.visible) continue;
    QString t = QString::number(i) + u':' + s.caption;
    if (s.checked) t += u'*';
    // Separators carry the caption "-" and get no "~", so their enabled state is not part of the
    // comparison.
    if (!s.enabled && s.caption != QStringLiteral("-")) t += u'~';
    out << t;
  }
  return out.join(u'|');
}

// Compares the whole visible menu for each kind of cell, so an extra, missing, moved or wrongly
// ticked item shows up as a text difference. Captions are matched exactly, including double
// spaces, trailing spaces and the place of "&". The M coil rows have no tick because the fixture's
// mode, CoilSetRetentive, is ticked in the sub-menu, which Visible does not read.
TEST(CellContextMenu, ItemsOfEveryCellInThreeLanguages) {
  const ProgramData p = MenuFixture();
  struct Case {
    Cell cell;
    int lang;
    const char* expected;
  };
  const Case cases[] = {
      {kContact, 0,
       "0:Normall&y Open *|1:Normally Clo&se|2:-|3:De&lete Contact|4:&Joining Link~|5:-|6:Line &Delete|"
       "7:Line &Insert|8:-|9:Pr&operties~"},
      {kContact, 900,
       "0:Normalmente &Aberto *|1:Normalmente &Fechado|2:-|3:excluir contato|4:&Unir Link~|5:-|"
       "6:&Excluir Linha|7:&Inserir Linha|8:-|9:Pr&opriedades~"},
      {kContact, 2700,
       "0:Normalmente &Abierto*|1:Normalmente &Cerrado|2:-|3:E&liminar Contacto|4:&Unir Enlace~|5:-|"
       "6:&Eliminar línea|7:&Insertar línea|8:-|9:Pr&opiedades~"},
      {kWire, 900,
       "0:Normalmente &Aberto ~|1:Normalmente &Fechado~|2:-|3:E&xcluir|4:&Unir Link~|5:-|6:&Excluir Linha|"
       "7:&Inserir Linha|8:-|9:Pr&opriedades~"},
      {kWire, 2700,
       "0:Normalmente &Abierto~|1:Normalmente &Cerrado~|2:-|3:Eliminar Cone&xión|4:&Unir Enlace~|5:-|"
       "6:&Eliminar línea|7:&Insertar línea|8:-|9:Pr&opiedades~"},
      {kEmpty, 0,
       "0:Normall&y Open ~|1:Normally Clo&se~|2:-|3:De&lete|4:&Joining Link|5:-|6:Line &Delete|"
       "7:Line &Insert|8:-|9:Pr&operties~"},
      {kEmpty, 2700,
       "0:Normalmente &Abierto~|1:Normalmente &Cerrado~|2:-|3:&Borrar|4:&Unir Enlace|5:-|6:&Eliminar línea|"
       "7:&Insertar línea|8:-|9:Pr&opiedades~"},
      {kTimerNc, 0,
       "0:Normall&y Open |1:Normally Clo&se*|2:-|3:De&lete Contact|4:&Joining Link~|5:-|6:Line &Delete|"
       "7:Line &Insert|8:-|9:Pr&operties"},
      {kCoilQ, 0,
       "0:State C&hange: Contactor|1:Le&vel Change: Remote Control*|2:Bistable: &Set|3:Bistable: R&eset|4:-|"
       "5:De&lete Coil|6:-|7:Line &Delete|8:Line &Insert"},
      {kCoilQ, 900,
       "0:Estado Mudança: Contator|1:Nível  Alterar :controle remote*|2:Biestável: Configurar|"
       "3:Biestável: reset|4:-|5:Excluir &Bobina|6:-|7:&Excluir Linha|8:&Inserir Linha"},
      {kCoilQ, 2700,
       "0:Cambio de estado : Contactor|1:Cambiar ni&vel : Control remoto*|2:Biestable : &Set|"
       "3:Biestable : R&eset|4:-|5:Eliminar &Bobina|6:-|7:&Eliminar línea|8:&Insertar línea"},
      {kCoilT, 0,
       "0:Tri&gger Input|1:R&eset Input*|2:-|3:De&lete Coil|4:-|5:Line &Delete|6:Line &Insert|7:-|"
       "8:Pr&operties"},
      {kCoilT, 1800,
       "0:&Trigger Input|1:R&eset Input*|2:-|3:De&lete Coil|4:-|5:Line &Delete|6:Line &Insert|7:-|"
       "8:Pr&operties"},
      {kCoilT, 2700,
       "0:Entrada T|1:R&eset entrada*|2:-|3:Eliminar &Bobina|4:-|5:&Eliminar línea|6:&Insertar línea|7:-|"
       "8:Pr&opiedades"},
      {kCoilX, 0,
       "0:&Trigger Input~|1:R&eset Input~|2:-|3:De&lete Coil|4:-|5:Line &Delete|6:Line &Insert|7:-|"
       "8:Pr&operties"},
      {kCoilX, 2700,
       "0:Entrada T~|1:Re&set entrada~|2:-|3:Eliminar &Bobina|4:-|5:&Eliminar línea|6:&Insertar línea|7:-|"
       "8:Pr&opiedades"},
      {kCoilC, 900,
       "0:Entrada do Co&ntador|1:Entrada de Reset|2:Direção Entrada de*|3:-|4:Excluir &Bobina|5:-|"
       "6:&Excluir Linha|7:&Inserir Linha|8:-|9:Pr&opriedades"},
      {kCoilH, 900,
       "0:E&nable Input|1:Entrada de Re&set|2:Reset &All Input*|3:-|4:Excluir &Bobina|5:-|6:&Excluir Linha|"
       "7:&Inserir Linha|8:-|9:Pr&opriedades"},
      {kCoilH, 2700,
       "0:E&ntrada de habilitación|1:Reset entrada|2:Restablecer todo de entr&ada*|3:-|4:E&liminar bobina|5:-|"
       "6:Eli&minar línea|7:&Insertar línea|8:-|9:Pr&opiedades"},
      {kCoilM, 0,
       "10:State C&hange: Contactor|11:Le&vel Change: Remote Control|12:Bistable: &Set|13:Bistable: R&eset|"
       "14:-|15:De&lete Coil|16:-|17:Line &Delete|18:Line &Insert"},
      {kCoilM, 900,
       "10:Estado Mudança: Contator|11:Nível  Alterar :controle remote|12:Biestável: Configurar|"
       "13:Biestável: Repor|14:-|15:Excluir &Bobina|16:-|17:&Excluir Linha|18:&Inserir Linha"},
      {kCoilM, 2700,
       "10:&Cambio de estado : Contactor|11:Cambiar ni&vel : Control remoto|12:Biestable : &Set|"
       "13:Biestable : R&eset|14:-|15:E&liminar bobina|16:-|17:Eli&minar línea|18:&Insertar línea"},
      {kCoilEmpty, 2700, "0:Eli&minar línea|1:&Insertar línea"},
  };
  for (const Case& k : cases) {
    // A new set per case keeps ticks and captions of the case before from hiding a missing
    // assignment.
    CommandSet c;
    Show(c, p, k.cell, k.lang);
    EXPECT_EQ(Visible(c), QString::fromUtf8(k.expected)) << k.cell.name << " " << k.lang;
    EXPECT_TRUE(c.Item(CommandId::mnuEditBar3).visible);
  }
}

// Runs on a single CommandSet, so each mode must also clear the tick that the mode before it left
// behind.
TEST(CellContextMenu, RetentiveSubMenuTicksFollowTheMode) {
  ProgramData p = MenuFixture();
  CommandSet c;
  // Gives one character per sub-menu item at position m * 2 + i, then "|10" if the contactor item
  // of the main menu is ticked. CoilSet ticks m = 1, i = 1, which is position 3 and reads
  // "...x..". In the table i = 0 is the retentive variant and i = 1 the plain one.
  const auto ticks = [&] {
    QString t;
    for (int m = 0; m < 3; ++m)
      for (int i = 0; i < 2; ++i) t += c.Item(RetentiveItem(m, i)).checked ? u'x' : u'.';
    return t + (c.Item(Item(10)).checked ? QStringLiteral("|10") : QString());
  };
  const std::pair<int, const char*> modes[] = {
      {CoilContactor, "......|10"}, {CoilImpulseRetentive, "x....."}, {CoilImpulse, ".x...."},
      {CoilSetRetentive, "..x..."},  {CoilSet, "...x.."},             {CoilResetRetentive, "....x."},
      {CoilReset, ".....x"},
  };
  for (const auto& [mode, expected] : modes) {
    p.Cell(5, 9) = static_cast<int16_t>(mode);
    Show(c, p, kCoilM);
    EXPECT_EQ(ticks(), QString::fromLatin1(expected)) << mode;
  }
  // From the M menu to a Q coil: the M items go, the Q items come.
  Show(c, p, kCoilQ);
  // The Q menu ends at index 8, so everything from 9 up must be hidden again, or M coil commands
  // would stay on offer for a Q coil.
  for (int i = 9; i < 19; ++i) EXPECT_FALSE(c.Item(Item(i)).visible) << i;
  // From a coil with item 3 ticked to a soft-text coil: no tick is left.
  p.Cell(0, 9) = CoilResetRetentive;
  Show(c, p, kCoilQ);
  EXPECT_TRUE(c.Item(Item(3)).checked);
  // On an X coil index 3 is Delete Coil, so a tick left over from the Q coil's reset mode would
  // appear beside a command that has no on or off state.
  Show(c, p, kCoilX);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(c.Item(Item(i)).checked) << i;
}

// In run mode only Properties may stay enabled, and only for elements that have it. Its index
// depends on the menu: 9 for contacts, C and H coils, but 8 for a T coil, which has one mode item
// fewer. An X coil offers Properties while editing but loses it here.
TEST(CellContextMenu, RunModeDisablesEditingButKeepsProperties) {
  const ProgramData p = MenuFixture();
  struct Case {
    Cell cell;
    const char* enabled;  // enabled, visible, non-separator items
  };
  const Case cases[] = {
      {kContact, ""},      {kTimerNc, "9"}, {kTimeSwitch, "9"}, {kCoilQ, ""}, {kCoilT, "8"},
      {kCoilX, ""},        {kCoilC, "9"},   {kCoilH, "9"},      {kCoilM, ""}, {kCoilEmpty, ""},
  };
  for (const Case& k : cases) {
    CommandSet c;
    Show(c, p, k.cell, 0, /*run=*/true);
    QStringList on;
    for (int i = 0; i < 19; ++i) {
      const MenuItemState& s = c.Item(Item(i));
      if (s.visible && s.enabled && s.caption != QStringLiteral("-")) on << QString::number(i);
    }
    EXPECT_EQ(on.join(u','), QString::fromLatin1(k.enabled)) << k.cell.name;
    for (CommandId cmd : {CommandId::mnuEditCut, CommandId::mnuEditCopy, CommandId::mnuEditPaste})
      EXPECT_FALSE(c.Item(cmd).enabled) << cmd;
  }
}

// The clipboard commands serve both the line popup and the cell popup, so their captions and
// ClipboardActsOnLine must change together. The offset 123 matches no language and falls back to
// the English captions.
TEST(CellContextMenu, ClipboardCaptionsAndTheLineFlag) {
  const ProgramData p = MenuFixture();
  struct Case {
    int lang;
    const char* cut;
    const char* copy;
    const char* paste;
  };
  const Case cases[] = {{0, "Cu&t", "&Copy", "&Paste"},
                        {900, "Recor&tar", "&Copiar", "Co&lar"},
                        {1800, "Wytnij", "Kopiuj", "Wstaw"},
                        {2700, "Cortar", "Copiar", "Pegar"},
                        {123, "Cu&t", "&Copy", "&Paste"}};
  for (const Case& k : cases) {
    CommandSet c;
    // The line popup is built first so that the flag is known to be true; the cell popup must then
    // turn it off, or Cut would still apply to a whole line.
    ShowLinePopupItems(c, k.lang);
    EXPECT_TRUE(c.ClipboardActsOnLine);
    Show(c, p, kContact, k.lang);
    EXPECT_FALSE(c.ClipboardActsOnLine);
    EXPECT_EQ(c.Item(CommandId::mnuEditCut).caption, QString::fromUtf8(k.cut));
    EXPECT_EQ(c.Item(CommandId::mnuEditCopy).caption, QString::fromUtf8(k.copy));
    EXPECT_EQ(c.Item(CommandId::mnuEditPaste).caption, QString::fromUtf8(k.paste));
    EXPECT_TRUE(c.Item(CommandId::mnuEditCut).enabled);
    // The element captions differ from the line ones in every language.
    const ClipboardCaptions line = LineClipboardCaptions(k.lang);
    EXPECT_NE(line.cut, QString::fromUtf8(k.cut));
    EXPECT_NE(line.copy, QString::fromUtf8(k.copy));
    EXPECT_NE(line.paste, QString::fromUtf8(k.paste));
  }
  CommandSet c;
  ShowLinePopupItems(c, 900);
  // The line popup leaves just two items, at the indices that delete and insert a line in the
  // contact menu.
  EXPECT_EQ(Visible(c), QStringLiteral("6:Excluir Linha|7:Inserir Linha"));
  EXPECT_EQ(c.Item(CommandId::mnuEditCopy).caption, QStringLiteral("Copiar Linha"));
}

// The empty cell is the telling case: the fixture's empty contact at column 6 has item 4 enabled,
// whereas at column 0 it must be disabled. Wires and elements have it disabled in the other
// columns tested as well.
TEST(CellContextMenu, ColumnOneNeverOffersTheJoiningLink) {
  ProgramData p = MenuFixture();
  for (int16_t code : {kCellEmpty, kCellWire, static_cast<int16_t>(73)}) {
    p.Cell(9, 0) = code;
    // Code 73 is the letter 'I', so the second cell gets a number. The empty and wire codes fill
    // both cells of the pair.
    p.Cell(9, 1) = code == 73 ? 210 : code;
    CommandSet c;
    ShowCellContextMenu(c, {p, CellIndex(9, 0), 0, false, 0});
    EXPECT_FALSE(c.Item(Item(4)).enabled) << code;
  }
}

}  // namespace
}  // namespace mirvane

namespace mirvane {
namespace {

// The items built for one cell are refused on another selection: another
// cell, the other kind of cell, the same cell holding another kind of element,
// or a contact's items on a coil's cell (what a stale key release once built).
TEST(CellItemsFitSelection, OnlyTheSelectionTheItemsWereBuiltFor) {
  ProgramData p = MenuFixture();
  const int coilQ = kCoilQ.cell;
  struct Case {
    const char* what;
    Cell builtFor;
    Cell now;
    bool fits;
  };
  const Case cases[] = {
      {"the same contact", kContact, kContact, true},
      {"the same coil", kCoilQ, kCoilQ, true},
      {"another contact", kContact, kTimerNc, false},
      {"a coil after a contact's items", kContact, kCoilQ, false},
      {"a contact after a coil's items", kCoilQ, kContact, false},
      {"another coil", kCoilQ, kCoilT, false},
      {"a contact's items built for a coil's cell", {"coil cell as contact", coilQ, 0}, {"", coilQ, 0}, false},
  };
  for (const Case& k : cases) {
    CommandSet c;
    Show(c, p, k.builtFor);
    // The set is not rebuilt for the second selection; the function compares what the set holds
    // from Show with the input given here.
    EXPECT_EQ(CellItemsFitSelection(c, {p, k.now.cell, k.now.coil, false, 0}), k.fits) << k.what;
  }

  // The same cell, changed under the items: an element deleted, a coil letter changed.
  {
    CommandSet c;
    Show(c, p, kContact);
    // The items keep describing p while the copy q is altered, as when the program changes under
    // an open menu.
    ProgramData q = p;
    q.LadderGrid[static_cast<size_t>(kContact.cell)] = kCellEmpty;
    EXPECT_FALSE(CellItemsFitSelection(c, {q, kContact.cell, 0, false, 0})) << "I1 deleted";
    // Adding 26 to an element's letter gives its normally closed form. That is still the same kind
    // of element with the same menu, so the items continue to fit.
    q.LadderGrid[static_cast<size_t>(kContact.cell)] = 'I' + 26;
    EXPECT_TRUE(CellItemsFitSelection(c, {q, kContact.cell, 0, false, 0})) << "I1 made normally closed";
  }
  {
    CommandSet c;
    Show(c, p, kCoilQ);
    ProgramData q = p;
    q.LadderGrid[static_cast<size_t>(coilQ)] = 'T';
    EXPECT_FALSE(CellItemsFitSelection(c, {q, coilQ, 1, false, 0})) << "Q coil became a T coil";
  }

  // The line-number bar's items act on the line of the selected contact; the
  // link's hidden items act on nothing.
  CommandSet line;
  ShowLinePopupItems(line, 0);
  // Items 6 and 7 mean delete and insert line on a contact, but a separator and delete line on a Q
  // coil. The line popup's items therefore fit a contact selection and not a coil.
  EXPECT_TRUE(CellItemsFitSelection(line, {p, CellIndex(2, 0), 0, false, 0}));
  EXPECT_FALSE(CellItemsFitSelection(line, {p, coilQ, 1, false, 0}));
  HideCellPropertyItems(line);
  EXPECT_FALSE(CellItemsFitSelection(line, {p, kContact.cell, 0, false, 0}));
}

}  // namespace
}  // namespace mirvane
