/*
 * Stateless helpers for number texts, the ladder search and system names. FixedPointText chains
 * several of the others: it scales the value by a power of ten so that the wanted decimals become
 * whole digits, pads the result to five digits and puts the point back by position.
 * FindElementCell walks the flat grid, in which the cell after an element code holds its number.
 */
#include "model/TextHelpers.h"

#include "model/Config.h"
#include "platform/Prompts.h"

#include <cmath>

namespace mirvane {
namespace {

struct KindCodes {
  const char* kind;
  int16_t open, closed;
};

constexpr KindCodes kKinds[] = {
    {"I", 73, 99},  {"J", 74, 100}, {"K", 75, 101}, {"L", 76, 102}, {"Q", 81, 107},
    {"U", 85, 111}, {"V", 86, 112}, {"W", 87, 113}, {"M", 77, 103}, {"T", 84, 110},
    {"C", 67, 93},  {"P", 80, 106}, {"A", 65, 91},  {"H", 72, 98},  {"X", 88, 114},
    {"Z", 90, 116}, {"RTC", 146, 156},
};

// Formats a numeric text with at least five integer digits, rounding the fraction
// away; a text that is not a number stays as it is.
QString FiveDigits(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok) return text;
  // Halves round away from zero. The sign is left out of the padding and put in front afterwards,
  // so -12 gives -00012, six characters. -0.4 rounds to minus zero, which is not below 0, and
  // gives 00000.
  const double r = std::round(v);
  QString digits = QString::number(std::fabs(r), 'f', 0).rightJustified(5, u'0');
  return (r < 0 ? QStringLiteral("-") : QString()) + digits;
}

// A plain decimal text of a double, as the number would be written out
// (up to 15 significant digits, no exponent for the values used here).
QString PlainNumber(double v) {
  // Ten decimals hide the binary error of scaling: 1.15 * 100 is a hair under 115 as a double, yet
  // comes out as 115 once the trailing zeros are gone.
  QString s = QString::number(v, 'f', 10);
  if (s.contains(u'.')) {
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
  }
  if (s == QStringLiteral("-0")) s = QStringLiteral("0");
  return s;
}

}  // namespace

int16_t DigitsOnlyKeyAscii(int16_t keyAscii) {
  if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8) return keyAscii;
  return 0;
}

QString InsertText(const QString& text, const QString& insert, int position) {
  if (position < 0 || position > text.size()) throw std::out_of_range("InsertText: position outside the text");
  return text.left(position) + insert + text.mid(position);
}

QString FixedPointText(int decimals, QString& number) {
  if (decimals == 0) {
    number = FiveDigits(number);
    return number;
  }
  const double value = LeadingNumber(number);
  if (value != 0.0) {
    number = PlainNumber(value * std::pow(10.0, decimals));
    if (number.size() > 5) number = number.right(5);
  }
  number = FiveDigits(number);
  // For "1.5" with 2 decimals the text is 00150 here, and the point goes in at 5 - 2 = 3. An empty
  // text is still empty at this step, so the position is negative and InsertText throws.
  number = InsertText(number, QStringLiteral("."), static_cast<int>(number.size()) - decimals);
  return number;
}

bool IsSignedNumberText(const QString& text) {
  // Only the sign is checked: "abc" and a lone "-" pass, "1-2" and "--1" do not.
  const qsizetype minus = text.count(u'-');
  return minus == 0 || (minus == 1 && text.startsWith(u'-'));
}

int FindElementCell(const std::array<int16_t, 3000>& grid, const QString& kind, int numberCode, int direction,
                    int startCell, Prompts& prompts) {
  const KindCodes* codes = nullptr;
  for (const auto& k : kKinds)
    if (kind == QLatin1String(k.kind)) codes = &k;
  if (!codes) return -1;
  const int n = static_cast<int>(grid.size());
  const auto matches = [&](int i) -> int {  // 1 match, 0 no, -1 index error
    if (grid[i] != codes->open && grid[i] != codes->closed) return 0;
    if (numberCode == 209) return 1;
    // Only a backward search that starts on the last cell gets here; the forward loop ends at n -
    // 2, where a next cell exists.
    if (i + 1 >= n) return -1;
    return grid[i + 1] == numberCode ? 1 : 0;
  };
  const auto indexError = [&] {
    prompts.Message(QStringLiteral("Subscript out of range"), PromptIcon::Critical, PromptButtons::Ok, kProductTitle);
    return -1;
  };
  if (startCell < 0 || startCell >= n) return indexError();
  if (direction == -1) {
    // The start cell itself is tested, so a caller that continues a search has to start past the
    // last hit.
    for (int i = startCell; i <= n - 2; ++i) {
      const int m = matches(i);
      if (m < 0) return indexError();
      if (m) return i;
    }
  } else {
    for (int i = startCell; i >= 0; --i) {
      const int m = matches(i);
      if (m < 0) return indexError();
      if (m) return i;
    }
  }
  return -1;
}

QString OsNameFor(OsPlatform platform, int major, int minor, int build) {
  switch (platform) {
    case OsPlatform::Windows9x:
      if (minor == 0) return QStringLiteral("Windows 95");
      if (minor == 10) return build < 2183 ? QStringLiteral("Windows 98") : QStringLiteral("Windows 98 SE");
      if (minor == 90) return QStringLiteral("Windows Millennium Edition");
      // A version not listed for its family gives an empty name, while a platform outside both
      // families gives "Unknown OS".
      return QString();
    case OsPlatform::WindowsNT:
      if (major == 3) return QStringLiteral("Windows NT 3.51");
      if (major == 4) return QStringLiteral("Windows NT 4.0");
      if (major == 5) {
        if (minor == 0) return QStringLiteral("Windows 2000");
        if (minor == 1) return QStringLiteral("Windows XP");
        return QStringLiteral("Windows Server 2003");
      }
      return QString();
    case OsPlatform::Other: break;
  }
  return QStringLiteral("Unknown OS");
}

QString GetOsName() { return OsNameFor(OsPlatform::Other, 0, 0, 0); }

}  // namespace mirvane
