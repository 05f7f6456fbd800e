/*
 * Searches the ladder for uses of a function block and filters text on its way into dialog boxes.
 * The searches compare each line's cells with the codes KindInfo gives for the kind, while the
 * text helpers work only on their arguments.
 */
#include "blocks/BlockParams.h"

#include <algorithm>

namespace mirvane {

bool IsBlockUsedInProgram(const ProgramData& program, ElementKind kind, int block) {
  const ElementKindInfo& info = KindInfo(kind);
  for (int line = 0; line < kLadderLines; ++line) {
    for (int k = 0; k < 3; ++k) {
      const int code = program.Cell(line, ContactElementColumn(k));
      // An ncCode of 0 means there is no such code to match; without the test, cells holding 0
      // would count as contacts.
      if ((code == info.noCode || (info.ncCode != 0 && code == info.ncCode)) &&
          DecodeNumber(program.Cell(line, ContactNumberColumn(k))) == block)
        return true;
    }
    if (info.coil && program.Cell(line, kColCoilElement) == info.noCode &&
        DecodeNumber(program.Cell(line, kColCoilNumber)) == block)
      return true;
  }
  return false;
}

int CountBlockCoils(const ProgramData& program, ElementKind kind, int block, int function) {
  const ElementKindInfo& info = KindInfo(kind);
  int count = 0;
  for (int line = 0; line < kLadderLines; ++line) {
    if (program.Cell(line, kColCoilElement) == info.noCode &&
        DecodeNumber(program.Cell(line, kColCoilNumber)) == block && program.Cell(line, kColCoilMode) == function)
      ++count;
  }
  return count;
}

QString SaveQuestionText(const QString& questionStart, int zeroBasedBlock) {
  return questionStart + QString::number(zeroBasedBlock + 1) + QStringLiteral(" ?");
}

int16_t CommentKeyAscii(int16_t keyAscii) { return keyAscii == ',' || keyAscii == '&' ? 0 : keyAscii; }

QString FilterPastedText(const QString& pasted, const QString& text, int position, const BoxKeyFilter& filter) {
  QString box = text;
  int at = std::clamp(position, 0, static_cast<int>(box.size()));
  QString out;
  for (const QChar ch : pasted) {
    // Codes above 0x7FFF would turn negative in the filter's int16_t.
    if (ch.unicode() < 32 || ch.unicode() > 0x7FFF) continue;
    const int16_t code = filter ? filter(static_cast<int16_t>(ch.unicode()), box) : static_cast<int16_t>(ch.unicode());
    if (code < 32) continue;  // dropped (0) or Backspace, which a paste never means
    const QChar kept(static_cast<char16_t>(code));
    // The working copy grows with each kept character, so the filter sees earlier ones: under a
    // one-point rule "1.2.3" pastes as "1.23".
    box.insert(at++, kept);
    out.append(kept);
  }
  return out;
}

}  // namespace mirvane
