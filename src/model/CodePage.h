#pragma once
// The single-byte code page of every user text that goes to a file as bytes
// (program files with their undo snapshots, def.txt and the mail attachment,
// the settings file, the ladder's clipboard text): Windows-1250 with Polish,
// Windows-1252 with English, Portuguese and Spanish. Like a system's ANSI code
// page it is one for the whole process, set at start-up once the language is
// known; a language chosen later takes effect at the next start.
//
// Texts that are Windows-1252 by definition (soft texts, the line-comment
// character list, the ladder's element letters) use model/Cp1252.h directly.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

namespace mirvane {

enum class CodePage { Windows1252, Windows1250 };

// The code page that goes with a language offset (0, 900, 1800, 2700).
CodePage CodePageForLanguage(int languageOffset);

// The process-wide code page; Windows-1252 until start-up sets it.
CodePage ActiveCodePage();
void SetActiveCodePage(CodePage codePage);

// One byte / one character; -1 when the code page has no byte for the character.
char16_t AnsiToUnicode(uint8_t byte, CodePage codePage);
int UnicodeToAnsi(char16_t ch, CodePage codePage);

// Whole texts. Characters the code page lacks become `replacement` (one byte
// for a character beyond the BMP).
QString FromAnsi(QByteArrayView bytes, CodePage codePage = ActiveCodePage());
QByteArray ToAnsi(QStringView text, CodePage codePage = ActiveCodePage(), char replacement = '?');
// The same into `out`, which has room for text.size() bytes; returns how many
// it wrote. For writers that build a larger buffer of their own.
qsizetype ToAnsi(QStringView text, char* out, CodePage codePage = ActiveCodePage(), char replacement = '?');

// The characters of `text` the code page cannot hold, each once, in the order
// they first appear (a character beyond the BMP is one entry of two units).
QStringList UnholdableCharacters(QStringView text, CodePage codePage = ActiveCodePage());
// `text` without those characters.
QString HoldablePart(QStringView text, CodePage codePage = ActiveCodePage());

// Characters named for a message: each in quotes, blank-separated; one that
// does not show (a control, a lone surrogate, a blank of another kind) as U+XXXX.
QString NamedCharacters(const QStringList& characters);

}  // namespace mirvane
