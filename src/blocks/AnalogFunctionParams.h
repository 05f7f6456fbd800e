#pragma once
// The analog function dialog's arithmetic: the signed reference count and its
// bytes, the inputs byte, the channels' modules, the reference display and
// the hysteresis text of a channel.

#include "model/AnalogScaling.h"
#include "model/BlockTables.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace mirvane {

constexpr int kAnalogVref = 8;  // F2 code of the reference count
constexpr uint8_t kMinusSign = 45;

// The reference's bytes (sign, high, low): -32768 -> (45, 128, 0), 32767 -> (0, 127, 255).
std::array<uint8_t, 3> EncodeAnalogReference(int value);
int DecodeAnalogReference(const std::array<uint8_t, kAnalogCols>& row);

// Inputs byte: F1 channel x 2 + F2 code x 16 (code 8 = the reference).
uint8_t AnalogInputsByte(int f1Channel, int f2Code);

// The channel captions of the lists: "V1 Base" .. "V8  Ext.C".
QString AnalogChannelCaption(int channel);
// The message id (4216, 4217, 4218) when the channel's expansion module is
// not part of the program, else 0.
int AnalogModuleMessageId(int channel, const std::array<int, 3>& extModuleSelected);

// The reference box's text check: digits with at most one "-", only in front.
bool IsValidReferenceText(const QString& text);
// The text clamped to -32768..32767 ("40000" -> "32767"); other texts unchanged.
QString ClampReferenceText(const QString& text);
// The reference with its decimal point: "1234", 2 -> "012.34"; "-5", 2 -> "-000.05"; "-5", 0 -> "-00005".
QString ReferenceDisplayText(const QString& text, int decimals);

// On leaving the box: clamped to -32768..32767, and a value of zero ("", "-", "-0", "000") is "0".
QString ReferenceTextOnLeave(const QString& text);
// The plain text of the reference's value as stored: "007" -> "7", "" and "-" -> "0".
QString PlainReferenceText(const QString& text);
// The value a reference text stores: rounded, halves to even, and clamped.
int ReferenceValue(const QString& text);

// The list entries of a stored row: F1 0..7, operator 0..5, F2 0 ("VREF") or
// channel + 1, decimal point 0..4. Codes outside the lists show as the first
// entry (F2: the reference, which the run takes them for).
struct AnalogListEntries {
  int f1 = 0, op = 0, f2 = 0, decimals = 0;
};
AnalogListEntries AnalogEntriesOfRow(const std::array<uint8_t, kAnalogCols>& row);

// Channels `a` and `b` have equal decimal points, Max and Min. nullopt with
// `error` set when a bound cannot be read.
std::optional<bool> SameScaling(const ScalingRows& scaling, int a, int b, QString* error);
// The question when F1 and F2 (or F1 and the reference) are scaled differently.
QString ScalingWarningText(const QString& f1Caption, const QString& f2Caption);

// Five raw counts in the channel's displayed units ("0.05" for 0..1000 with two decimals).
QString AnalogHysteresisText(const ScalingRows& scaling, int channel, Prompts& prompts = AppPrompts());
std::optional<QString> TryAnalogHysteresisText(const ScalingRows& scaling, int channel, QString* error);

}  // namespace mirvane
