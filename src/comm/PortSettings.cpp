/*
 * Turns what the user typed or picked for the link into checked, stored values, without touching a
 * window. The address and port boxes are read through BoxValue, so the range check, the
 * missing-field test and the OK step agree on what a box holds. StorePortChoice alone writes
 * Settings and LinkState, and CheckPortReady later acts on the CommPort it leaves. AddressBoxKey
 * remembers nothing between keys except the caller's flag.
 */
#include "comm/PortSettings.h"

#include "comm/PortReady.h"
#include "model/Config.h"

#include <cmath>
#include <limits>

namespace mirvane {

QString ModbusIdRangeText() { return QStringLiteral("Modbus ID should be within 1 to 247"); }
QString InvalidIpOrPortText() { return QStringLiteral("Please enter valid IP Address and/or Port Number"); }
QString UsbCableMissingText() {
  return QStringLiteral("The USB cable is not connected. Please connect it and try again.");
}

// "12a4" gives 12. The limit is tested after each digit, so v stays well within 64 bits;
// "99999999999" returns the int maximum, which then fails the range checks.
int BoxValue(const QString& text) {
  int64_t v = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') break;
    v = v * 10 + (c.unicode() - u'0');
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  }
  return static_cast<int>(v);
}

// An empty box counts as 0, so it fails as the first, fourth or port box but passes as the second
// or third.
std::optional<IpBoxFailure> CheckIpBoxes(const IpBoxes& boxes) {
  struct Range {
    int lo, hi;
    const char* message;
  };
  static constexpr Range kRanges[5] = {
      {1, 223, "Please enter a valid IP Address between 1 to 223."},
      {0, 255, "Please enter a valid IP Address between 0 to 255."},
      {0, 255, "Please enter a valid IP Address between 0 to 255."},
      {1, 254, "Please enter a valid IP Address between 1 to 254."},
      {1, 65535, "Please enter a valid Port Number between 1 to 65535."},
  };
  for (int i = 0; i < 5; ++i) {
    const int v = BoxValue(boxes[static_cast<size_t>(i)]);
    if (v < kRanges[i].lo || v > kRanges[i].hi) return IpBoxFailure{i, QString::fromLatin1(kRanges[i].message)};
  }
  return std::nullopt;
}

bool IpOrPortMissing(const IpBoxes& boxes) {
  return BoxValue(boxes[0]) == 0 || BoxValue(boxes[3]) == 0 || BoxValue(boxes[kPortBox]) == 0;
}

// "10.0.5" fills two boxes and returns 2, and the "5" goes nowhere. Text after the third dot goes
// whole into the fourth box, further dots included.
int SplitIpAddress(const QString& address, IpBoxes& boxes) {
  QString rest = address;
  for (int i = 0; i < 3; ++i) {
    const qsizetype dot = rest.indexOf(u'.');
    if (dot < 0) return i;
    boxes[static_cast<size_t>(i)] = rest.left(dot);
    rest = rest.mid(dot + 1);
  }
  boxes[3] = rest;
  return 4;
}

int ComEntryFor(const QStringList& entries, int16_t commPort) {
  if (entries.isEmpty()) return -1;
  // The cast to unsigned comes before the mask, so a USB value of 0x8003 looks for "3".
  const QString wanted = QString::number(static_cast<uint16_t>(commPort) & 0x7FFF);
  for (int i = 0; i < entries.size(); ++i)
    if (entries[i] == wanted) return i;
  return static_cast<int>(entries.size()) - 1;
}

bool ModelHasParameterButtons(int deviceModelIndex) {
  switch (deviceModelIndex) {
    case 2: case 3: case 5: case 7: case 12: case 13: case 14: case 15:
      return true;
    default:
      return false;
  }
}

// Typing 192 into an empty box: the first two keys find lengths 0 and 1 and set the flag; the
// third finds length 2, still applies, and moves the focus on. With the flag clear, a digit typed
// in a full box replaces the old value.
BoxKeyResult AddressBoxKey(int box, QChar ch, int length, bool& armed) {
  BoxKeyResult r;
  const bool backspace = ch == u'\b';
  if (!backspace && (ch < u'0' || ch > u'9')) {
    r.action = BoxKeyAction::Drop;
    return r;
  }
  if (box == kPortBox) {
    // The port box only filters and steps back; it never advances.
    if (backspace && length == 0) r.focusBox = 3;
    return r;
  }
  if (backspace && box > 0 && length == 0) {
    r.focusBox = box - 1;
    return r;
  }
  const int next = box + 1;
  if (length < 2) {
    armed = true;
  } else if (length == 3) {
    if (armed) {
      r.focusBox = next;
      armed = false;
    } else {
      r.clearFirst = true;  // the key starts a new value
      length = 0;
    }
  }
  if (length == 2 && armed) {
    r.focusBox = next;
    armed = false;
  }
  return r;
}

PortStoreResult StorePortChoice(const PortChoice& choice, Settings& settings, LinkState& link) {
  PortStoreResult r;
  const double typed = LeadingNumber(choice.modbusIdText);
  const double id = std::nearbyint(typed);
  // The negated form refuses NaN too. 247.4 rounds to 247 and passes, 247.6 becomes 248 and does
  // not.
  if (!(id >= kMinModbusId && id <= kMaxModbusId) && id != kAnyDeviceModbusId) {
    r.refusal = ModbusIdRangeText();
    return r;
  }
  switch (choice.option) {
    case PortOption::Usb:
      // EthernetChosen tests this flag as well as CommPort; left set, it would override the USB
      // choice.
      link.EthernetLink = false;
      // Only the flag is stored; FindUsbComPort adds the COM number later.
      settings.CommPort = kCommPortUsbFlag;
      break;
    case PortOption::Serial:
      link.EthernetLink = false;
      settings.CommPort = static_cast<int16_t>(choice.comEntry.isEmpty() ? 0 : BoxValue(choice.comEntry));
      break;
    case PortOption::Ethernet:
      settings.CommPort = kCommPortTcp;
      r.warnIpOrPort = BoxValue(choice.boxes[0]) == 0 || BoxValue(choice.boxes[kPortBox]) == 0;
      break;
  }
  auto pick = [](int index, const QStringList& texts, uint8_t& storedIndex, QString& storedText) {
    // No selection (-1) falls back to the first entry, keeping index and text in step.
    if (index < 0 || index >= texts.size()) index = 0;
    storedIndex = static_cast<uint8_t>(index);
    storedText = texts[index];
  };
  settings.ModbusId = static_cast<uint8_t>(id);
  pick(choice.baudIndex, BaudRateTexts(), settings.BaudIndex, settings.BaudText);
  pick(choice.parityIndex, ParityTexts(), settings.ParityIndex, settings.ParityText);
  pick(choice.stopIndex, StopBitTexts(), settings.StopBitIndex, settings.StopBitText);
  r.stored = true;
  return r;
}

}  // namespace mirvane
