#include "check/SignalIndex.h"
#include "model/DevIds.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

TEST(SignalIndex, MapsContactsToTheirDevIds) {
  struct Case {
    int element, number, devId;
  } cases[] = {
      {103, 273, 439},  // M64 normally closed: the last Dev ID
      {73, 210, 0},     // I1 normally open
      {81, 49, 176},    // Q1, older number encoding
      {99, 217, 15},    // I8 normally closed
      {74, 210, 16},    {100, 217, 31},  // J
      {90, 213, 67},    {116, 210, 68},  // Z keys
      {84, 225, 87},    {110, 210, 88},  // T16, T1 closed
      {67, 210, 104},   {93, 225, 135},  // C
      {146, 210, 136},  {156, 225, 167}, // time switches
      {85, 210, 184},   {113, 213, 207}, // U1, W4 closed
      {88, 210, 208},   {114, 225, 239}, // X
      {72, 213, 243},   {98, 210, 244},  // H
      {65, 221, 267},   {91, 210, 268},  // A12, A1 closed
      {80, 210, 280},   {106, 225, 311}, // P
      {77, 210, 312},   {77, 273, 375},  // M1, M64
      {133, 133, 255},  // horizontal wire
      {128, 128, 0},    // empty cell reads like I1
      {148, 210, 0},    // a coil code is no contact
  };
  for (const auto& c : cases) {
    bool inRange = false;
    EXPECT_EQ(SignalIndexOf(c.element, c.number, &inRange), c.devId) << c.element << "/" << c.number;
    EXPECT_TRUE(inRange);
  }
}

TEST(SignalIndex, NumbersOutsideTheirTableAreFlagged) {
  struct Case {
    int element, number;
  } cases[] = {{77, 274}, {81, 214}, {73, 218}, {65, 222}, {81, 48}, {103, 0}, {146, 226}};
  for (const auto& c : cases) {
    bool inRange = true;
    EXPECT_EQ(SignalIndexOf(c.element, c.number, &inRange), 0) << c.element << "/" << c.number;
    EXPECT_FALSE(inRange) << c.element << "/" << c.number;
  }
}

TEST(SignalIndex, ReadsTheGridAndGuardsItsIndex) {
  ProgramData p;
  p.Cell(4, ContactElementColumn(2)) = 103;
  p.Cell(4, ContactNumberColumn(2)) = 273;
  EXPECT_EQ(GetSignalIndex(p, CellIndex(4, 6)), 439);
  EXPECT_EQ(GetSignalIndex(p, CellIndex(4, 0)), 0);
  EXPECT_EQ(GetSignalIndex(p, -1), 0);
  EXPECT_EQ(GetSignalIndex(p, kLadderCells - 1), 0);
  EXPECT_EQ(GetSignalIndex(p, kLadderCells + 5), 0);
}

}  // namespace
}  // namespace mirvane
