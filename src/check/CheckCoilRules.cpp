// Rules on how outputs and auxiliary relays are driven, and on the hardware
// the program is written for (expansion modules, analog inputs, display).
#include "check/CheckRules.h"
#include "model/ModelTable.h"

namespace mirvane::checkrules {

namespace {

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

}  // namespace

// Judges each element from 1 to highestIndex + 1, as highestIndex is zero-based while ladder
// numbers start at 1. An element without a coil is checked only for contacts, one with a coil only
// for how its coils combine.
void CheckCoilUsage(RuleContext& c, int16_t letter, int highestIndex) {
  const LadderIndex& ladder = c.Ladder();
  for (int n = 1; n <= highestIndex + 1; ++n) {
    // Contacts of an element that no coil drives.
    if (!ladder.CoilExists(letter, n)) {
      // Reports each contact, not just the first, so that every place that reads the undriven
      // element can be found.
      ladder.ForEachContact(letter, n, [&](int line, int k) {
        c.Add(line, ErrorPlaceContact, k, c.Text(kContactWithoutCoil, ShortText(letter, n)));
        return false;
      });
      continue;  // no coil at all: nothing is assigned twice or improperly
    }

    const int contactor = ladder.CountCoils(letter, n, CoilContactor);
    // Retentive and plain variants are added together here and below. A plain set with a retentive
    // reset therefore counts as a complete pair in this rule; CheckRetentiveSetReset reports the
    // mismatch.
    const int impulse = ladder.CountCoils(letter, n, CoilImpulse) + ladder.CountCoils(letter, n, CoilImpulseRetentive);
    const int set = ladder.CountCoils(letter, n, CoilSet) + ladder.CountCoils(letter, n, CoilSetRetentive);
    const int reset = ladder.CountCoils(letter, n, CoilReset) + ladder.CountCoils(letter, n, CoilResetRetentive);

    // The chain runs by precedence and leaves at most one text per element. Two contactor coils
    // plus a set coil give only "assigned more than once"; one contactor coil plus a set coil
    // gives "assigned in multiple ways".
    const HeadTail* text = nullptr;
    if (contactor >= 2) {
      text = &kAssignedMoreThanOnce;
    } else if (contactor == 1) {
      if (impulse != 0 || set != 0 || reset != 0) text = &kAssignedMultipleWays;
    } else if (impulse >= 2) {
      text = &kAssignedMoreThanOnce;
    } else if (impulse == 1) {
      // No contactor coil is left to consider at this point, so only set and reset coils can clash
      // with the single impulse coil.
      if (set != 0 || reset != 0) text = &kAssignedMultipleWays;
    } else if (!((set == 1 && reset == 1) || (set == 0 && reset == 0))) {
      text = &kSetResetImproper;
    }
    if (text) c.AddNoPlace(c.Text(*text, ShortText(letter, n)));
  }
}

// Counts retentive coils alone, so a set and its reset must agree in this property. CoilSet with
// CoilResetRetentive gives set = 0 and reset = 1 and is reported, though CheckCoilUsage accepts
// the pair.
void CheckRetentiveSetReset(RuleContext& c, int16_t letter, int highestIndex) {
  const LadderIndex& ladder = c.Ladder();
  for (int n = 1; n <= highestIndex + 1; ++n) {
    if (!ladder.CoilExists(letter, n)) continue;  // no set and no reset coil
    const int set = ladder.CountCoils(letter, n, CoilSetRetentive);
    const int reset = ladder.CountCoils(letter, n, CoilResetRetentive);
    if (!((set == 1 && reset == 1) || (set == 0 && reset == 0)))
      c.AddNoPlace(c.Text(kRetentivePair, ShortText(letter, n)));
  }
}

void CheckExtensionModulesUsed(RuleContext& c) {
  struct Module {
    const char* name;
    int16_t input;
    int16_t output;
  };
  // The order must match ExtModuleSelected, because the same index m is used for both. Contacts
  // may read either letter of a module, while coils are compared with the output letter only.
  static constexpr Module kModules[3] = {{"A", 74, 85}, {"B", 75, 86}, {"C", 76, 87}};

  // At most one contact row per unselected module, at its first use...
  for (int m = 0; m < 3; ++m) {
    if (c.p.ExtModuleSelected[m] != 0) continue;
    bool found = false;
    // The flag stands in both loop conditions because a break would leave only the inner loop and
    // later lines would add more rows.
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
    // Starts afresh for each module, so an unselected module that is used in contacts and in a
    // coil gets one row of each sort.
    if (c.p.ExtModuleSelected[m] != 0) continue;
    for (int line = 0; line < kLadderLines; ++line)
      if (ContactIs(c.Cell(line, kColCoilElement), kModules[m].output)) {
        // The -1 stands in for the contact position, which a coil does not have.
        c.Add(line, ErrorPlaceCoil, -1, c.Text(kModuleNotSelected, QString::fromLatin1(kModules[m].name)));
        break;
      }
  }
}


// Unlike the module rule, this one does not stop at the first use: each offending contact or coil
// gets its own row. The two model tests are independent, so a model that fails both gets both sets
// of rows.
void CheckModelRestrictions(RuleContext& c) {
  const int model = c.p.DeviceModelIndex;
  if (!ModelHasAnalogInputs(model)) {
    for (int line = 0; line < kLadderLines; ++line)
      for (int k = 0; k < 3; ++k)
        if (ContactIs(c.Cell(line, ContactElementColumn(k)), 65))
          c.Add(line, ErrorPlaceContact, k, c.Text(kAnalogNotPermitted));
  }
  if (ModelHasNoDisplay(model)) {
    // The coils have a loop of their own, so all text message rows come before the first Z-key
    // row; one shared loop would mix them line by line.
    for (int line = 0; line < kLadderLines; ++line)
      if (c.Cell(line, kColCoilElement) == 88) c.Add(line, ErrorPlaceCoil, -1, c.Text(kSoftTextNotPermitted));
    for (int line = 0; line < kLadderLines; ++line)
      for (int k = 0; k < 3; ++k)
        if (ContactIs(c.Cell(line, ContactElementColumn(k)), 90))
          c.Add(line, ErrorPlaceContact, k, c.Text(kZKeysNotPermitted));
  }
}

}  // namespace mirvane::checkrules
