#pragma once
// Window layouts are made for a screen 768 pixels high at 96 DPI. A window
// shrinks once at load on lower screens (ScaleFormToScreen) and divides its
// geometry by DPI/96 (ScaleFormToDPI). Pure geometry over control rectangles,
// so the windows and the tests share it.

#include <optional>
#include <span>

namespace mirvane {

// The kinds that matter to scaling.
enum class ControlKind {
  Boxed,     // frame, label, button, option, check box, picture, text box, list, scroll bar, grid, tab strip ...
  Picture,   // picture box (the one kind RestorePictureBoxScale touches)
  ComboBox,  // its height follows its font: never set
  Line,      // X1, X2, Y1, Y2
  NoGeometry // menus, timers ...: never touched
};

// Geometry in twips: left/top/width/height for boxed kinds, x1/y1/x2/y2 for lines.
struct ControlGeometry {
  ControlKind kind = ControlKind::Boxed;
  double left = 0, top = 0, width = 0, height = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool fixedPosition = false;  // a docked bar that refuses a new position (its size still scales)
};

// The factors every window scales by: plain values, read from the screen once.
struct ScaleFactors {
  std::optional<double> ScreenScale;  // 768 / screen height; unset until read
  int DpiX = 0, DpiY = 0;             // 0 until read
};

// The factors with the DPI ratios ScaleFormToDPI works out from them.
struct ScaleState : ScaleFactors {
  float DpiRatioX = 0, DpiRatioY = 0;
};

constexpr double kReferenceScreenHeight = 768.0;
inline double ScreenScaleFor(int screenHeightPixels) { return kReferenceScreenHeight / screenHeightPixels; }
inline float DpiRatio(int dpi) { return static_cast<float>(dpi) / 96.0f; }

// Divides the window's and the controls' geometry by ScreenScale when it is above
// 1 (lower screens); lines move down 35 twips after shrinking. Unset: no change.
void ScaleFormToScreen(ControlGeometry& window, std::span<ControlGeometry> controls, const ScaleFactors& factors);

// Computes the DPI ratios and divides by them, unless either axis is at 96 DPI.
// With DPI not read (0) nothing changes.
void ScaleFormToDPI(ControlGeometry& window, std::span<ControlGeometry> controls, ScaleState& state);

// Undoes the scaling for one picture box that shows an icon at its natural size.
void RestorePictureBoxScale(ControlGeometry& control, const ScaleState& state);

}  // namespace mirvane
