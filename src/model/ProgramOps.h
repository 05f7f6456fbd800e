#pragma once
// Life-cycle operations on the program data: clear, reset, purge, used flags.
// None of them asks the user anything or touches ProgramModified.
// The run-time state of a simulation (signal image, counter and hour-meter run
// values) is not program data: whoever clears a program resets it separately.

#include "model/ProgramData.h"

#include <cstdint>

namespace mirvane {

constexpr const char* kUntitledTitle = "Untitled.kw6";

// Every table to the cleared defaults; model, modules, path, title and
// ProgramModified are left alone.
void ClearProgramData(ProgramData& p);

// An untitled empty program for model 0 without expansion modules. The tables
// get the values of a failed load (zero presets, zero scaling, analog reference
// 128). The caller applies the model to the windows.
void ResetToNewProgram(ProgramData& p);

// Recomputes bit 0 of every block's flags byte and SoftTextUsed from the ladder.
// A number cell outside its kind's range is skipped (a damaged file must not
// make later cells look unused).
void UpdateBlockUsedFlags(ProgramData& p);

// Whether any contact or coil of the ladder holds the element (either code,
// zero-based number in either number encoding).
bool IsElementUsed(const ProgramData& p, int16_t openCode, int16_t closedCode, int zeroBasedNumber);

// Resets the parameters and comments of blocks whose used bit is clear, and the
// comments of I/O, M and Z elements that the ladder does not hold.
void PurgeUnusedBlocks(ProgramData& p);

// Empties the messages (and X comments) whose SoftTextUsed flag is clear.
void PurgeUnusedTextMessages(ProgramData& p);

// Number codes of the older encoding become the current ones, in every cell:
// 49..64 -> 210..225, 10..24 -> 170..184.
void ConvertOldElementCodes(ProgramData& p);

}  // namespace mirvane
