// A soft text message's conversion from the editor's cells into its stored bytes.

#include "softtext/SoftTextEncoding.h"

#include "model/Cp1252.h"

namespace mirvane {
namespace {

// Windows-1252 code of a character; '?' when the code page has none.
uint8_t AnsiByte(QChar ch) {
  const int b = UnicodeToCp1252(ch.unicode());
  return b < 0 ? static_cast<uint8_t>('?') : static_cast<uint8_t>(b);
}

// The number a cell's text starts with (leading blanks skipped), 0 when it
// starts with no digit; -1 when it does not fit a byte.
int CellValue(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  int v = 0;
  for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
    v = v * 10 + (text[i].unicode() - '0');
    if (v > 255) return -1;
  }
  return v;
}

}  // namespace

QString EmbeddedItemCode(uint8_t type, int number, int parameter) {
  QString code = QStringLiteral("`") + QString::number(type);
  switch (type) {
    case ItemCounter:
    case ItemTimer:
      code += (number < 10 ? QStringLiteral(" ") : QString()) + QString::number(number) + QString::number(parameter);
      break;
    case ItemHourMeter:
      code += QStringLiteral(" ") + QString::number(number) + QString::number(parameter);
      break;
    case ItemAnalog:
      code += QString::number(number) + QStringLiteral("x");
      break;
    case ItemDateTime:
      code += QStringLiteral(" ") + QString::number(parameter == kDateTimeDate ? 0 : 1);
      break;
    default:
      break;
  }
  return code;
}

bool StoreSoftTextMessage(SoftTextCells& cells, ProgramData& p, int message, bool messageChanged) {
  if (message < 0 || message >= kSoftTexts) return false;
  auto& out = p.SoftTextTable[message];
  for (QString& cell : cells) {
    if (cell.isEmpty()) cell = QStringLiteral(" ");
  }
  int pos = 0;
  while (pos < kSoftTextBytes) {
    if (cells[pos] != QStringLiteral("`")) {
      out[pos] = AnsiByte(cells[pos][0]);
      ++pos;
      continue;
    }
    // An item: its bytes are worked out first and stored together, so an item
    // that does not fit leaves its cells as they were.
    std::array<int, 8> item{};
    int span = 1;
    item[0] = kSoftTextMarker;
    const auto value = [&](int at) { return at < kSoftTextBytes ? CellValue(cells[at]) : -1; };
    const QString type = pos + 1 < kSoftTextBytes ? cells[pos + 1] : QString();
    if (type == QStringLiteral("2") || type == QStringLiteral("1") || type == QStringLiteral("8")) {
      const int tens = value(pos + 2), units = value(pos + 3);
      item = {kSoftTextMarker, type[0].unicode() - '0', tens < 0 || units < 0 ? -1 : 10 * tens + units,
              value(pos + 4), kSoftTextBlank};
      span = 5;
    } else if (type == QStringLiteral("4")) {
      item = {kSoftTextMarker, ItemAnalog, value(pos + 2), kSoftTextBlank};
      span = 4;
    } else if (type == QStringLiteral("7")) {
      const int selector = value(pos + 3);
      item = {kSoftTextMarker, ItemDateTime, kSoftTextBlank, selector, kSoftTextBlank, kSoftTextBlank,
              kSoftTextBlank, kSoftTextBlank};
      span = selector != 0 ? 5 : 8;
    }
    // A marker with no type after it is stored alone; the cells after it are plain.
    bool fits = pos + span <= kSoftTextBytes;
    for (int i = 0; fits && i < span; ++i) fits = item[i] >= 0 && item[i] <= 255;
    if (!fits) return false;
    for (int i = 0; i < span; ++i) out[pos + i] = static_cast<uint8_t>(item[i]);
    pos += span;
  }
  if (messageChanged) p.ProgramModified = true;
  return true;
}

}  // namespace mirvane
