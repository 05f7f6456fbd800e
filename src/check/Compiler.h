#pragma once
// The compiler: turns the ladder grid into the compiled network that a run
// evaluates every scan, and writes the dump x.txt. The compile itself shows
// nothing: each pass returns its result and the caller shows a failure with
// ShowCompileFailure.

#include "model/CompiledNetwork.h"
#include "model/ProgramData.h"

#include <QString>

namespace mirvane {

class ProgramErrorList;

// Failure numbers of the passes.
constexpr int kCompileErrJunction = 1;       // AND1 feed, and AND2 feed searches
constexpr int kCompileErrAnd2Junction = 10;  // AND2: straight link without group, or no right arm
constexpr int kCompileErrOr1Empty = 51;      // also the OR2 pass
constexpr int kCompileErrNoProgram = 50;
constexpr int kCompileErrAnd1Empty = 52;
constexpr int kCompileErrAnd2Empty = 54;
constexpr int kCompileErrOr3Empty = 55;
constexpr int kCompileErrDangling = 99;

struct CompileResult {
  bool ok = true;
  int number = 0;          // failure number; 0 for success or an unexpected failure
  QString text;            // failure text, with the line (1-based) appended where one is named
  int line = -1;           // 0-based line the failure names, -1 when none
  bool unexpected = false; // a table index out of range and the like (shown with the critical icon)

  static CompileResult Success() { return {}; }
};

struct CompileOptions {
  int languageOffset = 0;  // language of the failure texts
  QString dumpFolder;      // folder of x.txt; empty writes no dump
};

// Compiles `program` into `net`. Stops at the first failing pass, whose result
// it returns; the tables of later passes stay as the previous compile made them.
// Writes the dump after success and after every failing pass.
CompileResult CompileProgram(const ProgramData& program, CompiledNetwork& net, const CompileOptions& options = {});

// The passes, in the order CompileProgram runs them (each empties its own tables first).
CompileResult CheckDanglingConnections(const ProgramData& program, int languageOffset);
CompileResult FindLadderBlocks(const ProgramData& program, CompiledNetwork& net, int languageOffset);
CompileResult BuildOr1Groups(const ProgramData& program, CompiledNetwork& net, int languageOffset);
CompileResult BuildAnd1Terms(const ProgramData& program, CompiledNetwork& net, int languageOffset);
CompileResult BuildOr2Groups(const ProgramData& program, CompiledNetwork& net, int languageOffset);
CompileResult BuildAnd2Terms(const ProgramData& program, CompiledNetwork& net, int languageOffset);
CompileResult BuildOr3Groups(const ProgramData& program, CompiledNetwork& net, int languageOffset);
CompileResult AssignCoilsToOr3(const ProgramData& program, CompiledNetwork& net);

// The text of the failure box: "Error no. :", a space, the number, CR LF, the text.
// An unexpected failure gives its description only.
QString CompileFailureMessage(const CompileResult& result, int languageOffset);

// Shows a failed compile's box through AppPrompts() (exclamation icon; critical
// for an unexpected failure). Does nothing for a success.
void ShowCompileFailure(const CompileResult& result, int languageOffset);

// Compiles and refuses with one message when the compile fails or the
// program-error list holds an error row. True means stop (the messages were shown).
bool WarnIfProgramHasErrors(const ProgramData& program, CompiledNetwork& net, bool errorListHoldsErrors,
                            const CompileOptions& options = {});
bool WarnIfProgramHasErrors(const ProgramData& program, CompiledNetwork& net, const ProgramErrorList& errors,
                            const CompileOptions& options = {});

}  // namespace mirvane
