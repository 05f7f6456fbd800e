// The program check against its old form (reference/), which scanned the whole
// ladder for every element it asked about: over many generated programs, in
// every language, both must give the same rows in the same order.
#include "check_support.h"

#include "model/ProgramOps.h"
#include "model/SoftTextLayout.h"
#include "reference/CheckReference.h"

#include <random>

namespace mirvane::testing {
namespace {

// The rows with every field, the column too.
std::vector<Row> AllFields(const std::vector<ErrorRow>& rows) {
  std::vector<Row> out;
  for (const ErrorRow& r : rows)
    out.push_back({r.ErrorRowLine, r.ErrorRowPlace, r.ErrorRowColumn, r.ErrorRowText.toStdString()});
  return out;
}

class ProgramGenerator {
 public:
  explicit ProgramGenerator(unsigned seed) : rng_(seed) {}

  ProgramData Next() {
    ProgramData p;
    // A few element numbers make repeats (coils driven twice, set without
    // reset) common; the full range reaches the highest elements.
    numbers_ = Pick({2, 4, 16, 64});
    const int lines = Pick({3, 20, 80, kLadderLines});
    const int density = Pick({30, 70, 100});
    // Now and then any code at all in the element cells: more letters than
    // the check gathers, which it must then answer by scanning.
    const bool anyCode = Uniform(0, 9) == 0;
    for (int line = 0; line < lines; ++line) {
      const int at = lines == kLadderLines ? line : Uniform(0, kLadderLines - 1);
      if (Uniform(0, 99) >= density) continue;
      for (int k = 0; k < 3; ++k) {
        if (Uniform(0, 3) == 0) continue;
        int16_t element = Pick<int16_t>({73, 74, 75, 76, 90, 84, 67, 146, 81, 85, 86, 87, 88, 72, 65, 80, 77});
        if (Uniform(0, 2) == 0) element = static_cast<int16_t>(element == 146 ? 156 : element + kNcOffset);
        if (anyCode || Uniform(0, 40) == 0) element = static_cast<int16_t>(Uniform(-5, 400));
        p.Cell(at, ContactElementColumn(k)) = element;
        p.Cell(at, ContactNumberColumn(k)) = NumberCellValue();
        p.Cell(at, LinkColumn(k)) = static_cast<int16_t>(Uniform(0, 6) == 0 ? 128 + Uniform(0, 15) : 133);
      }
      if (Uniform(0, 4) == 0) continue;
      p.Cell(at, kColCoilMode) = Uniform(0, 30) == 0
                                     ? static_cast<int16_t>(Uniform(0, 200))
                                     : Pick<int16_t>({CoilContactor, CoilImpulse, CoilImpulseRetentive, CoilSet,
                                                      CoilSetRetentive, CoilReset, CoilResetRetentive, CoilTrigger,
                                                      CoilCount, CoilDirection, CoilEnable, CoilResetAll});
      p.Cell(at, kColCoilElement) = anyCode || Uniform(0, 40) == 0 ? static_cast<int16_t>(Uniform(-5, 400))
                                                        : Pick<int16_t>({81, 85, 86, 87, 77, 84, 67, 72, 88, 107});
      p.Cell(at, kColCoilNumber) = NumberCellValue();
    }

    p.DeviceModelIndex = Uniform(0, kModelCount - 1);
    for (int& m : p.ExtModuleSelected) m = Uniform(0, 1);
    for (auto& row : p.TimerTable)
      for (int c = 3; c < 7; ++c) row[static_cast<size_t>(c)] = static_cast<uint8_t>(Uniform(0, 3) == 0 ? 1 : 0);
    for (auto& row : p.HourMeterTable)
      for (auto& b : row) b = static_cast<uint8_t>(Uniform(0, 2) == 0 ? Uniform(0, 255) : 0);
    for (auto& row : p.CompareTable) {
      row[0] = static_cast<uint8_t>(Uniform(0, 255));
      row[6] = static_cast<uint8_t>(Uniform(0, 255));
    }
    for (auto& row : p.AnalogTable)
      for (auto& b : row) b = static_cast<uint8_t>(Uniform(0, 255));
    for (auto& row : p.TimeSwitchTable)
      for (auto& b : row) b = static_cast<uint8_t>(Uniform(0, 3) == 0 ? 0 : Uniform(0, 255));
    for (auto& text : p.SoftTextTable) {
      text.fill(kSoftTextBlank);
      for (int items = Uniform(0, 3); items > 0; --items) {
        const int at = Uniform(0, kSoftTextBytes - 1);
        text[static_cast<size_t>(at)] = kSoftTextMarker;
        const uint8_t item[] = {Pick<uint8_t>({ItemTimer, ItemCounter, ItemAnalog, ItemDateTime, ItemHourMeter, 3}),
                                static_cast<uint8_t>(Uniform(0, 20)), static_cast<uint8_t>(Uniform(0, 4))};
        for (int i = 0; i < 3 && at + 1 + i < kSoftTextBytes; ++i) text[static_cast<size_t>(at + 1 + i)] = item[i];
      }
    }
    // Most programs carry the used flags the check derives; some keep whatever was stored.
    if (Uniform(0, 3) != 0) UpdateBlockUsedFlags(p);
    return p;
  }

 private:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  template <class T>
  T Pick(std::initializer_list<T> values) {
    return values.begin()[Uniform(0, static_cast<int>(values.size()) - 1)];
  }
  int Pick(std::initializer_list<int> values) { return Pick<int>(values); }

  // Mostly a number in the current encoding; now and then an old-encoding,
  // missing or meaningless one.
  int16_t NumberCellValue() {
    switch (Uniform(0, 30)) {
      case 0: return static_cast<int16_t>(kOldNumberBase + Uniform(0, numbers_ - 1));
      case 1: return 0;
      case 2: return static_cast<int16_t>(Uniform(-300, 600));
      default: return EncodeNumber(Uniform(0, numbers_ - 1));
    }
  }

  std::mt19937 rng_;
  int numbers_ = 4;
};

TEST(ProgramCheckReference, GeneratedProgramsGiveTheOldRowsInEveryLanguage) {
  ProgramGenerator generator(20261217);
  int withRows = 0;
  for (int i = 0; i < 600; ++i) {
    const ProgramData p = generator.Next();
    for (int language : {kEnglish, kPortuguese, kPolish, kSpanish}) {
      SCOPED_TRACE("program " + std::to_string(i) + " / language " + std::to_string(language));
      const std::vector<Row> expected = AllFields(checkreference::OldCheckProgramRules(p, language));
      ASSERT_EQ(AllFields(CheckProgramRules(p, language)), expected);
      withRows += expected.empty() ? 0 : 1;
    }
  }
  // The generator must reach the rules, not only clean programs.
  EXPECT_GT(withRows, 1000);
}

// Ladders made to hit each coil and block rule, where the comparison above
// could miss one by chance: every row the old check gives, the new one gives.
TEST(ProgramCheckReference, RuleLaddersGiveTheOldRows) {
  std::vector<ProgramBuilder> ladders(5);
  // A contact of an undriven relay, a relay driven twice and in two ways, set without reset.
  ladders[0].line(0).contact(M(5)).coil(M(1));
  ladders[0].line(1).contactNC(M(5)).contact(Q(2)).coil(M(1));
  ladders[0].line(2).contact(M(64)).coil(M(2), CoilSet);
  ladders[0].line(3).contact(I(1)).coil(M(3), CoilImpulse);
  ladders[0].line(4).contact(I(1)).coil(M(3), CoilSetRetentive);
  ladders[0].line(5).contact(I(1)).coil(M(64), CoilResetRetentive);
  // Timers, counters and hour meters read without their main input, inputs driven twice.
  ladders[1].line(0).contact(T(1)).coilOnly(T(2), CoilReset);
  ladders[1].line(1).contact(C(3)).coilOnly(C(3), CoilDirection);
  ladders[1].line(2).contact(I(1)).coilOnly(C(3), CoilDirection);
  ladders[1].line(3).contact(H(1)).coilOnly(H(2), CoilReset);
  ladders[1].line(4).contact(I(2)).coilOnly(T(2), CoilTrigger);
  ladders[1].line(5).contact(I(3)).coilOnly(T(2), CoilTrigger);
  // Soft text messages triggered twice and showing blocks the ladder lacks.
  ladders[2].line(0).contact(I(1)).coil(X(1));
  ladders[2].line(1).contact(I(2)).coil(X(1));
  ladders[2].line(2).contact(I(3)).coil(X(2));
  ladders[2].line(3).contact(T(4)).coilOnly(C(5), CoilCount);
  // Compare counters over counters with and without coils.
  ladders[3].line(0).contact(P(1)).contact(P(2)).coil(Q(1));
  ladders[3].line(1).contact(I(1)).coilOnly(C(2), CoilCount);
  // Outputs of every module.
  ladders[4].line(0).contact(Q(1)).contact(U(2)).contact(V(3)).coil(W(4));
  ladders[4].line(1).contactNC(W(4)).coil(Q(1), CoilReset);

  for (size_t i = 0; i < ladders.size(); ++i) {
    ProgramData p = ladders[i].build();
    p.SoftTextTable[1].fill(kSoftTextBlank);
    const uint8_t items[][4] = {{kSoftTextMarker, ItemTimer, 4, 1},
                                {kSoftTextMarker, ItemCounter, 5, 0},
                                {kSoftTextMarker, ItemHourMeter, 2, 2}};
    for (size_t k = 0; k < std::size(items); ++k)
      std::copy(std::begin(items[k]), std::end(items[k]), p.SoftTextTable[1].begin() + static_cast<long>(k * 12));
    p.CompareTable[0][6] = 0x11;
    p.CompareTable[1][6] = 0x21;
    UpdateBlockUsedFlags(p);
    for (int language : {kEnglish, kPortuguese, kPolish, kSpanish}) {
      SCOPED_TRACE("ladder " + std::to_string(i) + " / language " + std::to_string(language));
      const std::vector<Row> expected = AllFields(checkreference::OldCheckProgramRules(p, language));
      EXPECT_FALSE(expected.empty());
      EXPECT_EQ(AllFields(CheckProgramRules(p, language)), expected);
    }
  }
}

}  // namespace
}  // namespace mirvane::testing
