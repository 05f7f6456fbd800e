#pragma once
// Config.ini: the user's settings between runs (language, link, serial
// parameters, slave ID, byte order, USB driver flag). Read once at start-up,
// rewritten whole after every change of a setting, never at exit.

#include "model/CodePage.h"
#include "model/Settings.h"

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

namespace mirvane {

class Prompts;

// The file is text in the code page of the language it names (Windows-1250
// for Polish). The reader looks at that value first, so it needs no code page
// set beforehand, and a file rewritten after a change of language (which takes
// effect at the next start) is read at that start as it was written.
//
// Reads the settings file at `path` into `s`: the defaults first, then every
// key that is found. A value that cannot be taken (a number too large for its
// key, a key line ending at ":=") leaves that one variable at its default; the
// other keys are read all the same, and one message names the keys and the
// file. The file is never written here. A file that cannot be opened (or is no
// file: a folder, a pipe) is reported and leaves the defaults. Baud, parity and
// stop-bit texts the file does not give are those of their indexes.
void LoadConfig(Settings& s, const QString& path, Prompts& prompts);

// The lists of the port settings dialog, in the order of BaudIndex,
// ParityIndex and StopBitIndex: the texts that go with each index.
QStringList BaudRateTexts();
QStringList ParityTexts();
QStringList StopBitTexts();

// Rewrites the whole file (55 lines, CR LF) from `s`, creating its folder when
// it is missing. On success runs `applyCommSettings` when given (the caller
// passes the serial re-configuration, or nothing while the TCP link is in use).
// Returns false, after reporting, when the file could not be written.
bool SaveConfig(const Settings& s, const QString& path, Prompts& prompts,
                const std::function<void()>& applyCommSettings = {});

// The exact bytes SaveConfig writes.
QByteArray ConfigFileText(const Settings& s);

// The reader's key lookup over an open file: rewinds, reads comma-delimited
// items (text in `codePage`), and returns true with `value` set for the first
// item (in lower case) that contains the lower-cased `key`. `key` is
// lower-cased in place. Throws ConfigError when the item's value cannot be
// taken apart.
bool FindConfigKey(QIODevice& file, QString& key, QString& value, CodePage codePage = CodePage::Windows1252);

struct ConfigError {
  QString description;
};

// The leading numeric part of a text, as the settings reader takes it
// (no numeric part -> 0; "12abc" -> 12; blanks inside are ignored).
double LeadingNumber(const QString& text);

}  // namespace mirvane
