#pragma once
// The device models: the name shown and whether a model has analog functions
// and the text display with its Z keys. ApplyModelSelection's window side (the
// toolbox buttons, the status bar, the Analog menu) takes its values from here.

#include <QString>

#include <array>
#include <optional>

namespace mirvane {

struct ModelRow {
  const char* name;
  bool analog;
  bool display;
};

extern const std::array<ModelRow, 16> ModelTable;

// What ApplyModelSelection shows for a model.
struct ModelSelectionView {
  bool analogFunctionsButton = false;  // toolbox "Analog Functions"
  bool textDisplayButton = false;      // toolbox "Text Display"
  bool zKeysButton = false;            // toolbox "Z Keys"
  bool setToolboxHelp30 = false;       // toolbox help context := 30 (left alone otherwise)
  QString name;                        // status bar panel 1 and toolbox Label7
  bool analogMenu = false;             // mnuAnalog
};

// The row of a model, nullptr outside 0..15.
const ModelRow* ModelRowOf(int model);
// False for a model outside 0..15.
bool ModelHasAnalogInputs(int model);
bool ModelHasNoDisplay(int model);

// nullopt for a model outside 0..15: then nothing changes.
std::optional<ModelSelectionView> ModelSelectionFor(int model);

constexpr int kToolboxHelpNoAnalog = 30;

}  // namespace mirvane
