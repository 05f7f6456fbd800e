// Rules on the function blocks the ladder uses: input coils of timers,
// counters and hour meters, presets, compare counter operands, analog inputs
// and time switch days.
#include "check/CheckRules.h"

#include "model/Language.h"

#include <algorithm>

namespace mirvane::checkrules {

namespace {

// One input of a block of the input-coil family and its "used more than once" text.
struct BlockInput {
  // Coil function counted, together with the block's letter and number, to see how often this
  // input is driven.
  int16_t function;
  HeadTail twice;
};

// A block kind of the input-coil family. `inputs` starts with the main input.
struct InputCoilBlock {
  // Character code of the element letter, such as 84 for T.
  int16_t letter;
  int count;
  // Chosen when a contact reads the block; the row then points at that contact.
  HeadTail mainMissingAtContact;
  HeadTail mainMissing;  // no contact reads the block
  // Must not be empty, as CheckMainInputs takes the front without asking. The entries after it
  // serve there only as evidence that the block is in use.
  std::vector<BlockInput> inputs;
};

// Both texts for a missing main input are spelled out because their Portuguese heads differ in the
// dash. The other two blocks use one text for both cases.
const InputCoilBlock kTimerBlock{
    84,
    kTimers,
    {{"Timer T", "Temporizador – T", "Temporizador - T"},
     {" must have Trigger input in Coil column", " deve ter entrada de disparo em coluna bobina.",
      "  debe tener entrada T en la columna de la bobina"}},
    {{"Timer T", "Temporizador - T", "Temporizador - T"},
     {" must have Trigger input in Coil column", " deve ter entrada de disparo em coluna bobina.",
      "  debe tener entrada T en la columna de la bobina"}},
    {{CoilTrigger,
      {{"Timer T", "O acionador do temporizador T", "Temporizador - T"},
       {" Trigger is used more than then once", " está sendo usado mais de uma vez",
        " Se utiliza de entrada de disparador más de una vez."}}},
     {CoilReset,
      {{"Timer T", "O reiniciar do temporizador T", "Temporizador - T"},
       {" Reset is used more than then once", " está sendo usado mais de uma vez",
        " Reset se utiliza más de una vez a continuación."}}}},
};

const HeadTail kTimerZeroPreset{{"Timer T", "Temporizador T", "Temporizador - T"},
                                {" must have non-zero Preset Time", " não deve ter zero no tempo presente",
                                 " debe tener tiempo predefinido distinto de cero"}};

// Has to stay above kCounterBlock, which copies it into both of its texts for a missing main
// input.
const HeadTail kCounterMainMissing{{"Counter C", "Contador C", "Contador C"},
                                   {" must have Count input in Coil column",
                                    " deve ter a entrada da conta na coluna da bobina",
                                    " debe tener contador de entrada en la columna de la bobina"}};

// The count input stands first and is therefore the required one; a counter with just a reset or
// direction coil is reported.
const InputCoilBlock kCounterBlock{
    67,
    kCounters,
    kCounterMainMissing,
    kCounterMainMissing,
    {{CoilCount,
      {{"Counter C", "Contador C", "Contador C"},
       {" Count Input is used more than then once", " Entrada da conta está sendo usada mais de uma vez",
        " Se utiliza el conde de entrada más de una vez"}}},
     {CoilReset,
      {{"Counter C", "Contador C", "Contador C"},
       {" Reset is used more than then once", " Reiniciar está sendo usado mais de uma vez",
        " Reset se utiliza más de una vez a continuación."}}},
     {CoilDirection,
      {{"Counter C", "Contador C", "Contador C"},
       {" Direction is used more than then once", "  Direção está sendo usada mais de uma vez",
        "  Direction is used more than then once"}}}},
};

const HeadTail kHourMeterMainMissing{{"Hour Meter H", "Hour Meter H", "Cronómetro H"},
                                     {" must have Enable input in Coil column",
                                      " must have Enable input in Coil column",
                                      " debe haber entrada de habilitación en la columna de la bobina"}};

// Enable comes first as the required input. Reset and reset all do not replace it, but either of
// them shows that the meter is in use.
const InputCoilBlock kHourMeterBlock{
    72,
    kHourMeters,
    kHourMeterMainMissing,
    kHourMeterMainMissing,
    {{CoilEnable,
      {{"Hour Meter H", "Hour Meter H", "Cronómetro H"},
       {" Enable Input is used more than then once", " Enable da conta está sendo usada mais de uma vez",
        " Entrada de habilitación se utiliza más de una vez"}}},
     {CoilReset,
      {{"Hour Meter H", "Hour Meter H", "Cronómetro H"},
       {" Reset is used more than then once", " Reiniciar está sendo usado mais de uma vez",
        " Se utiliza Restablecer más de una vez luego"}}},
     {CoilResetAll,
      {{"Hour Meter H", "Hour Meter H", "Cronómetro H"},
       {" Reset All is used more than then once", "  Reset All está sendo usada mais de uma vez",
        " Restablecer todo se utiliza más de una vez y luego"}}}},
};

const HeadTail kHourMeterZeroPreset{{"Preset Value of  Hour Meter H", "O valor presente do  Hour Meter H",
                                     "Valor predeterminado de metro de la hora H"},
                                    {" must be non-zero.", " não deve ser zero.", " must be non-zero."}};
// Polish has its own spelling of this one row.
const char* const kHourMeterZeroPresetPolishHead = "Preset Value of Hour Meter H";
const char* const kHourMeterZeroPresetPolishTail = " must be non-zero";

const Texts kCompareSameOperands{"Parameters of compare counter P", "Parâmetro do comparar contador P",
                                 "Parámetros de comparar contador de P"};
const Texts kCompareSameOperandsTail{" must not be same", " não devem ser iguais.", " no deben ser los mismos."};
const Texts kCompareCounterHead{"Parameters of compare counter P", "Parâmetros de comparam contador P",
                                "Parámetros de comparar contador de P"};
const Texts kCompareCounterMiddle{", Counter C", ", Contador C", ", Contador C"};
const Texts kCompareCounterTail{", must be defined in Coil column", " deve ser definido na coluna de bobina.",
                                ", se deben definir en la columna de la bobina"};

const HeadTail kTimeSwitchDays{{"CLOCK - ", "Pelo Menos um Bloco de CLOCK - ", "Por lo menos un bloque de RELOJ - "},
                               {" must have To and From days defined", " deve ter os dias definidos",
                                " debe tener definidos los días"}};

// Id in the string table read by ResText, unlike the other texts here. The block number is
// appended at its end.
constexpr int kStrAnalogSameInputs = 331;

bool AllZero(const uint8_t* first, int n) { return std::all_of(first, first + n, [](uint8_t b) { return b == 0; }); }

// Step 1 of the family: a block that is read or driven needs its main input coil.
void CheckMainInputs(RuleContext& c, const InputCoilBlock& b) {
  // Gives at most one row per block. If C5 is read by a contact but has no count coil, the row
  // goes to that contact; if C5 has only a reset coil, the row has no place; if C5 appears
  // nowhere, nothing is added.
  const LadderIndex& ladder = c.Ladder();
  const int16_t mainFunction = b.inputs.front().function;
  for (int n = 1; n <= b.count; ++n) {
    const bool anyCoil = ladder.CoilExists(b.letter, n);
    if (anyCoil && ladder.CountCoils(b.letter, n, mainFunction) > 0) continue;
    int contactLine = -1;
    int contactPosition = -1;
    // One contact is enough to place the row, hence the true returned here. CheckCoilUsage returns
    // false instead, because it wants a row for each contact.
    ladder.ForEachContact(b.letter, n, [&](int line, int k) {
      contactLine = line;
      contactPosition = k;
      return true;
    });
    if (contactLine >= 0) {
      c.Add(contactLine, ErrorPlaceContact, contactPosition, c.Text(b.mainMissingAtContact, ShortText(n)));
    } else {
      // The main input is already known to be absent, so the search starts at index 1. With no
      // coil at all the loop does not run and the unused block passes silently.
      bool otherCoil = false;
      for (size_t i = 1; anyCoil && i < b.inputs.size(); ++i)
        otherCoil = otherCoil || ladder.CountCoils(b.letter, n, b.inputs[i].function) > 0;
      if (otherCoil) c.AddNoPlace(c.Text(b.mainMissing, ShortText(n)));
    }
  }
}

// Step 3 of the family: no input of a block may be driven twice.
void CheckInputsUsedOnce(RuleContext& c, const InputCoilBlock& b) {
  const LadderIndex& ladder = c.Ladder();
  for (int n = 1; n <= b.count; ++n) {
    if (!ladder.CoilExists(b.letter, n)) continue;  // no input coil at all
    // Inputs are judged separately and by "more than one", not by how many: a timer with two
    // trigger coils and three reset coils gets two rows.
    for (const BlockInput& input : b.inputs)
      if (ladder.CountCoils(b.letter, n, input.function) > 1)
        c.AddNoPlace(c.Text(input.twice, ShortText(n)));
  }
}

// Whether a coil of counter `index` (zero-based) stands anywhere, whatever its function.
bool CounterCoilExists(const RuleContext& c, int index) { return c.Ladder().CoilExists(67, index + 1); }

}  // namespace

// Rows come in the order missing trigger, zero preset, input used twice. CheckHourMeters differs
// in putting its presets last.
void CheckTimers(RuleContext& c) {
  CheckMainInputs(c, kTimerBlock);
  // A trigger coil starts a timer; a zero preset would end it at once.
  for (int line = 0; line < kLadderLines; ++line) {
    // A coil without a number must be skipped before BlockIndex, since the result goes straight
    // into TimerTable.
    if (c.Cell(line, kColCoilMode) != CoilTrigger || IsMissingNumber(c.Cell(line, kColCoilNumber))) continue;
    const int index = BlockIndex(c.Cell(line, kColCoilNumber), kTimers);
    // The preset occupies bytes 3 to 6 of the row, and one non-zero byte is enough to pass. The
    // loop runs over ladder lines, so a timer with two trigger coils and a zero preset is reported
    // here twice. The index is zero-based, hence the + 1 in the text.
    if (AllZero(&c.p.TimerTable[index][3], 4))
      c.AddNoPlace(c.Text(kTimerZeroPreset, ShortText(index + 1)));
  }
  CheckInputsUsedOnce(c, kTimerBlock);
}

void CheckCounters(RuleContext& c) {
  CheckMainInputs(c, kCounterBlock);
  CheckInputsUsedOnce(c, kCounterBlock);
}

void CheckHourMeters(RuleContext& c) {
  CheckMainInputs(c, kHourMeterBlock);
  CheckInputsUsedOnce(c, kHourMeterBlock);
  for (int n = 1; n <= kHourMeters; ++n) {
    const auto& row = c.p.HourMeterTable[n - 1];
    // Goes by the used flag in the table, not by coils in the ladder. Bytes 1 to 5 hold the
    // preset; a meter that is not flagged may have them all zero.
    if ((row[0] & kFlagUsed) == 0 || !AllZero(&row[1], 5)) continue;
    if (c.lang == CheckLanguage::Polish)
      c.AddNoPlace(QString::fromUtf8(kHourMeterZeroPresetPolishHead) + QString::number(n) +
                   QString::fromUtf8(kHourMeterZeroPresetPolishTail));
    else
      c.AddNoPlace(c.Text(kHourMeterZeroPreset, ShortText(n)));
  }
}

void CheckCompareCounters(RuleContext& c) {
  for (int line = 0; line < kLadderLines; ++line)
    for (int k = 0; k < 3; ++k) {
      // The number test keeps a contact without a number away from the CompareTable lookup below.
      if (!ContactIs(c.Cell(line, ContactElementColumn(k)), 80) || IsMissingNumber(c.Cell(line, ContactNumberColumn(k))))
        continue;
      const int index = BlockIndex(c.Cell(line, ContactNumberColumn(k)), kCompares);
      const auto& row = c.p.CompareTable[index];
      // In absolute mode only the first counter matters; the second half of byte 6 is then left
      // out of both tests that use it.
      const bool absolute = (row[0] & 0x08) != 0;
      // Byte 6 packs two zero-based counter indices, the first in the low half. A value of 0x52
      // gives first = 2 and second = 5, which the texts show as C3 and C6.
      const int first = row[6] & 0x0F;
      const int second = row[6] >> 4;
      const ShortText n(index + 1);
      // Names the block and the counter, adding 1 to the zero-based index. The row keeps line and
      // contact position but is marked as having no place.
      auto missingCounter = [&](int counter) {
        c.Add(line, ErrorPlaceNone, k,
              Compose({kCompareCounterHead.Pick(c.lang), n, kCompareCounterMiddle.Pick(c.lang), ShortText(counter + 1),
                       kCompareCounterTail.Pick(c.lang)}));
      };
      if (!absolute && first == second)
        c.Add(line, ErrorPlaceContact, k,
              Compose({kCompareSameOperands.Pick(c.lang), n, kCompareSameOperandsTail.Pick(c.lang)}));
      // Each operand is tested on its own, whatever the comparison above found. If both name the
      // same counter and it has no coil, a non-absolute block gets three rows: one for equal
      // operands and two for the missing counter. A second contact on the same block repeats them.
      if (!CounterCoilExists(c, first)) missingCounter(first);
      if (!absolute && !CounterCoilExists(c, second)) missingCounter(second);
    }
}

void CheckAnalogBlocks(RuleContext& c) {
  for (int n = 1; n <= kAnalogs; ++n) {
    const auto& row = c.p.AnalogTable[n - 1];
    if ((row[0] & kFlagUsed) == 0) continue;
    // The low half of byte 3 holds twice the first input, while the high half holds the second as
    // it is, so the second is doubled before comparing. For 0x36 the halves are 6 and 3, and 3 * 2
    // = 6 means the same input. An odd low half never matches.
    const int firstTimesTwo = row[3] & 0x0F;
    const int second = row[3] >> 4;
    if (second * 2 == firstTimesTwo)
      c.AddNoPlace(ResText(kStrAnalogSameInputs, c.languageOffset) + QString::number(n));
  }
}

void CheckTimeSwitchDays(RuleContext& c) {
  for (int n = 1; n <= kTimeSwitches; ++n) {
    const auto& row = c.p.TimeSwitchTable[n - 1];
    // One empty day byte is enough for the row, and a block with both empty still gets just one.
    // Blocks without the used flag are passed over.
    if ((row[0] & kFlagUsed) != 0 && (row[1] == 0 || row[2] == 0))
      c.AddNoPlace(c.Text(kTimeSwitchDays, ShortText(n)));
  }
}

}  // namespace mirvane::checkrules
