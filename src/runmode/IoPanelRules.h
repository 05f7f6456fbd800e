#pragma once
// The rules of the simulated I/O panel that do not depend on its widgets: the
// pairing of the analog bars with inputs 7 and 8 of their row, the hysteresis
// between them, and the value texts of the bars.

#include <QString>

#include <optional>

namespace mirvane {

constexpr int kPanelInputs = 32;  // I1..I8, J1..J8, K1..K8, L1..L8
constexpr int kPanelBars = 8;     // V1..V8
constexpr int kPanelLamps = 16;   // Q1..Q4, U1..U4, V1..V4, W1..W4
constexpr int kBarMaximum = 1000;

// The bar paired with input check box `input` (inputs 7 and 8 of a row), or -1.
int PairedBar(int input);
// The input check box paired with bar `bar`.
int PairedInput(int bar);

// A click on a paired input: checked moves a bar below 818 to 1000, unchecked
// moves a bar above 409 to 0; otherwise the bar stays.
std::optional<int> BarAfterInputClick(bool checked, int barValue);
// A bar change: 408 or less unchecks the paired input, 819 or more checks it.
std::optional<bool> InputAfterBarChange(int barValue);

// "V3 = 05.12" for bar 2 at 512.
QString BarValueText(int bar, int value);

// Captions of the inputs ("I1".."L8") and lamps ("Q1".."W4").
QString InputCaption(int input);
QString LampCaption(int lamp);

}  // namespace mirvane
