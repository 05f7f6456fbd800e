// Rules on the soft text messages: one trigger per message, embedded values
// that refer to existing blocks and channels, fields that fit their row.
#include "CheckReference.h"
#include "model/ModelTable.h"
#include "model/SoftTextLayout.h"

namespace mirvane::checkreference {
using namespace checkrules;

namespace {

constexpr int16_t kX = 88;

const HeadTail kTriggerTwice{{"Text X", "Texto X", "Texto X"},
                             {" Trigger Input is used more than then once",
                              " acionador da conta está sendo usada mais de uma vez",
                              " Se utiliza de entrada de disparador más de una vez."}};

QString MessageHead(int message) { return QStringLiteral("Soft Text Message  X") + QString::number(message); }

QString ParameterName(SoftTextItemType type, int parameter) {
  static const char* const kTimer[] = {"SP OFF", "PV", "SP"};
  static const char* const kCounter[] = {"SP", "PV"};
  static const char* const kHourMeter[] = {"SP", "MT", "OT"};
  if (parameter < 0) return QString();
  switch (type) {
    case ItemTimer: return parameter < 3 ? QString::fromLatin1(kTimer[parameter]) : QString();
    case ItemCounter: return parameter < 2 ? QString::fromLatin1(kCounter[parameter]) : QString();
    case ItemHourMeter: return parameter < 3 ? QString::fromLatin1(kHourMeter[parameter]) : QString();
    default: return QString();
  }
}

// Whether a contact or coil of the block (either contact sense) stands anywhere.
bool BlockInLadder(const ProgramData& p, int16_t letter, int number) {
  for (int line = 0; line < kLadderLines; ++line) {
    for (int k = 0; k < 3; ++k)
      if (ContactIs(p.Cell(line, ContactElementColumn(k)), letter) &&
          p.Cell(line, ContactNumberColumn(k)) == NumberCell(number))
        return true;
    if (ContactIs(p.Cell(line, kColCoilElement), letter) && p.Cell(line, kColCoilNumber) == NumberCell(number))
      return true;
  }
  return false;
}

void CheckTextBlockData(RuleContext& c, SoftTextItemType type, int16_t letter, const char* blockName, const char* contain,
                        int parameter, int number, int message) {
  if (BlockInLadder(c.p, letter, number)) return;
  c.AddNoPlace(MessageHead(message) + QString::fromLatin1(contain) + ParameterName(type, parameter) +
               QStringLiteral(" data for ") + QString::fromLatin1(blockName) + QString::number(number));
}

}  // namespace

void OldCheckTextTimerData(RuleContext& c, int parameter, int number, int message) {
  CheckTextBlockData(c, ItemTimer, 84, "Timer T", " contain  ", parameter, number, message);
}

void OldCheckTextCounterData(RuleContext& c, int parameter, int number, int message) {
  CheckTextBlockData(c, ItemCounter, 67, "Counter C", " contain ", parameter, number, message);
}

void OldCheckTextHourMeterData(RuleContext& c, int parameter, int number, int message) {
  CheckTextBlockData(c, ItemHourMeter, 72, "Hour Meter H", " contain ", parameter, number, message);
}

void OldCheckTextAnalogData(RuleContext& c, int number, int message) {
  bool present = false;
  if (ModelHasAnalogInputs(c.p.DeviceModelIndex)) {
    // V1, V2 are on the base unit; each module brings two more channels.
    if (number >= 3 && number <= 8)
      present = c.p.ExtModuleSelected[(number - 3) / 2] != 0;
    else
      present = true;
  }
  if (!present)
    c.AddNoPlace(MessageHead(message) + QStringLiteral(" contain  V") + QString::number(number) +
                 QStringLiteral(" Analog data."));
}

// The display width of an item, 0 for a type without a field of its own.
void OldCheckTextMessages(RuleContext& c) {
  const QString incompatibility =
      QStringLiteral("Soft text message incompatibility error. Reconfigure Soft text message  X");

  // 1. One trigger coil per message.
  for (int n = 1; n <= kSoftTexts; ++n)
    if (OldCountCoils(c.p, kX, n, CoilContactor) > 1) c.AddNoPlace(c.Text(kTriggerTwice, QString::number(n)));

  // 2. Values shown by messages the ladder uses must exist.
  for (int n = 1; n <= kSoftTexts; ++n) {
    if (!OldCoilExists(c.p, kX, n)) continue;
    const auto& text = c.p.SoftTextTable[n - 1];
    for (int i = 0; i < kSoftTextBytes; ++i) {
      // An item must have its three bytes inside the message; one that does
      // not is reported by the field rule below.
      if (text[i] != kSoftTextMarker || i + 3 >= kSoftTextBytes) continue;
      const int type = text[i + 1];
      const int number = text[i + 2];
      const int parameter = text[i + 3];
      switch (type) {
        case ItemTimer: OldCheckTextTimerData(c, parameter, number, n); break;
        case ItemCounter: OldCheckTextCounterData(c, parameter, number, n); break;
        case ItemHourMeter: OldCheckTextHourMeterData(c, parameter, number, n); break;
        case ItemAnalog: OldCheckTextAnalogData(c, number, n); break;
        default: break;
      }
    }
  }

  // 3. Every field fits its row and covers only blanks, used message or not.
  for (int n = 1; n <= kSoftTexts; ++n) {
    const auto& text = c.p.SoftTextTable[n - 1];
    bool messageDone = false;
    for (int r = 1; r <= 3 && !messageDone; ++r) {
      const int rowEnd = kSoftTextColumns * r;  // last position of the row, 1-based
      for (int pos = rowEnd - kSoftTextColumns + 1; pos <= rowEnd && !messageDone; ++pos) {
        if (text[pos - 1] != kSoftTextMarker) continue;
        if (pos + 3 > kSoftTextBytes) {
          c.AddNoPlace(incompatibility + QString::number(n));
          continue;
        }
        const int width = SoftTextDisplayWidth(text[pos], text[pos + 2]);
        if (width == 0) continue;
        if (pos + width - 1 > rowEnd) {
          c.AddNoPlace(incompatibility + QString::number(n));
          continue;
        }
        for (int q = pos + 4; q <= pos + width - 1; ++q)
          if (text[q - 1] != kSoftTextBlank) {
            c.AddNoPlace(incompatibility + QString::number(n));
            messageDone = true;
            break;
          }
      }
    }
  }
}

}  // namespace mirvane::checkreference
