// Rules on how outputs and auxiliary relays are driven, and on the hardware
// the program is written for (expansion modules, analog inputs, display).
#include "CheckReference.h"
#include "model/ModelTable.h"

namespace mirvane::checkreference {
using namespace checkrules;

namespace {

// Each pair below holds a head and a tail with one entry per language; the element or module name
// goes between them, as in "Coil Q1 should be defined, since it is used as a contact".
const HeadTail kContactWithoutCoil{
    {"Coil ", "Bobina ", "Bobina "},
    {" should be defined, since it is used as a contact", " deve ser definido já que é usado como contato.",
     " debe ser definida, ya que se utiliza como un contacto"}};
const HeadTail kAssignedMoreThanOnce{{"Coil ", "Bobina ", "Bobina "},
                                     {" is assigned more than once", " atribuída mais de uma vez",
                                      " se asigna más de una vez"}};
const HeadTail kAssignedMultipleWays{{"Coil ", "Bobina ", "Bobina "},
                                     {" is assigned in multiple ways", " atribuída de várias maneiras",
                                      " se asigna de múltiples maneras"}};
const HeadTail kSetResetImproper{{"Coil ", "Bobina  ", "Bobina  "},
                                 {" Set/ Reset Improper", " Definir/redefinir impróprio",
                                  " Inicio / reinicio incorrecto."}};
const HeadTail kRetentivePair{{"Coil ", "Bobina ", "Bobina "},
                              {" Set/ Reset Retentivity Properties Error", " Set/ Reset Retentivity Properties Error",
                               " Inicio / reinicio Propiedades remanencia Error"}};

const HeadTail kModuleNotSelected{
    {"Extension Module ", "O módulo ", "Extensión Module "},
    {" should be selected in Configuration", " de extensão deve ser selecionado na configuração",
     " debe seleccionarse en Configuración."}};

const Texts kAnalogNotPermitted{"Analog functions are not permitted in AC model",
                                "Funções analógicas não são permitidas AC modelo",
                                "Funciones analógicas no están permitidos en el modelo AC"};
const Texts kSoftTextNotPermitted{"Soft Text Message functions are not permitted in LED model",
                                  "Soft Text Message functions are not permitted in LED model",
                                  "Funciones de mensajes de texto no está permitido en el modelo LED"};
const Texts kZKeysNotPermitted{"Z-keys functions are not permitted in LED model",
                               "Z-keys functions are not permitted in LED model",
                               "Funciones de Teclas Z no están permitidas en el modelo LED"};

// The letter is a character code, so 81 with number 3 gives "Q3".
QString ElementName(int16_t letter, int n) { return QChar(letter) + QString::number(n); }

}  // namespace

// highestIndex counts from zero while element numbers start at 1, so 3 covers numbers 1 to 4 and
// 63 covers 1 to 64. For each number the rows for undriven contacts come first, then at most one
// row about its coils.
void OldCheckCoilUsage(RuleContext& c, int16_t letter, int highestIndex) {
  for (int n = 1; n <= highestIndex + 1; ++n) {
    const QString name = ElementName(letter, n);

    // Contacts of an element that no coil drives.
    if (!OldCoilExists(c.p, letter, n)) {
      // The search does not stop at a hit: each contact cell of the undriven element gets its own
      // row.
      for (int line = 0; line < kLadderLines; ++line)
        for (int k = 0; k < 3; ++k)
          if (ContactIs(c.Cell(line, ContactElementColumn(k)), letter) &&
              c.Cell(line, ContactNumberColumn(k)) == NumberCell(n))
            c.Add(line, ErrorPlaceContact, k, c.Text(kContactWithoutCoil, name));
    }

    // The retentive forms of impulse, set and reset are added to the plain ones, so a plain set
    // with a retentive reset counts as a complete pair here. OldCheckRetentiveSetReset is the rule
    // that rejects that mix.
    const int contactor = OldCountCoils(c.p, letter, n, CoilContactor);
    const int impulse = OldCountCoils(c.p, letter, n, CoilImpulse) + OldCountCoils(c.p, letter, n, CoilImpulseRetentive);
    const int set = OldCountCoils(c.p, letter, n, CoilSet) + OldCountCoils(c.p, letter, n, CoilSetRetentive);
    const int reset = OldCountCoils(c.p, letter, n, CoilReset) + OldCountCoils(c.p, letter, n, CoilResetRetentive);

    // The first branch that applies settles the text. Two contactors plus one set give "more than
    // once"; one contactor plus one set gives "multiple ways". Without contactor or impulse, set
    // and reset must each stand once or not at all, so two sets with one reset are improper. A
    // null text means nothing to report.
    const HeadTail* text = nullptr;
    if (contactor >= 2) {
      text = &kAssignedMoreThanOnce;
    } else if (contactor == 1) {
      if (impulse != 0 || set != 0 || reset != 0) text = &kAssignedMultipleWays;
    } else if (impulse >= 2) {
      text = &kAssignedMoreThanOnce;
    } else if (impulse == 1) {
      if (set != 0 || reset != 0) text = &kAssignedMultipleWays;
    } else if (!((set == 1 && reset == 1) || (set == 0 && reset == 0))) {
      text = &kSetResetImproper;
    }
    if (text) c.AddNoPlace(c.Text(*text, name));
  }
}

// Counts only the retentive forms: a retentive set with a plain reset gives 1 and 0 and is
// reported, though the pair passes in OldCheckCoilUsage.
void OldCheckRetentiveSetReset(RuleContext& c, int16_t letter, int highestIndex) {
  for (int n = 1; n <= highestIndex + 1; ++n) {
    const int set = OldCountCoils(c.p, letter, n, CoilSetRetentive);
    const int reset = OldCountCoils(c.p, letter, n, CoilResetRetentive);
    if (!((set == 1 && reset == 1) || (set == 0 && reset == 0)))
      c.AddNoPlace(c.Text(kRetentivePair, ElementName(letter, n)));
  }
}

void OldCheckExtensionModulesUsed(RuleContext& c) {
  struct Module {
    const char* name;
    int16_t input;
    int16_t output;
  };
  // Letter codes of inputs and outputs: module A has J and U, B has K and V, C has L and W.
  static constexpr Module kModules[3] = {{"A", 74, 85}, {"B", 75, 86}, {"C", 76, 87}};

  // At most one contact row per unselected module, at its first use...
  for (int m = 0; m < 3; ++m) {
    if (c.p.ExtModuleSelected[m] != 0) continue;
    // Ends both loops, so the row points at the lowest line and, within it, the lowest contact
    // position.
    bool found = false;
    for (int line = 0; line < kLadderLines && !found; ++line)
      for (int k = 0; k < 3 && !found; ++k) {
        const int16_t element = c.Cell(line, ContactElementColumn(k));
        if (ContactIs(element, kModules[m].input) || ContactIs(element, kModules[m].output)) {
          c.Add(line, ErrorPlaceContact, k, c.Text(kModuleNotSelected, QString::fromLatin1(kModules[m].name)));
          found = true;
        }
      }
  }
  // ...then at most one coil row.
  for (int m = 0; m < 3; ++m) {
    // A second pass over the modules keeps the coil rows behind all contact rows; merged into the
    // first loop, they would alternate by module. A module used both ways gets two rows.
    if (c.p.ExtModuleSelected[m] != 0) continue;
    for (int line = 0; line < kLadderLines; ++line)
      if (ContactIs(c.Cell(line, kColCoilElement), kModules[m].output)) {
        c.Add(line, ErrorPlaceCoil, -1, c.Text(kModuleNotSelected, QString::fromLatin1(kModules[m].name)));
        break;
      }
  }
}


// Unlike the module rule, this one reports each cell that breaks a restriction. The two
// restrictions are tested independently, so a model can get the rows of both, analog first.
void OldCheckModelRestrictions(RuleContext& c) {
  const int model = c.p.DeviceModelIndex;
  if (!ModelHasAnalogInputs(model)) {
    for (int line = 0; line < kLadderLines; ++line)
      for (int k = 0; k < 3; ++k)
        if (ContactIs(c.Cell(line, ContactElementColumn(k)), 65))
          c.Add(line, ErrorPlaceContact, k, c.Text(kAnalogNotPermitted));
  }
  if (ModelHasNoDisplay(model)) {
    // Soft text coils (X) are gathered over the whole ladder before the Z contacts, so the rows
    // are not in line order across the two kinds.
    for (int line = 0; line < kLadderLines; ++line)
      if (c.Cell(line, kColCoilElement) == 88) c.Add(line, ErrorPlaceCoil, -1, c.Text(kSoftTextNotPermitted));
    for (int line = 0; line < kLadderLines; ++line)
      for (int k = 0; k < 3; ++k)
        if (ContactIs(c.Cell(line, ContactElementColumn(k)), 90))
          c.Add(line, ErrorPlaceContact, k, c.Text(kZKeysNotPermitted));
  }
}

}  // namespace mirvane::checkreference
