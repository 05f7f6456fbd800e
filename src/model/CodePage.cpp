/*
 * Translates text between UTF-16 and one of two single-byte code pages, and finds, drops or names
 * the characters that have no byte. The two single-character functions choose the table, and
 * everything else is built on them. A surrogate pair is treated as one character throughout, so it
 * is replaced, listed or removed as a whole. The active code page is one shared variable that the
 * header's default arguments read at each call, so setting it changes later conversions but not
 * finished ones.
 */
#include "model/CodePage.h"

#include "model/Cp1250.h"
#include "model/Cp1252.h"
#include "model/Language.h"

namespace mirvane {
namespace {

// Process-wide, as a system's code page is: read on every file conversion.
CodePage g_activeCodePage = CodePage::Windows1252;

// One character of `text` at `i`: a surrogate pair when there is one.
qsizetype CharacterLength(QStringView text, qsizetype i) {
  // A high surrogate without its partner, also at the end of the text, counts as a character of
  // length 1.
  return QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size() &&
                 QChar::isLowSurrogate(text[i + 1].unicode())
             ? 2
             : 1;
}

// A pair has two units and so is never holdable; the size test also keeps half a pair from being
// looked up alone.
bool Holds(QStringView character, CodePage codePage) {
  return character.size() == 1 && UnicodeToAnsi(character[0].unicode(), codePage) >= 0;
}

}  // namespace

CodePage CodePageForLanguage(int languageOffset) {
  // Every offset other than the Polish one falls back to Windows-1252, unknown values included.
  return languageOffset == kLanguagePolish ? CodePage::Windows1250 : CodePage::Windows1252;
}

CodePage ActiveCodePage() { return g_activeCodePage; }
void SetActiveCodePage(CodePage codePage) { g_activeCodePage = codePage; }

char16_t AnsiToUnicode(uint8_t byte, CodePage codePage) {
  return codePage == CodePage::Windows1250 ? Cp1250ToUnicode(byte) : Cp1252ToUnicode(byte);
}

int UnicodeToAnsi(char16_t ch, CodePage codePage) {
  return codePage == CodePage::Windows1250 ? UnicodeToCp1250(ch) : UnicodeToCp1252(ch);
}

QString FromAnsi(QByteArrayView bytes, CodePage codePage) {
  // One byte gives exactly one UTF-16 unit, so the loop fills every uninitialised position.
  QString out(bytes.size(), Qt::Uninitialized);
  QChar* d = out.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) d[i] = QChar(AnsiToUnicode(static_cast<uint8_t>(bytes[i]), codePage));
  return out;
}

// Each UTF-16 unit yields at most one byte, which is why text.size() bytes of room are enough. No
// terminating zero is written; the caller has to use the returned count.
qsizetype ToAnsi(QStringView text, char* out, CodePage codePage, char replacement) {
  const char16_t* u = text.utf16();
  const qsizetype size = text.size();
  qsizetype n = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = u[i];
    if (c < 0x80) {  // most of every text: no table to look at
      out[n++] = static_cast<char>(c);
      continue;
    }
    // The letter a, a pair and the letter b are four units but give three bytes, a?b with the
    // default replacement. A lone surrogate goes on to the table lookup instead.
    if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(u[i + 1])) {
      ++i;  // one character outside the BMP: one replacement byte
      out[n++] = replacement;
      continue;
    }
    const int b = UnicodeToAnsi(c, codePage);
    out[n++] = b < 0 ? replacement : static_cast<char>(b);
  }
  return n;
}

QByteArray ToAnsi(QStringView text, CodePage codePage, char replacement) {
  QByteArray out(text.size(), Qt::Uninitialized);
  // The buffer was sized for one byte per unit, and each pair leaves one byte unused at the end,
  // which is cut off here.
  out.truncate(ToAnsi(text, out.data(), codePage, replacement));
  return out;
}

QStringList UnholdableCharacters(QStringView text, CodePage codePage) {
  QStringList out;
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n = CharacterLength(text, i);
    // ASCII is in both code pages, so it needs no lookup.
    if (text[i].unicode() >= 0x80) {
      const QStringView c = text.sliced(i, n);
      // The list itself serves as the record of what was seen, which keeps the order of first
      // appearance.
      if (!Holds(c, codePage) && !out.contains(c)) out << c.toString();
    }
    i += n;
  }
  return out;
}

QString HoldablePart(QStringView text, CodePage codePage) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n = CharacterLength(text, i);
    const QStringView c = text.sliced(i, n);
    if (Holds(c, codePage)) out += c;
    i += n;
  }
  return out;
}

QString NamedCharacters(const QStringList& characters) {
  QStringList named;
  for (const QString& c : characters) {
    // Entries must not be empty, since the first unit is read unchecked.
    const char32_t code = c.size() == 2 ? QChar::surrogateToUcs4(c[0], c[1]) : c[0].unicode();
    const QChar::Category cat = QChar::category(code);
    // Non-spacing and enclosing marks are left out as well, because they would merge with the
    // opening quote.
    const bool shows = !(cat == QChar::Other_Control || cat == QChar::Other_Format || cat == QChar::Other_Surrogate ||
                         cat == QChar::Other_NotAssigned || cat == QChar::Other_PrivateUse ||
                         cat == QChar::Separator_Space || cat == QChar::Separator_Line ||
                         cat == QChar::Separator_Paragraph || cat == QChar::Mark_NonSpacing ||
                         cat == QChar::Mark_Enclosing);
    // The width is a minimum with zero padding: a zero-width space becomes U+200B, and a bell
    // character U+0007. Beyond the BMP at least five digits are written.
    named << (shows ? u'"' + c + u'"'
                    : QStringLiteral("U+%1").arg(static_cast<uint>(code), code > 0xFFFF ? 5 : 4, 16, QLatin1Char('0')).toUpper());
  }
  return named.join(u' ');
}

}  // namespace mirvane
