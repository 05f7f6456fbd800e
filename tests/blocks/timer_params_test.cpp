/*
 * Checks the logic behind the timer dialog without opening a window. Text for a preset box is
 * filtered key by key, clamped on change, normalised and turned into the digits and time base byte
 * of a timer row, and the tests take these steps one at a time. Further tests cover the texts
 * shown during a run, the mode names and the search for a block in the program. The last one steps
 * the run engine through each mode and compares its output with the drawn diagram. Each test
 * builds its own data, so their order does not matter.
 */
#include "blocks/BlockParams.h"
#include "blocks/TimerParams.h"
#include "blocks/TimingDiagrams.h"
#include "runmode/RunState.h"
#include "runmode/TimerModes.h"
#include "support/ProgramBuilder.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

// The decimal separator is passed in as an argument, so the results do not depend on the locale of
// the machine.
const QChar kDot = u'.';

// The rule returns the character to insert, or 0 to refuse the key. Backspace, code 8, passes. A
// comma becomes a point where the comma is the locale's separator and is refused where it is not;
// a text that already has a separator takes no second one.
TEST(TimerPresetBoxes, KeyRuleTakesOnePointAndTurnsTheLocaleSeparatorIntoADot) {
  struct Case {
    char16_t key;
    const char* text;
    QChar sep;
    int16_t expected;
  } cases[] = {
      {u'7', "12", kDot, '7'},         {8, "12", kDot, 8},          {u'.', "12", kDot, '.'},
      {u'.', "1.2", kDot, 0},          {u',', "12", u',', '.'},     {u',', "1.2", u',', 0},
      {u'.', "1,2", u',', 0},          {u',', "12", kDot, 0},       {u'-', "", kDot, 0},
      {u'e', "1", kDot, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimerPresetKeyAscii(static_cast<int16_t>(c.key), QString::fromLatin1(c.text), c.sep), c.expected)
        << "key " << char(c.key) << " into '" << c.text << "'";
  }
}

TEST(TimerPresetBoxes, PasteGoesThroughTheKeyRule) {
  const BoxKeyFilter f = [](int16_t k, const QString& t) { return TimerPresetKeyAscii(k, t, u','); };
  // Each key is judged against the text as it grows: the comma of "1a2,5.7" goes in as a point, so
  // the later point is refused and 12.57 remains. In the next case the box already holds "1.2", so
  // "3.5" loses its point; the result is the part to insert, not the whole new text.
  EXPECT_EQ(FilterPastedText(QStringLiteral("1a2,5.7\r\n"), QString(), 0, f), QStringLiteral("12.57"));
  EXPECT_EQ(FilterPastedText(QStringLiteral("3.5"), QStringLiteral("1.2"), 3, f), QStringLiteral("35"));
  const BoxKeyFilter comment = [](int16_t k, const QString&) { return CommentKeyAscii(k); };
  EXPECT_EQ(FilterPastedText(QStringLiteral("a,b&c"), QString(), 0, comment), QStringLiteral("abc"));
}

// The flag tells the first box of a preset from the second. The first is limited to 999.9 and
// reports it with a message, the second is cut to 59 silently. A lone point is removed, since it
// is no number yet.
TEST(TimerPresetBoxes, ChangeClampsAboveTheLimits) {
  struct Case {
    const char* text;
    bool first;
    const char* expected;
    bool message;
  } cases[] = {
      {"123", true, "123", false},   {"1234", true, "999.9", true}, {"999.9", true, "999.9", false},
      {"1000", true, "999.9", true}, {".", true, "", false},        {"", true, "", false},
      {"75", false, "59", false},    {"59", false, "59", false},    {"75", true, "75", false},
      {".", false, "", false},
  };
  for (const Case& c : cases) {
    const PresetBoxChange r = TimerPresetBoxChanged(QString::fromLatin1(c.text), c.first, kDot);
    EXPECT_EQ(r.text, QString::fromLatin1(c.expected)) << c.text;
    EXPECT_EQ(r.maximumMessage, c.message) << c.text;
  }
}

// A Sec preset always ends up between 000.1 and 999.9. The tenth is rounded, not cut: 12.36 gives
// 012.4. Empty, zero or unreadable text becomes the minimum.
TEST(TimerPresetBoxes, NormalisationKeepsEveryPresetInRange) {
  struct SecCase {
    const char* in;
    const char* out;
  } sec[] = {{"", "000.1"},   {"0", "000.1"},    {"5", "005.0"},     {"12.34", "012.3"}, {"12.36", "012.4"},
             {"999.9", "999.9"}, {"1500", "999.9"}, {"0.05", "000.1"}, {"abc", "000.1"},   {"7.", "007.0"}};
  for (const SecCase& c : sec) EXPECT_EQ(NormalizeSecPreset(QString::fromLatin1(c.in), kDot), c.out) << c.in;
  EXPECT_EQ(NormalizeSecPreset(QStringLiteral("12,34"), u','), QStringLiteral("012.3"));

  // With two boxes the minimum applies to the pair: 00:00 is raised to 00:01, but 1 and 0 stay
  // 01:00. Each box has its own upper limit, so 150 and 75 become 99 and 59.
  struct TwoCase {
    const char* a;
    const char* b;
    const char* outA;
    const char* outB;
  } two[] = {{"00", "00", "00", "01"}, {"", "", "00", "01"},  {"5", "7", "05", "07"},
             {"150", "75", "99", "59"}, {"0", "30", "00", "30"}, {"1", "0", "01", "00"}};
  for (const TwoCase& c : two) {
    const auto r = NormalizeTwoFieldPreset(QString::fromLatin1(c.a), QString::fromLatin1(c.b), kDot);
    EXPECT_EQ(r.first, c.outA) << c.a << ":" << c.b;
    EXPECT_EQ(r.second, c.outB) << c.a << ":" << c.b;
  }
}

// A typed zero blocks Update, while an empty box does not. With two boxes it is enough that one of
// them is above zero.
TEST(TimerPresetBoxes, UpdateIsRefusedBelowTheMinimum) {
  EXPECT_FALSE(TimerPresetUsable(TimeBaseSec, QStringLiteral("0"), QString(), kDot));
  EXPECT_TRUE(TimerPresetUsable(TimeBaseSec, QStringLiteral("0.5"), QString(), kDot));
  EXPECT_TRUE(TimerPresetUsable(TimeBaseSec, QString(), QString(), kDot)) << "the store raises an empty box";
  EXPECT_FALSE(TimerPresetUsable(TimeBaseMinSec, QStringLiteral("00"), QStringLiteral("00"), kDot));
  EXPECT_TRUE(TimerPresetUsable(TimeBaseHourMin, QStringLiteral("00"), QStringLiteral("01"), kDot));
}

// Preset 1 fills the low four bits and preset 2 the high four: 1 and 2 give 0x21. Without a second
// preset the high bits stay 0, whatever base is passed for it.
TEST(TimerRow, DigitsAndTimeBaseByte) {
  EXPECT_EQ(TimerTimeBaseByte(TimeBaseMinSec, TimeBaseHourMin, true), 0x21);
  EXPECT_EQ(TimerTimeBaseByte(TimeBaseMinSec, TimeBaseHourMin, false), 0x01);
  using D = std::array<uint8_t, 4>;
  EXPECT_EQ(TimerPresetDigits(TimeBaseSec, QStringLiteral("012.3"), QString()), (D{0, 1, 2, 3}));
  EXPECT_EQ(TimerPresetDigits(TimeBaseMinSec, QStringLiteral("01"), QStringLiteral("59")), (D{0, 1, 5, 9}));
  // Digits are taken by their place in 000.0, skipping the fourth character. "1.5" has a digit, a
  // point, a digit and then nothing, which gives 1, 0, 5, 0.
  EXPECT_EQ(TimerPresetDigits(TimeBaseSec, QStringLiteral("1.5"), QString()), (D{1, 0, 5, 0}))
      << "a text that is not normalised never stores a point or a character code";
  const uint8_t stored[4] = {0, 1, 2, 3};
  EXPECT_EQ(TimerPresetTexts(TimeBaseSec, stored).first, QStringLiteral("012.3"));
  EXPECT_EQ(TimerPresetTexts(TimeBaseHourMin, stored), std::make_pair(QStringLiteral("01"), QStringLiteral("23")));
  // Stored digits above 9 are shown as 9, so a damaged row still gives a text of the normal
  // length.
  const uint8_t damaged[4] = {12, 0, 0, 200};
  EXPECT_EQ(TimerPresetTexts(TimeBaseSec, damaged).first, QStringLiteral("900.9"));
}

// In the two-box bases the value is rounded to whole seconds before it is split, so 59.6 carries
// over to 01:00 and 3599.7 seconds to one hour. In HH:MM the remaining seconds are dropped: 3725
// is 1 h 2 min 5 s and reads 01:02. A negative value shows as zero.
TEST(TimerRunDisplay, ValueTextsInEachBase) {
  struct Case {
    double v;
    int base;
    const char* a;
    const char* b;
  } cases[] = {{75.3, TimeBaseMinSec, "01", "15"}, {3725, TimeBaseHourMin, "01", "02"},
               {12.34, TimeBaseSec, "012.3", ""},  {0, TimeBaseSec, "000.0", ""},
               {0, TimeBaseMinSec, "00", "00"},    {59.6, TimeBaseMinSec, "01", "00"},
               {3599.7, TimeBaseHourMin, "01", "00"}, {-1, TimeBaseSec, "000.0", ""}};
  for (const Case& c : cases) {
    const auto r = TimerValueText(c.v, c.base);
    EXPECT_EQ(r.first, QString::fromLatin1(c.a)) << c.v;
    EXPECT_EQ(r.second, QString::fromLatin1(c.b)) << c.v;
  }
}

TEST(TimerRunDisplay, StatusLabelsFromTheCoilTablesAndTheImage) {
  CoilTables coils;
  RunState run;
  // Fresh coil tables hold no coil for the timer, which gives the unconnected texts. Once TT and
  // RT name an entry of Or3State, that entry decides: 7 is set, so the trigger is active, and 9 is
  // not, so the reset is inactive. The output needs no coil and follows the image.
  EXPECT_EQ(TimerTriggerStatusId(coils, run, 2), 4181);
  EXPECT_EQ(TimerResetStatusId(coils, run, 2), 4175);
  coils.TT[2] = 7;
  coils.RT[2] = 9;
  run.Or3State[7] = 1;
  EXPECT_EQ(TimerTriggerStatusId(coils, run, 2), 4179);
  EXPECT_EQ(TimerResetStatusId(coils, run, 2), 4174);
  EXPECT_EQ(TimerOutputStatusId(run, 2), 4169);
  run.Image[kSigT + 2] = 1;
  EXPECT_EQ(TimerOutputStatusId(run, 2), 4168);
}

TEST(TimerModes, NamesByLanguageAndDescriptions) {
  EXPECT_EQ(TimerModeName(0, 0), QStringLiteral("On-Delay"));
  EXPECT_EQ(TimerModeName(2, 900), QString::fromUtf8("Temporizador: pulso único"));
  EXPECT_EQ(TimerModeName(1, 1800), QStringLiteral("Licznik czasu: Wyl zwloki"));
  EXPECT_EQ(TimerModeName(0, 2700), QStringLiteral("On-Delay"));
  EXPECT_EQ(TimerModeName(0, 500), QString()) << "an unknown language leaves names A..C empty";
  EXPECT_EQ(TimerModeName(5, 900), QStringLiteral("Equal/Unequal ON/OFF 2"));
  EXPECT_EQ(TimerModeName(13, 0), QStringLiteral("Impulse ON/OFF"));
  EXPECT_TRUE(TimerModeDescription(0).startsWith(QStringLiteral("On-Delay Timer\r\n\r\n - When TRIGGER")));
  EXPECT_TRUE(TimerModeDescription(12).endsWith(QStringLiteral("positive edge of TRIGGER input.\r\n")));
  // The two parts checked here, one from inside the text and one from its end with the trailing
  // space, show that the long description is whole.
  const QString last = TimerModeDescription(13);
  EXPECT_TRUE(last.contains(QStringLiteral("ON state.\r\nIf RESET signal is removed and TRIGGER input is high")));
  EXPECT_TRUE(last.endsWith(QStringLiteral("will START when TRIGGER input is high. ")));
  for (int m = 0; m < kTimerModes; ++m) EXPECT_FALSE(TimerModeImageKey(m).isEmpty());
}

TEST(BlockFrame, UsedInProgramByContactOfEitherKindOrByCoil) {
  ProgramData p;
  EXPECT_FALSE(IsBlockUsedInProgram(p, ElementKind::T, 3));
  // A normally closed contact counts as use as well. The neighbouring number and a counter with
  // the same number must not match, so both kind and number are compared.
  p.Cell(4, ContactElementColumn(2)) = 110;  // normally closed T4
  p.Cell(4, ContactNumberColumn(2)) = EncodeNumber(3);
  EXPECT_TRUE(IsBlockUsedInProgram(p, ElementKind::T, 3));
  EXPECT_FALSE(IsBlockUsedInProgram(p, ElementKind::T, 2));
  EXPECT_FALSE(IsBlockUsedInProgram(p, ElementKind::C, 3));
  // The second program has a coil and no contact, which is enough for use. CountBlockCoils also
  // looks at the coil's mode, so a reset coil does not count as a trigger coil.
  ProgramData q;
  q.Cell(9, kColCoilMode) = CoilReset;
  q.Cell(9, kColCoilElement) = 84;
  q.Cell(9, kColCoilNumber) = EncodeNumber(5);
  EXPECT_TRUE(IsBlockUsedInProgram(q, ElementKind::T, 5));
  EXPECT_EQ(CountBlockCoils(q, ElementKind::T, 5, CoilReset), 1);
  EXPECT_EQ(CountBlockCoils(q, ElementKind::T, 5, CoilTrigger), 0);
  EXPECT_EQ(SaveQuestionText(QStringLiteral("Save Timer "), 2), QStringLiteral("Save Timer 3 ?"));
  EXPECT_EQ(CommentKeyAscii(','), 0);
  EXPECT_EQ(CommentKeyAscii('&'), 0);
  EXPECT_EQ(CommentKeyAscii('x'), 'x');
}

// Each diagram's output is what the run engine makes of its trigger and reset.
TEST(TimingDiagrams, OutputsAreWhatTheTimerModesDo) {
  // A pulse includes its start and excludes its end, so at the moment it ends the signal is
  // already low.
  auto high = [](const std::vector<DiagramPulse>& pulses, double t) {
    for (const DiagramPulse& p : pulses)
      if (t >= p.from && t < p.to) return true;
    return false;
  };
  for (int mode = 0; mode < kTimerModes; ++mode) {
    const TimingDiagram d = TimerTimingDiagram(mode);
    // With a length of 0 the loop below would take no sample, and two empty strings would compare
    // equal.
    ASSERT_GT(d.length, 0) << mode;
    ASSERT_FALSE(d.spans.empty()) << mode;
    // Every mode starts from a fresh timer state, while output and was live across the steps,
    // because the engine works from the previous step's values.
    TimerRunState t;
    t.TimerPreset1Sec[0] = kDiagramSetTime;
    t.TimerPreset2Sec[0] = kDiagramOffTime;
    bool output = false, was = false;
    QString engine, drawn;
    for (int step = 0; step <= static_cast<int>(d.length * 100); ++step) {
      const double now = step / 100.0;
      TimerInputs in;
      in.trigger = high(d.rows[DiagramTrigger], now);
      // The trigger of the step before lets the engine see an edge, so was may be updated only
      // after the mode has been evaluated.
      in.triggerWas = was;
      in.reset = high(d.rows[DiagramReset], now);
      EvaluateTimerMode(mode, t, 0, in, now, output);
      was = in.trigger;
      // Time advances by 0.01, but samples are taken at 0.25, 0.75, 1.25 and so on. That keeps
      // them clear of changes at whole and half units, where a delay of one step would look like a
      // difference.
      if (step % 50 == 25) {
        engine += output ? u'#' : u'_';
        drawn += high(d.rows[DiagramOutput], now) ? u'#' : u'_';
      }
    }
    EXPECT_EQ(drawn.toStdString(), engine.toStdString()) << "mode " << mode;
    for (const DiagramSpan& s : d.spans) EXPECT_LT(s.to, d.length) << mode;
  }
}

}  // namespace
}  // namespace mirvane
