#pragma once
// The converters of the program image, one pair per region. Each touches only
// its own bytes of the image and its own table. A packer takes a table its
// checker has accepted (PackImageTables checks every table before it packs);
// an unpacker accepts any bytes and leaves a cell unchanged when the image's
// value cannot stand in it.

#include "transfer/ProgramImage.h"

namespace mirvane {

// Ladder cells: element kinds and coil modes in the device's numbering.
uint8_t EncodeElementCode(uint8_t editorCode);
uint8_t DecodeElementCode(uint8_t deviceCode);
uint8_t EncodeCoilFunction(uint8_t coilMode, uint8_t coilLetter);
uint8_t DecodeCoilFunction(uint8_t deviceCode, uint8_t deviceElementCode);
// Whether the device has a number for what an element cell holds (the coil's
// when `coilCell`, which takes no wire); CheckLadder refuses any other value.
bool HasDeviceElementCode(int value, bool coilCell);

ImageResult CheckLadder(const ProgramData& p);
void PackLadder(const ProgramData& p, ProgramImage& image);
void UnpackLadder(const ProgramImage& image, ProgramData& p);

ImageResult CheckTimers(const ProgramData& p);
void PackTimers(const ProgramData& p, ProgramImage& image, bool endianBig);
void UnpackTimers(const ProgramImage& image, ProgramData& p, bool endianBig);

ImageResult CheckCounters(const ProgramData& p);
void PackCounters(const ProgramData& p, ProgramImage& image, bool endianBig);
void UnpackCounters(const ProgramImage& image, ProgramData& p, bool endianBig);

ImageResult CheckCompareBlocks(const ProgramData& p);
void PackCompareBlocks(const ProgramData& p, ProgramImage& image, bool endianBig);
void UnpackCompareBlocks(const ProgramImage& image, ProgramData& p, bool endianBig);

ImageResult CheckHourMeters(const ProgramData& p);
void PackHourMeters(const ProgramData& p, ProgramImage& image, bool endianBig);
void UnpackHourMeters(const ProgramImage& image, ProgramData& p, bool endianBig);

void PackTimeSwitches(const ProgramData& p, ProgramImage& image, bool endianBig);
void UnpackTimeSwitches(const ProgramImage& image, ProgramData& p, bool endianBig);

ImageResult CheckAnalogBlocks(const ProgramData& p);
void PackAnalogBlocks(const ProgramData& p, ProgramImage& image, bool endianBig);
void UnpackAnalogBlocks(const ProgramImage& image, ProgramData& p, bool endianBig);

ImageResult CheckAnalogScaling(const ProgramData& p);
void PackAnalogScaling(const ProgramData& p, ProgramImage& image, bool endianBig);
void UnpackAnalogScaling(const ProgramImage& image, ProgramData& p, bool endianBig);

void PackTextMessages(const ProgramData& p, ProgramImage& image);
void UnpackTextMessages(const ProgramImage& image, ProgramData& p);

}  // namespace mirvane
