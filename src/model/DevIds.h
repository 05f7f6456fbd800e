#pragma once
// Where each element's state sits in a run's signal image: the Dev IDs. Every
// element kind has a block of "on" entries (what a normally open contact
// reads) followed by a block of inverted entries (what a normally closed
// contact reads). The compiler writes these numbers into the compiled network;
// the scan reads the image at them.

#include <array>
#include <cstdint>

namespace mirvane {

constexpr int kSignalImageSize = 501;  // entries 0..500

// First Dev ID of each block (n is the zero-based element number).
constexpr int kSigI = 0, kSigINc = 8;        // base inputs I1..I8
constexpr int kSigJ = 16, kSigJNc = 24;      // Ext A inputs
constexpr int kSigK = 32, kSigKNc = 40;      // Ext B inputs
constexpr int kSigL = 48, kSigLNc = 56;      // Ext C inputs
constexpr int kSigZ = 64, kSigZNc = 68;      // Z keys
constexpr int kSigT = 72, kSigTNc = 88;      // timers
constexpr int kSigC = 104, kSigCNc = 120;    // counters
constexpr int kSigTimeSwitch = 136, kSigTimeSwitchNc = 152;
constexpr int kSigQ = 176, kSigQNc = 180;    // base outputs
constexpr int kSigU = 184, kSigUNc = 188;    // Ext A outputs
constexpr int kSigV = 192, kSigVNc = 196;    // Ext B outputs
constexpr int kSigW = 200, kSigWNc = 204;    // Ext C outputs
constexpr int kSigX = 208, kSigXNc = 224;    // soft text messages
constexpr int kSigH = 240, kSigHNc = 244;    // hour meters
constexpr int kSigA = 256, kSigANc = 268;    // analog functions
constexpr int kSigP = 280, kSigPNc = 296;    // compare counters
constexpr int kSigM = 312, kSigMNc = 376;    // auxiliary relays
// A horizontal wire in a contact cell reads this entry, which a run keeps on.
constexpr int kSigAlwaysOn = 255;

// One element kind's place in the image.
struct SignalBlock {
  char letter;       // '@' for the time switch, which has no letter
  int16_t noCode;    // element code of the normally open contact
  int16_t ncCode;    // element code of the normally closed contact
  int onBase;        // Dev ID of element 0, on entry
  int ncBase;        // Dev ID of element 0, inverted entry
  int count;         // number of elements of the kind
};

inline constexpr std::array<SignalBlock, 17> kSignalBlocks = {{
    {'I', 73, 99, kSigI, kSigINc, 8},
    {'J', 74, 100, kSigJ, kSigJNc, 8},
    {'K', 75, 101, kSigK, kSigKNc, 8},
    {'L', 76, 102, kSigL, kSigLNc, 8},
    {'Z', 90, 116, kSigZ, kSigZNc, 4},
    {'T', 84, 110, kSigT, kSigTNc, 16},
    {'C', 67, 93, kSigC, kSigCNc, 16},
    {'@', 146, 156, kSigTimeSwitch, kSigTimeSwitchNc, 16},
    {'Q', 81, 107, kSigQ, kSigQNc, 4},
    {'U', 85, 111, kSigU, kSigUNc, 4},
    {'V', 86, 112, kSigV, kSigVNc, 4},
    {'W', 87, 113, kSigW, kSigWNc, 4},
    {'X', 88, 114, kSigX, kSigXNc, 16},
    {'H', 72, 98, kSigH, kSigHNc, 4},
    {'A', 65, 91, kSigA, kSigANc, 12},
    {'P', 80, 106, kSigP, kSigPNc, 16},
    {'M', 77, 103, kSigM, kSigMNc, 64},
}};

namespace detail {

// Each element code's block and sense, so that a code is looked up at once:
// the compiler asks for every cell of the ladder.
struct CodeSlot {
  int8_t block = -1;  // index into kSignalBlocks; -1: no block has the code
  bool closed = false;
};
constexpr int kCodeSlots = 256;

constexpr std::array<CodeSlot, kCodeSlots> MakeCodeSlots() {
  std::array<CodeSlot, kCodeSlots> slots{};
  for (size_t i = 0; i < kSignalBlocks.size(); ++i) {
    slots[static_cast<size_t>(kSignalBlocks[i].noCode)] = {static_cast<int8_t>(i), false};
    slots[static_cast<size_t>(kSignalBlocks[i].ncCode)] = {static_cast<int8_t>(i), true};
  }
  return slots;
}
inline constexpr std::array<CodeSlot, kCodeSlots> kCodeSlotTable = MakeCodeSlots();

// Every code belongs to one block only, so the table answers as a search of
// the blocks in order would.
constexpr bool EveryCodeHasItsOwnSlot() {
  for (size_t i = 0; i < kSignalBlocks.size(); ++i) {
    const CodeSlot no = kCodeSlotTable[static_cast<size_t>(kSignalBlocks[i].noCode)];
    const CodeSlot nc = kCodeSlotTable[static_cast<size_t>(kSignalBlocks[i].ncCode)];
    if (no.block != static_cast<int8_t>(i) || no.closed || nc.block != static_cast<int8_t>(i) || !nc.closed) return false;
  }
  return true;
}
static_assert(EveryCodeHasItsOwnSlot(), "two signal blocks share an element code");

}  // namespace detail

// The block whose open or closed code is `elementCode`, or nullptr.
constexpr const SignalBlock* SignalBlockOfCode(int elementCode, bool* normallyClosed = nullptr) {
  if (elementCode < 0 || elementCode >= detail::kCodeSlots) return nullptr;
  const detail::CodeSlot slot = detail::kCodeSlotTable[static_cast<size_t>(elementCode)];
  if (slot.block < 0) return nullptr;
  if (normallyClosed) *normallyClosed = slot.closed;
  return &kSignalBlocks[static_cast<size_t>(slot.block)];
}

}  // namespace mirvane
