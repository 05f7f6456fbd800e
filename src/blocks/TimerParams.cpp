/*
 * Turns timer modes, preset texts and stored digit bytes into one another for the timer dialog. A
 * key passes TimerPresetKeyAscii, the changed box goes through TimerPresetBoxChanged, and the
 * Normalize functions give the fixed-width text whose characters TimerPresetDigits picks by
 * position, so normalising has to come first. TimerPresetTexts is the way back from the stored
 * bytes. Everything that needs a number from a text goes through ReadPresetNumber, so all of them
 * accept the same spelling. No state is kept here; the status functions at the end only look up
 * the coil tables and run state passed to them.
 */
#include "blocks/TimerParams.h"

#include "model/Language.h"
#include "runmode/RunState.h"

#include <algorithm>
#include <cmath>

namespace mirvane {

namespace {

// Also the threshold in TimerPresetUsable, where it is applied to the minute, second and hour
// fields as well as to SEC.
constexpr double kSecMin = 0.1;
// The largest value that fits the four stored digits of "ddd.d".
constexpr double kSecMax = 999.9;

// Names of modes A..C per language block; D..G are the same everywhere and
// H..N come from the string table.
const char16_t* const kNamesEnglish[3] = {u"On-Delay", u"Off-Delay", u"Single Pulse"};
// The texts are char16_t so that a letter outside ASCII, as in "único", does not depend on the
// compiler's narrow character set.
const char16_t* const kNamesPortuguese[3] = {u"Temporizador: ON Atraso", u"Temporizador: OFF Atraso",
                                             u"Temporizador: pulso único"};
// Indexed by mode 0..2 like the other two language tables, so the three must keep the same order.
const char16_t* const kNamesPolish[3] = {u"Licznik czasu: na zwloki", u"Licznik czasu: Wyl zwloki",
                                         u"Licznik czasu: Pojedynczy impuls"};
// Indexed by mode - 3.
const char16_t* const kNamesFixed[4] = {u"Equal/Unequal ON/OFF 1", u"Equal/Unequal OFF/ON 1",
                                        u"Equal/Unequal ON/OFF 2", u"Equal/Unequal OFF/ON 2"};
// Mode 7 takes id 336 and mode 13 takes id 342, so the seven strings must stay consecutive in the
// table.
constexpr int kFirstNameId = 336;  // modes 7..13

// Indexed by mode. The keys mix spaced and unspaced spellings, and the blanks are part of the key,
// so a tidied spelling would be a different key.
const char* const kImageKeys[kTimerModes] = {
    "OnDelayTimer",        "OffDelayTimer",       "SinglePulseTimer", "AsyncTimer",    "Async Off OnTimer",
    "Cyclic On-Off Timer", "Cyclic Off-On Timer", "Delayed Impulse",  "Leading Edge1", "Leading Edge2",
    "Trailing Edge1",      "Trailing Edge2",      "Signal Off On",    "Impulse On Off"};

// The mode descriptions, English only, blanks and wording as the device maker wrote them.
const char* const kDescriptions[kTimerModes] = {
    "On-Delay Timer\r\n"
    "\r\n"
    " - When TRIGGER is applied and RESET input is OFF then Timer  STARTS. After completion of Set Time, output will get switched ON and  remain ON until TRIGGER gets removed or RESET is applied.\r\n"
    "\r\n"
    " - If Timer is running and TRIGGER is removed, then Timer will STOP. For the next TRIGGER, Timer will be initialized and it will continue its operation.\r\n"
    "\r\n"
    " - If Timer is running and RESET signal is applied, then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed and TRIGGER is applied, Timer will get initialize and it will START its operation.\r\n",
    "Off-Delay Timer\r\n"
    "\r\n"
    " - When TRIGGER is applied and RESET input is OFF, then output will get switched ON and Timer is in STOP condition. When TRIGGER input is removed (Trailing edge) then, Timer  STARTS and  output will remain ON  until completion of Set Time, After completion of Set Time, output will gets switched OFF and Timer STOPS.\r\n"
    "\r\n"
    " - If Timer is running and TRIGGER is applied then, Timer will STOP and get initialized. For the next trailing Edge it will continue its operation.\r\n"
    "\r\n"
    " - If TRIGGER is applied then output will switched ON and then, if RESET input is applied output will switched OFF. When RESET get removed output will get switched ON. When TRIGGER get removed Timer get START and START its  Operation.\r\n",
    "Single Pulse Timer\r\n"
    "\r\n"
    " - When TRIGGER is applied and RESET is OFF, Timer  STARTS and output will become ON for Set Time. After completion of Set Time, output will get switched OFF and Timer STOPS.\r\n"
    "\r\n"
    " - Once Timer  STARTS, it will not STOP until Set Time gets completed. If In between TRIGGER is removed or TRIGGER is applied, it will not make any difference in operation of running Timer.\r\n"
    "\r\n"
    " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed and TRIGGER is applied, Timer will get initialize and it will START its operation.\r\n",
    "Equal/Unequal ON/OFF 1 Timer\r\n"
    "\r\n"
    " - When TRIGGER is applied and RESET is OFF, Timer  STARTS and output will become ON for Set ON Time. After completion of Set ON Time output will get switched OFF for the Set OFF Time. This ON-OFF procedure will get repeated until RESET is applied.\r\n"
    "\r\n"
    " - Once Timer  STARTS, it will not STOP until RESET is applied. If In between TRIGGER is removed or TRIGGER is applied this will not make any difference in operation of running Timer.\r\n"
    "\r\n"
    " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed and TRIGGER is applied, Timer will get initialize and it will START its operation.\r\n",
    "Equal/Unequal OFF/ON 1 Timer\r\n"
    "\r\n"
    " - When TRIGGER is applied and RESET is OFF, Timer  STARTS and output will remain OFF for Set OFF Time. After completion of Set OFF Time output will get switched ON for the Set ON Time. This OFF-ON procedure will get repeated until RESET is applied.\r\n"
    "\r\n"
    " - Once Timer  STARTS, it will not STOP until RESET is applied. If In between TRIGGER is removed or TRIGGER is applied this will not make any difference in operation of running Timer.\r\n"
    "\r\n"
    " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed and TRIGGER is applied, Timer will get initialize and it will START its operation.\r\n",
    "Equal/Unequal ON/OFF 2 Timer\r\n"
    "\r\n"
    " - When TRIGGER is applied and RESET is OFF, Timer  STARTS and output will become ON for Set ON Time. After completion of Set ON Time, output will get switched OFF for the Set OFF Time.This ON-OFF procedure will get repeated until TRIGGER is removed or RESET is applied.\r\n"
    "\r\n"
    " - If Timer is running and TRIGGER is removed then Timer will STOP and output will be switched OFF, if it is in ON state. For the next TRIGGER, Timer will be initialized and it will continue its operation till TRIGGER is present.\r\n"
    "\r\n"
    " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed, Timer will not START although TRIGGER input is high. It will START only on next positive edge of TRIGGER input.\r\n",
    "Equal/Unequal OFF/ON 2 Timer\r\n"
    "\r\n"
    " - When TRIGGER is applied and RESET is OFF, Timer  STARTS and output will remain OFF for Set OFF Time. After completion of Set OFF Time, output will get switched ON for the Set ON Time.This OFF-ON procedure will get repeated until TRIGGER is removed or RESET is applied.\r\n"
    "\r\n"
    " - If Timer is running and TRIGGER is removed then Timer will STOP and output will be switched OFF, if it is in ON state. For the next TRIGGER, Timer will be initialized and it will continue its operation till TRIGGER is present.\r\n"
    "\r\n"
    " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed, Timer will not START although TRIGGER input is high. It will START only on next positive edge of TRIGGER input.\r\n",
    "Delayed Impulse Timer\r\n"
    "\r\n"
    " - When TRIGGER is applied and RESET is OFF, Timer STARTS and output will remain OFF for Set OFF Time. After completion of Set OFF Time, output will get switched ON for the Set ON Time and then Timer will STOP and output will switched OFF.\r\n"
    "\r\n"
    " - If Timer OFF Time is running and TRIGGER is removed then it will not STOP its operation but If TRIGGER is removed and again applied, Timer will gets initialized and it will continue its operation. If Timer ON Time is running and TRIGGER is removed then it will not STOP its operation. If TRIGGER is removed and again applied, Timer will not get initialized. Timer will continue its operation.\r\n"
    "\r\n"
    " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed, Timer will not START although TRIGGER input is high. It will START only on next positive edge of TRIGGER input.\r\n",
    "Leading Edge Impulse 1 Timer\r\n"
    "\r\n"
    " - When TRIGGER is applied and RESET is OFF, Timer  STARTS and output will become ON for Set Time. After completion of Set Time, output will get switched OFF and Timer get STOP.\r\n"
    "\r\n"
    " - Once Timer STARTS, it will not STOP until Set Time gets completed. If in between TRIGGER is removed or TRIGGER is applied, it will not make any difference in operation of running Timer.\r\n"
    "\r\n"
    " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed, Timer will not START although TRIGGER input is high. It will START only on next positive edge of TRIGGER input.\r\n",
    "Leading Edge Impulse 2 Timer\r\n"
    "\r\n"
    " - When TRIGGER is applied and RESET is OFF, Timer  STARTS and output will become ON for Set Time. After completion of Set Time, output will get switched OFF and Timer STOPS.\r\n"
    "\r\n"
    " - If Timer is running and TRIGGER is removed then Timer will STOP and output will be switched OFF, if it is in ON state. For the next TRIGGER, Timer will be initialized and it will continue its operation till TRIGGER is present.\r\n"
    "\r\n"
    " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed, Timer will not START although TRIGGER input is high. It will START only on next positive edge of TRIGGER input.\r\n",
    "Trailing Edge Impulse 1 Timer\r\n"
    "\r\n"
    " - When TRIGGER is removed and RESET is OFF, Timer  STARTS and output will become ON for Set Time. After completion of Set Time, output will get switched OFF and Timer STOPS.\r\n"
    "\r\n"
    " - Once Timer  STARTS, it will not STOP until completion of Set Time. If In between TRIGGER is applied or removed, it will not make any difference in operation of running Timer.\r\n"
    "\r\n"
    " - If Timer is running and RESET signal is applied, then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed, Timer will not START although TRIGGER input is low. It will START only on next Trailing  edge of TRIGGER input.\r\n",
    "Trailing Edge Impulse 2 Timer\r\n"
    "\r\n"
    " - When TRIGGER is removed and RESET is OFF, Timer  STARTS and output will become ON for Set Time. After completion of Set Time, output will get switched OFF and Timer get STOP.\r\n"
    "\r\n"
    " - If Timer is running and TRIGGER is applied, then Timer will STOP and output will be switched OFF, if it is in ON state. For the next Trailing Edge, Timer will be initialized and it will continue its operation.\r\n"
    "\r\n"
    " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed, Timer will not START although TRIGGER input is low. It will START only on next Trailing  edge of TRIGGER input.\r\n",
    "Signal OFF/ON Timer\r\n"
    "\r\n"
    " - When TRIGGER is applied and RESET is OFF, Timer  STARTS and output will remain OFF for Set Time.After completion of Set Time, output will get switched ON. If TRIGGER is removed, then output will remain ON for the Set Time and After completion of Set Time output will get switched OFF.\r\n"
    "\r\n"
    " - When TRIGGER is applied and RESET is OFF, Timer gets START and output will remain OFF for Set Time, but before completion of Set Time if TRIGGER is removed, then Timer will STOP and output will remain OFF.\r\n"
    "\r\n"
    " - If TRIGGER is removed output will remain switched ON for the Set Time. But before completion of Set Time, if TRIGGER is applied then Timer gets STOP and output will remain switched ON.\r\n"
    "\r\n"
    " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state. If RESET signal is removed, Timer will not START although TRIGGER input is high. It will START only on next positive edge of TRIGGER input.\r\n",
    "Impulse ON/OFF Timer\r\n"
    "\r\n"
    " - When TRIGGER is applied and RESET is OFF, Timer  STARTS and output will become ON for Set Time. After completion of Set Time, output will get switched OFF. When TRIGGER to Timer is removed, Timer  STARTS and output will become ON for Set Time.\r\n"
    "\r\n"
    " - If Timer is running and TRIGGER is removed before Set Time then Timer will be initialized and it will STARTS its operation.\r\n"
    "\r\n"
    " - If Timer is running and RESET signal is applied then Timer will STOP and output will be switched OFF, if it is in ON state.\r\n"
    "If RESET signal is removed and TRIGGER input is high then the Timer will START when TRIGGER input is low \r\n"
    "If RESET signal is removed and TRIGGER input is low then the Timer will START when TRIGGER input is high. ",
};

// Two is a minimum width, not a limit: 5 gives "05", but 120 gives "120". NormalizeTwoFieldPreset
// caps its values beforehand, TimerValueText does not.
QString TwoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Expects a finite value that is not negative; the callers see to that. Three digits is a minimum
// here too, so 1234.5 gives "1234.5".
QString SecText(double v) {
  // "000.0": at least three digits before the point.
  const double tenths = std::round(v * 10.0);
  // Rounding to whole tenths comes before the split, so a carry reaches the integer part: 9.96
  // becomes 100 tenths and then "010.0". Rounding the fraction on its own would give 10 tenths
  // after the point.
  const long long whole = static_cast<long long>(tenths) / 10;
  const long long frac = static_cast<long long>(tenths) % 10;
  return QStringLiteral("%1.%2").arg(whole, 3, 10, QLatin1Char('0')).arg(frac);
}

// "." counts as a point in every locale, besides the locale's own separator.
bool IsPoint(QChar c, QChar sep) { return c == u'.' || c == sep; }

}  // namespace

// The name comes from one of three sources by mode: the language tables for 0..2, the fixed table
// for 3..6 and the string table from 7 on. A mode outside the range gives an empty string, and so
// does a language without a table for modes 0..2.
QString TimerModeName(int mode, int languageOffset) {
  if (mode < 0 || mode >= kTimerModes) return QString();
  if (mode < 3) {
    switch (languageOffset) {
      // Spanish shares the English names for these three modes.
      case kLanguageEnglish: case kLanguageSpanish: return QString::fromUtf16(kNamesEnglish[mode]);
      case kLanguagePortuguese: return QString::fromUtf16(kNamesPortuguese[mode]);
      case kLanguagePolish: return QString::fromUtf16(kNamesPolish[mode]);
      default: return QString();
    }
  }
  if (mode < 7) return QString::fromUtf16(kNamesFixed[mode - 3]);
  // Mode 9, for example, reads id 338.
  return ResText(kFirstNameId + mode - 7, languageOffset);
}

// The range check guards the array access; an unknown mode gives an empty key.
QString TimerModeImageKey(int mode) {
  return mode >= 0 && mode < kTimerModes ? QString::fromLatin1(kImageKeys[mode]) : QString();
}

QString TimerModeDescription(int mode) {
  return mode >= 0 && mode < kTimerModes ? QString::fromLatin1(kDescriptions[mode]) : QString();
}

// Returns the character to enter, or 0 for a key that is refused. `text` is the box's content
// before the key takes effect.
int16_t TimerPresetKeyAscii(int16_t keyAscii, const QString& text, QChar decimalSeparator) {
  // 8 is Backspace, which has to pass or the box could not be corrected.
  if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8) return keyAscii;
  if (IsPoint(QChar(static_cast<char16_t>(keyAscii)), decimalSeparator)) {
    // The search looks for both spellings of the point, so with "," as separator a text "1.5"
    // refuses a further "," as well as a further ".".
    for (QChar c : text)
      if (IsPoint(c, decimalSeparator)) return 0;
    // Whichever point was typed, "." is entered, which keeps the texts in the one form
    // TimerPresetDigits and the stored layout use.
    return '.';
  }
  return 0;
}

// On failure *value is left untouched, so each caller either sets it to 0 itself or stops. A
// success is always finite and not negative, which the later rounding and casts rely on.
bool ReadPresetNumber(const QString& text, QChar decimalSeparator, double* value) {
  QString t = text.trimmed();
  if (decimalSeparator != u'.') t.replace(decimalSeparator, u'.');
  if (t.isEmpty() || t == QStringLiteral(".")) return false;
  // Digits and at most one point; anything else (a sign, an exponent) is no preset.
  int points = 0;
  // isDigit also accepts digits of other scripts; the comparison with '9' limits the text to ASCII
  // 0..9.
  for (QChar c : t) {
    if (c == u'.') ++points;
    else if (!c.isDigit() || c.unicode() > '9') return false;
  }
  // A grouped number fails here: with "," as separator "1.234,5" has become "1.234.5", which holds
  // two points.
  if (points > 1) return false;
  bool ok = false;
  const double v = t.toDouble(&ok);
  // A very long row of digits can exceed the range of double; it is treated as unreadable instead
  // of reaching the callers as infinity.
  if (!ok || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// Works on the text while it is being typed, so it corrects only what is already too large. Low
// values and text that cannot be read stay as they are, since the entry may be unfinished; raising
// to the minimum is left to the Normalize functions.
PresetBoxChange TimerPresetBoxChanged(const QString& text, bool firstField, QChar decimalSeparator) {
  PresetBoxChange r{text, false};
  if (text.isEmpty()) return r;
  // A lone point would otherwise stay in the box, because ReadPresetNumber does not read it as a
  // number.
  if (text.size() == 1 && IsPoint(text[0], decimalSeparator)) {
    r.text.clear();
    return r;
  }
  double v = 0;
  if (!ReadPresetNumber(text, decimalSeparator, &v)) return r;
  // The limit is the same for every time base. In a minutes or hours field "150" therefore stays
  // while typing, and NormalizeTwoFieldPreset brings it down to 99. Exactly 999.9 is not above the
  // limit and raises no message.
  if (firstField && v > kSecMax) {
    r.text = QStringLiteral("999.9");
    r.maximumMessage = true;
  } else if (!firstField && v > 59) {
    r.text = QStringLiteral("59");
  }
  return r;
}

// Always returns a text of the form "ddd.d", whatever it is given: "" gives "000.1", "12.34" gives
// "012.3" and "2000" gives "999.9".
QString NormalizeSecPreset(const QString& text, QChar decimalSeparator) {
  double v = 0;
  if (!ReadPresetNumber(text, decimalSeparator, &v)) v = 0;
  // Reduces the value to the one decimal that is stored. 0.04 becomes 0 here and the clamp then
  // raises it to 0.1.
  v = std::round(v * 10.0) / 10.0;
  return SecText(std::clamp(v, kSecMin, kSecMax));
}

// Each field is read on its own, and one that cannot be read counts as 0. Fractions are rounded to
// whole units without carrying into the other field: "1.5" and "75" give "02" and "59".
std::pair<QString, QString> NormalizeTwoFieldPreset(const QString& first, const QString& second,
                                                    QChar decimalSeparator) {
  double a = 0, b = 0;
  if (!ReadPresetNumber(first, decimalSeparator, &a)) a = 0;
  if (!ReadPresetNumber(second, decimalSeparator, &b)) b = 0;
  // The limit is applied while the value is still a double, because converting a number too large
  // for int is undefined behaviour.
  int x = static_cast<int>(std::min(std::round(a), 99.0));
  int y = static_cast<int>(std::min(std::round(b), 59.0));
  // Only both fields being 0 is corrected, so "05" with "00" is kept.
  if (x < 1 && y < 1) {
    x = 0;
    y = 1;
  }
  return {TwoDigits(x), TwoDigits(y)};
}

// Judges the texts as typed, before they are normalised. With base SEC the second text is not
// looked at.
bool TimerPresetUsable(int base, const QString& first, const QString& second, QChar decimalSeparator) {
  // This comes before any reading, so an empty first box passes whatever the second one holds. A
  // first box with only blanks is not empty and counts as 0.
  if (first.isEmpty()) return true;
  double a = 0, b = 0;
  if (!ReadPresetNumber(first, decimalSeparator, &a)) a = 0;
  if (base == TimeBaseSec) return a >= kSecMin;
  if (!ReadPresetNumber(second, decimalSeparator, &b)) b = 0;
  // One field of at least 0.1 is enough, so "00" and "30" pass while "00" and "00" do not.
  return a >= kSecMin || b >= kSecMin;
}

// The first base takes the low four bits and the second the high four: bases 1 and 2 give 1 + 32 =
// 33. With a single preset the high bits are 0, whatever base2 holds.
uint8_t TimerTimeBaseByte(int base1, int base2, bool twoPresets) {
  return static_cast<uint8_t>((base1 & 0x0F) + (twoPresets ? 16 * (base2 & 0x0F) : 0));
}

// Picks characters by position and does not parse, so both texts must already have their fixed
// width. "5" in place of "05" would store 5 as the tens digit.
std::array<uint8_t, 4> TimerPresetDigits(int base, const QString& first, const QString& second) {
  auto digit = [](const QString& s, int i) -> uint8_t {
    // A text that is too short yields 0 for the missing places instead of being read past its end.
    if (i >= s.size()) return 0;
    const QChar c = s[i];
    return c >= u'0' && c <= u'9' ? static_cast<uint8_t>(c.unicode() - '0') : 0;
  };
  // Index 3 is skipped because the point stands there: "012.5" gives 0, 1, 2, 5.
  if (base == TimeBaseSec) return {digit(first, 0), digit(first, 1), digit(first, 2), digit(first, 4)};
  // "05" and "30" give 0, 5, 3, 0.
  return {digit(first, 0), digit(first, 1), digit(second, 0), digit(second, 1)};
}

// The reverse of TimerPresetDigits. `d` must point to at least four bytes.
std::pair<QString, QString> TimerPresetTexts(int base, const uint8_t* d) {
  QString t;
  // Limiting to 9 keeps every character a digit; a larger byte would give the characters that
  // follow '9'. min is given int explicitly because the byte and the literal differ in type.
  for (int i = 0; i < 4; ++i) t += QChar(static_cast<char16_t>(u'0' + std::min<int>(d[i], 9)));
  // The digits 0, 1, 2, 5 form "0125" and come out as "012.5".
  if (base == TimeBaseSec) return {t.left(3) + u'.' + t.mid(3), QString()};
  return {t.left(2), t.mid(2)};
}

// Any base other than SEC and MM:SS is shown as hours and minutes. The leading unit is not capped,
// so 7500 seconds in MM:SS show as "125" and "00".
std::pair<QString, QString> TimerValueText(double seconds, int base) {
  // NaN, infinity and negative times are shown as 0, since the rounding and digit formatting below
  // need a finite value that is not negative.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  if (base == TimeBaseSec) return {SecText(seconds), QString()};
  // Rounding once before the split keeps the units consistent: 59.7 becomes 60 and shows as "01"
  // and "00", never as "00" and "60".
  const long long whole = std::llround(seconds);
  if (base == TimeBaseMinSec) return {TwoDigits(static_cast<int>(whole / 60)), TwoDigits(static_cast<int>(whole % 60))};
  // Leftover seconds are dropped, not rounded up: 3725.6 becomes 3726 seconds, 62 whole minutes,
  // and so "01" and "02".
  const long long minutes = whole / 60;
  return {TwoDigits(static_cast<int>(minutes / 60)), TwoDigits(static_cast<int>(minutes % 60))};
}

namespace {
// Chooses one of three string ids for an input. An unassigned rung is tested first, so it is
// reported as unconnected and not as inactive. A rung outside Or3State counts as not active, and
// the range test has to stay ahead of the array access.
int RungStatusId(int16_t rung, const RunState& run, int unconnected, int active, int notActive) {
  if (rung == kNoRung) return unconnected;
  if (rung >= 0 && rung < kNetworkStates && run.Or3State[rung] == 1) return active;
  return notActive;
}
}  // namespace

// The mask keeps the index within 0..15, so timer 16 would read the entry of timer 0.
int TimerTriggerStatusId(const CoilTables& coils, const RunState& run, int timer) {
  return RungStatusId(coils.TT[timer & 15], run, 4181, 4179, 4180);
}

int TimerResetStatusId(const CoilTables& coils, const RunState& run, int timer) {
  return RungStatusId(coils.RT[timer & 15], run, 4175, 4173, 4174);
}

// An output has only two states here, with no id for an unconnected one. Any image value other
// than 1 counts as off.
int TimerOutputStatusId(const RunState& run, int timer) {
  return run.Image[kSigT + (timer & 15)] == 1 ? 4168 : 4169;
}

}  // namespace mirvane
