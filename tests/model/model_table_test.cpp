/*
 * Covers two separate parts: the table of device models, with the buttons and menus each model
 * switches on, and the splitting of a ladder program into networks. For the second, ProgramBuilder
 * lays out contacts, coils and link arms line by line, and FindNumBlocksUsed fills a
 * CompiledNetwork with the first and last line of each network.
 */
#include "model/ModelTable.h"
#include "model/NetworkSplit.h"
#include "support/ProgramBuilder.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

TEST(ModelTable, FeaturesPerModel) {
  const struct {
    int model;
    const char* name;
    bool analog, display;
  } cases[] = {
      {0, "110-240 V AC - TervaleM1", false, true}, {5, "24 V AC/DC - VexaA2", false, false},
      {6, "24 V AC/DC Analog - VexaA3", true, true}, {9, "12-24 V DC - TervaleM2", true, true},
      {15, "24 V AC/DC Analog - VexaA8", true, false},
  };
  for (const auto& c : cases) {
    const auto v = ModelSelectionFor(c.model);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->name, c.name);
    EXPECT_EQ(v->analogFunctionsButton, c.analog);
    EXPECT_EQ(v->analogMenu, c.analog);
    // This flag is the opposite of the analog one: it is set for models without analog functions.
    EXPECT_EQ(v->setToolboxHelp30, !c.analog);
    EXPECT_EQ(v->textDisplayButton, c.display);
    EXPECT_EQ(v->zKeysButton, c.display);
  }
  // The newer models repeat the name and features of an older one, so both rows of a pair must be
  // changed together.
  for (auto [newer, older] : {std::pair{8, 0}, {9, 1}, {12, 2}, {13, 3}}) {
    EXPECT_STREQ(ModelTable[newer].name, ModelTable[older].name);
    EXPECT_EQ(ModelTable[newer].analog, ModelTable[older].analog);
    EXPECT_EQ(ModelTable[newer].display, ModelTable[older].display);
  }
  // Valid models run from 0 to 15; one step outside either end gives no selection.
  EXPECT_FALSE(ModelSelectionFor(16).has_value());
  EXPECT_FALSE(ModelSelectionFor(-1).has_value());
}

TEST(NetworkSplit, LinesJoinedByDownArmsFormOneNetwork) {
  struct Expected {
    int first, last;
  };
  auto run = [](ProgramBuilder& b, std::vector<Expected> want, bool result) {
    CompiledNetwork net;
    EXPECT_EQ(FindNumBlocksUsed(b.data(), net), result);
    // ASSERT, because the loop below indexes the line arrays by the expected count.
    ASSERT_EQ(net.NetworkCount, static_cast<int>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(net.NetworkFirstLine[i], want[i].first);
      EXPECT_EQ(net.NetworkLastLine[i], want[i].last);
    }
  };
  {
    ProgramBuilder b;
    run(b, {}, false);
  }
  {
    ProgramBuilder b;
    b.line(0).contact(I(1)).coil(Q(1)).link(0, kArmLeft | kArmRight | kArmDown);
    b.line(1).contact(I(2)).link(0, kArmLeft | kArmUp);
    b.line(2).contact(I(3)).coil(Q(2));
    run(b, {{0, 1}, {2, 2}}, true);
  }
  {
    ProgramBuilder b;  // an up arm with nothing open above is skipped
    b.line(0).contact(I(2)).link(0, kArmLeft | kArmUp);
    b.line(1).contact(I(3)).coil(Q(2));
    run(b, {{1, 1}}, true);
  }
  {
    ProgramBuilder b;  // empty lines inside a network keep it open
    b.line(3).contact(I(1)).coil(Q(1)).link(1, kArmLeft | kArmDown);
    b.line(7).contact(I(2)).link(1, kArmUp | kArmLeft);
    run(b, {{3, 7}}, true);
  }
  {
    ProgramBuilder b;  // still open at line 249: not counted
    b.line(0).contact(I(1)).coil(Q(1));
    b.line(249).contact(I(2)).coil(Q(2)).link(2, kArmLeft | kArmDown);
    CompiledNetwork net;
    EXPECT_TRUE(FindNumBlocksUsed(b.data(), net));
    EXPECT_EQ(net.NetworkCount, 1);
    // The first line is noted when a network opens, but the count grows only when it closes.
    // Entries from NetworkCount on are therefore not finished networks.
    EXPECT_EQ(net.NetworkFirstLine[1], 249);
  }
}

}  // namespace
}  // namespace mirvane
