#pragma once
// The decisions of the port settings dialog, kept apart from its window: the
// value of an address or port box, their range checks, the split of the
// stored address into the four boxes, the boxes' key handling and what OK
// stores. The window (comm/ui/ser_setting_form) only shows what these decide.

#include "comm/LinkState.h"
#include "model/Config.h"
#include "model/Settings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace mirvane {

// The lists of the dialog (BaudRateTexts, ParityTexts, StopBitTexts) live with
// the settings file, which fills in the texts that go with its indexes.

// The address that stands for "no address"; never shown in the boxes.
inline const QString kNoIpAddress = QStringLiteral("1.1.1.1");

inline constexpr int kMinModbusId = 1;
inline constexpr int kMaxModbusId = 247;
// The address every device also answers; the stored default, and one OK takes.
inline constexpr int kAnyDeviceModbusId = 254;

QString ModbusIdRangeText();      // "Modbus ID should be within 1 to 247"
QString InvalidIpOrPortText();    // "Please enter valid IP Address and/or Port Number"
QString UsbCableMissingText();    // "The USB cable is not connected. ..."

// The number formed by a box's leading digits; 0 for an empty box or one
// without leading digits. Saturates instead of overflowing.
int BoxValue(const QString& text);

// The first address box, the three others and the port box, left to right.
using IpBoxes = std::array<QString, 5>;
inline constexpr int kPortBox = 4;

// The first box that is out of range (ValidateIPAndPort's order) and its
// message; nullopt when all five pass.
struct IpBoxFailure {
  int box = 0;
  QString message;
};
std::optional<IpBoxFailure> CheckIpBoxes(const IpBoxes& boxes);

// Connect's first test: the first or fourth address box, or the port box, is 0 or empty.
bool IpOrPortMissing(const IpBoxes& boxes);

// DisplayIPAddress: splits `address` at its first three dots into the four
// address boxes. Returns how many boxes were filled: 4 on success; fewer when
// a dot is missing (those boxes keep their new text, the rest are untouched).
int SplitIpAddress(const QString& address, IpBoxes& boxes);

// The entry of the COM list that matches `commPort` (its low 15 bits, in
// decimal), or the last entry when none does; -1 for an empty list.
int ComEntryFor(const QStringList& entries, int16_t commPort);

// Read and Write Parameters belong to the models without a display.
bool ModelHasParameterButtons(int deviceModelIndex);

// One typed key of an address or port box, decided before it reaches the box.
enum class BoxKeyAction { Apply, Drop };
struct BoxKeyResult {
  BoxKeyAction action = BoxKeyAction::Apply;
  int focusBox = -1;        // the box that gets the focus, -1: none
  bool clearFirst = false;  // the box is emptied before the key applies
};
// `box` 0..3 address boxes, 4 the port box; `ch` the typed character ('\b' for
// Backspace); `length` the box's text length before the key; `armed` the
// shared AutoAdvanceArmed flag, updated.
BoxKeyResult AddressBoxKey(int box, QChar ch, int length, bool& armed);

// The user's choice as the dialog holds it when OK is pressed.
enum class PortOption { Usb, Serial, Ethernet };
struct PortChoice {
  PortOption option = PortOption::Serial;
  QString modbusIdText;   // the ID box as typed
  QString comEntry;       // selected COM list entry, empty when none
  int baudIndex = 0, parityIndex = 0, stopIndex = 0;  // list positions
  IpBoxes boxes;          // for the Ethernet warning only: OK never stores the address
};

// What OK did: stored the choice, or refused it with a message.
struct PortStoreResult {
  bool stored = false;
  QString refusal;           // the information text when not stored
  bool warnIpOrPort = false; // Ethernet chosen with the first address box or the port box at 0
};

// OK's steps 1..3: checks the ID (1..247 or 254), then writes CommPort,
// EthernetLink, ModbusId and the three list positions and texts. Nothing
// changes when refused.
PortStoreResult StorePortChoice(const PortChoice& choice, Settings& settings, LinkState& link);

}  // namespace mirvane
