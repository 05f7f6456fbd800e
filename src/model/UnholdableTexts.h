#pragma once
// The last check before a program file is written on request: the texts of
// the program (element comments, line comments, print-footer entries) that
// hold characters the active code page cannot store, which the file would
// get as "?". Such texts come in without typing: a program opened under one
// language and edited after a restart in another, a pasted ladder line.

#include "model/CodePage.h"
#include "model/ProgramData.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace mirvane {

class Prompts;

struct UnholdableText {
  QString place;           // "Comment of T1", "Comment of line 12", "Project (print footer)", in the language
  QStringList characters;  // as UnholdableCharacters gives them
};

// In the file's order. The title and path lines are left out: they are the
// file's own name, which stays whole on disk.
std::vector<UnholdableText> FindUnholdableTexts(const ProgramData& p, int languageOffset,
                                                CodePage codePage = ActiveCodePage());

// The Yes/No question naming them (the first kMaxNamedTexts, then how many more).
constexpr int kMaxNamedTexts = 12;
QString UnholdableTextsQuestion(const std::vector<UnholdableText>& texts, int languageOffset);

// True when the file may be written: nothing would be lost, or the user
// chose to save anyway. No keeps the program as it is, unwritten.
bool ConfirmUnholdableTexts(const ProgramData& p, int languageOffset, Prompts& prompts);

}  // namespace mirvane
