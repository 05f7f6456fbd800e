/*
 * Filters the characters of line comments and converts their line breaks between box and storage.
 * The box uses a lone LF, storage uses CR LF, and the length limit applies to the stored form,
 * where each break takes two characters.
 */
#include "editor/LineComments.h"

#include "model/CodePage.h"
#include "model/Cp1252.h"
#include "model/Language.h"
#include "platform/Prompts.h"

#include <QSet>

namespace mirvane {
namespace {

bool InCommentSet(int code) {
  if (code == 8 || code == 13) return true;
  if (code >= 32 && code <= 126) return true;
  switch (code) {
    case 128: case 161: case 171: case 187: case 191: case 193: case 201: case 205: case 209: case 211:
    case 218: case 220: case 225: case 233: case 237: case 241: case 243: case 250: case 252:
      return true;
    default:
      return false;
  }
}

// Each character is judged by its own Windows-1252 code; one the code page
// lacks is refused.
int CodeOf(QChar c) { return UnicodeToCp1252(c.unicode()); }

}  // namespace

// The list is of Windows-1252 codes whatever the language; a listed character
// the file's code page cannot hold (an "ñ" in Polish) is refused as well.
bool IsCommentCharacter(QChar c) {
  // Both tests are needed: the first is a fixed list, the second depends on the active code page.
  return InCommentSet(CodeOf(c)) && UnicodeToAnsi(c.unicode(), ActiveCodePage()) >= 0;
}

QString FindSpecialCharacter(const QString& text, const QString& textBeforeEdit, int languageOffset,
                             Prompts& prompts) {
  QString cleaned = text;
  bool removed = false;
  QSet<QChar> refused;
  // Loops over the untouched text because `cleaned` shrinks meanwhile. Removing a character takes
  // out all its occurrences, so `refused` spares repeats.
  for (QChar c : text) {
    if (c == QChar(u'\n') || IsCommentCharacter(c) || refused.contains(c)) continue;
    refused.insert(c);
    cleaned.remove(c);
    removed = true;
  }
  if (!removed) return text;
  const PromptAnswer a =
      prompts.Message(ResText(130, languageOffset), PromptIcon::Information, PromptButtons::YesNo);
  // Any answer but Yes drops the whole edit, including its accepted characters.
  return a == PromptAnswer::Yes ? cleaned : textBeforeEdit;
}

QString CommentForStorage(const QString& boxText) {
  QString s = boxText;
  // CR LF must be reduced first; otherwise its CR would become a second line break.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QChar(u'\r'), QChar(u'\n'));
  s.replace(QChar(u'\n'), QStringLiteral("\r\n"));
  if (s.size() > kLineCommentMaxLength) {
    s.truncate(kLineCommentMaxLength);
    // The cut can fall between CR and LF; the CR left over is removed, so the result may be one
    // character under the limit.
    if (s.endsWith(QChar(u'\r'))) s.chop(1);
  }
  return s;
}

QString CommentForBox(const QString& stored) {
  QString s = stored;
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QChar(u'\r'), QChar(u'\n'));
  return s;
}

bool AcceptDroppedProgramFile(const QString& path, int languageOffset, Prompts& prompts) {
  // Judged by the ending of the path alone, in lower case; the file is not opened here.
  if (path.endsWith(QStringLiteral(".tw6")) || path.endsWith(QStringLiteral(".jw6")) ||
      path.endsWith(QStringLiteral(".kw6")))
    return true;
  prompts.Message(ResText(4302, languageOffset), PromptIcon::Warning, PromptButtons::Ok, QStringLiteral("Error"));
  return false;
}

}  // namespace mirvane
