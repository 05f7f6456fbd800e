#pragma once
// The comment print: the comments of the elements the program uses, family by
// family, then the comments of the program lines, as counted text pages.

#include "model/ProgramData.h"
#include "printing/TextPages.h"

#include <QStringList>

namespace mirvane {

class PrinterAccess;
class Prompts;

// The printed lines of line `n`'s (0-based) comment, without the empty line after it.
QStringList LineCommentLines(int n, const QString& comment);

// The twelve sections, in print order, on a print already started.
void PrintCommentSections(TextPrint& t);

// The command: nothing-to-print test, printer set-up, used flags, sections,
// closing sequence; failures end the document and are shown.
void PrintAllComments(ProgramData& p, PrinterAccess& printers, Prompts& prompts, int languageOffset);

}  // namespace mirvane
