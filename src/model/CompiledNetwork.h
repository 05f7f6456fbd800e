#pragma once
// The compiled network: every rung of the ladder as three levels of OR groups
// and AND terms, plus the coil tables. Rebuilt by every compile; a failed
// compile leaves the tables of the passes that did not run as they were.
//
// Evaluation order of a scan: each OR1 group (OR of SignalImage at its input
// Dev IDs), each AND1 term (its OR1 group AND SignalImage at its Dev ID), each
// OR2 group (OR of AND1 terms), each AND2 term, each OR3 group, then the coils
// through the coil tables. The OrNInputs lists are flat: the inputs of group g
// are the OrNInputCount[g] entries after those of groups 0..g-1.
//
// Flat keeps the OR groups, AND terms and coils as the one pre-checked list a
// scan walks (model/FlatNetwork.h): a cache of the tables that every compile
// marks stale and the first scan after it builds again.

#include "model/CoilTables.h"
#include "model/FlatNetwork.h"

#include <array>
#include <cstdint>

namespace mirvane {

constexpr int kNetworkTableSize = 250;
constexpr int kTermTableSize = 500;  // pairs: 2t = feeding group, 2t+1 = Dev ID

struct CompiledNetwork {
  // Networks: blocks of lines joined by vertical arms.
  int16_t NetworkCount = 0;
  std::array<int16_t, kNetworkTableSize> NetworkFirstLine{};
  std::array<int16_t, kNetworkTableSize> NetworkLastLine{};

  // OR1 groups: column-1 contacts joined by a bus in link column 1.
  int16_t Or1Count = 0;
  std::array<int16_t, kNetworkTableSize> Or1InputCount{};
  std::array<int16_t, kNetworkTableSize> Or1OutputLine{};
  std::array<int16_t, kNetworkTableSize> Or1Inputs{};  // Dev IDs

  // AND1 terms: contact 2 AND the OR1 group feeding its line.
  int16_t And1Count = 0;
  std::array<int16_t, kNetworkTableSize> And1Line{};
  std::array<int16_t, kTermTableSize> And1Terms{};

  // OR2 groups: AND1 terms joined by a bus in link column 2.
  int16_t Or2Count = 0;
  std::array<int16_t, kNetworkTableSize> Or2InputCount{};
  std::array<int16_t, kNetworkTableSize> Or2OutputLine{};
  std::array<int16_t, kNetworkTableSize> Or2Inputs{};  // AND1 term numbers

  // AND2 terms: contact 3 AND the OR2 group feeding its line.
  int16_t And2Count = 0;
  std::array<int16_t, kNetworkTableSize> And2Line{};
  std::array<int16_t, kTermTableSize> And2Terms{};

  // OR3 groups (rungs): AND2 terms joined by a bus in link column 3.
  int16_t Or3Count = 0;
  std::array<int16_t, kNetworkTableSize> Or3InputCount{};
  std::array<int16_t, kNetworkTableSize> Or3OutputLine{};
  std::array<int16_t, kNetworkTableSize> Or3Inputs{};  // AND2 term numbers

  CoilTables Coils;

  mutable FlatNetworkCache Flat;
};

}  // namespace mirvane
