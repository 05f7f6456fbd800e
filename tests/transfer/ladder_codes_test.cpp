// Element and coil codes between the editor and the device, over every byte.

#include "transfer/ImageConverters.h"

#include <gtest/gtest.h>

#include <map>

namespace mirvane {
namespace {

// The device's element numbering, editor code -> device code.
const std::map<int, int> kDeviceElements = {
    {73, 0},   {99, 1},   {74, 2},   {100, 3},  {75, 4},   {101, 5},  {76, 6},   {102, 7},   {90, 8},
    {116, 9},  {84, 10},  {110, 11}, {67, 12},  {93, 13},  {146, 14}, {156, 15}, {65, 16},   {91, 17},
    {80, 18},  {106, 19}, {77, 20},  {103, 21}, {81, 22},  {107, 23}, {85, 24},  {111, 25},  {86, 26},
    {112, 27}, {87, 28},  {113, 29}, {88, 30},  {72, 31},  {98, 32},  {128, 128}, {133, 133}};

TEST(ElementCodes, EveryEditorByteEncodesByTheTable) {
  for (int code = 0; code < 256; ++code) {
    const auto it = kDeviceElements.find(code);
    EXPECT_EQ(EncodeElementCode(static_cast<uint8_t>(code)), it == kDeviceElements.end() ? 0 : it->second)
        << "editor code " << code;
  }
}

TEST(ElementCodes, EveryDeviceByteDecodesByTheTable) {
  std::map<int, int> reverse;
  for (const auto& [editor, device] : kDeviceElements) reverse[device] = editor;
  for (int code = 0; code < 256; ++code) {
    const auto it = reverse.find(code);
    EXPECT_EQ(DecodeElementCode(static_cast<uint8_t>(code)), it == reverse.end() ? 0 : it->second)
        << "device code " << code;
  }
}

TEST(ElementCodes, ClosedSoftTextContactHasNoDeviceCode) {
  EXPECT_EQ(EncodeElementCode(114), 0);
  EXPECT_EQ(DecodeElementCode(0), 73);
}

// Coil letters as editor element codes, with the letter's device code.
constexpr int kM = 77, kT = 84, kC = 67, kH = 72, kQ = 81, kX = 88;

int ExpectedCoilByte(int mode, int letter) {
  switch (mode) {
    case 148: case 84: case 67: case 69: return 0;
    case 149: case 68: return 1;
    case 83: case 65: return 2;
    case 150: return letter == kM ? 4 : 0;
    case 151: return letter == kM ? 5 : 0;
    case 152: return letter == kM ? 6 : 0;
    case 82: return (letter == kT || letter == kH) ? 1 : letter == kC ? 2 : 3;
    case 128: case 133: return mode;
    default: return 0;
  }
}

TEST(CoilCodes, EveryModeEncodesForEveryLetter) {
  for (int letter : {kM, kT, kC, kH, kQ, kX, 0, 255}) {
    for (int mode = 0; mode < 256; ++mode) {
      EXPECT_EQ(EncodeCoilFunction(static_cast<uint8_t>(mode), static_cast<uint8_t>(letter)),
                ExpectedCoilByte(mode, letter))
          << "mode " << mode << " letter " << letter;
    }
  }
}

TEST(CoilCodes, EveryDeviceByteDecodesForEveryCoilKind) {
  // Rows: device byte 0, 1, 2 for the device element T (10), C (12), H (31)
  // and any other code.
  const std::map<int, std::array<int, 3>> special = {
      {10, {84, 82, 83}}, {12, {67, 68, 82}}, {31, {69, 82, 65}}};
  for (int element = 0; element < 256; ++element) {
    const auto it = special.find(element);
    const std::array<int, 3> low = it == special.end() ? std::array<int, 3>{148, 149, 83} : it->second;
    for (int code = 0; code < 256; ++code) {
      int expected = 0;
      if (code <= 2) expected = low[code];
      else if (code == 3) expected = 82;
      else if (code >= 4 && code <= 6) expected = 146 + code;
      else if (code == 128 || code == 133) expected = code;
      EXPECT_EQ(DecodeCoilFunction(static_cast<uint8_t>(code), static_cast<uint8_t>(element)), expected)
          << "device byte " << code << " element " << element;
    }
  }
}

// Every mode the editor lets a coil letter have comes back from the device.
TEST(CoilCodes, EditorModesSurviveTheDevice) {
  const std::map<int, std::vector<int>> modes = {
      {kQ, {148, 149, 83, 82}}, {kX, {148}}, {kM, {148, 149, 83, 82, 150, 151, 152}},
      {kT, {84, 82}},           {kC, {67, 68, 82}}, {kH, {69, 82, 65}}};
  for (const auto& [letter, list] : modes) {
    for (int mode : list) {
      const uint8_t device = EncodeCoilFunction(static_cast<uint8_t>(mode), static_cast<uint8_t>(letter));
      EXPECT_EQ(DecodeCoilFunction(device, EncodeElementCode(static_cast<uint8_t>(letter))), mode)
          << "mode " << mode << " letter " << letter;
    }
  }
}

}  // namespace
}  // namespace mirvane
