#pragma once
// What every function-block dialog shares apart from its window: whether the
// ladder uses a block, the save question, the comment box's key rule and the
// filtering of typed and pasted text in value boxes.

#include "model/ProgramData.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace mirvane {

// True when a contact of any line holds the kind's normally-open or
// normally-closed code followed by the block's number, or the coil holds the
// kind's letter followed by it. Number cells of the older encoding count too.
bool IsBlockUsedInProgram(const ProgramData& program, ElementKind kind, int block);

// Coils of `kind` block `block` whose coil function is `function`.
int CountBlockCoils(const ProgramData& program, ElementKind kind, int block, int function);

// "Save Timer 3 ?": the question's text (from the string table) directly
// followed by the one-based block number and " ?".
QString SaveQuestionText(const QString& questionStart, int zeroBasedBlock);

// The comment box's key rule: "," and "&" are dropped, every other key passes.
int16_t CommentKeyAscii(int16_t keyAscii);

// A KeyAscii-style filter that may look at the box's text as it stands.
using BoxKeyFilter = std::function<int16_t(int16_t keyAscii, const QString& text)>;

// What a paste puts into a box: the pasted text's characters, each run
// through `filter` against the box's text as the earlier ones left it
// (`text` with the selection already removed, insertion at `position`).
// Characters the filter maps to another code go in as that code; line breaks
// and other control characters never pass.
QString FilterPastedText(const QString& pasted, const QString& text, int position, const BoxKeyFilter& filter);

}  // namespace mirvane
