/*
 * Divides twip geometry in place by the screen factor and by the DPI ratios, and multiplies it
 * back for picture boxes. Each scaling call works on the current numbers, so repeating one shrinks
 * the layout again. RestorePictureBoxScale reads the ratios that ScaleFormToDPI stores in the
 * state, so it has to come later and with the same state.
 */
#include "platform/WindowScaling.h"

namespace mirvane {
namespace {

void DivideBoxed(ControlGeometry& c, double fx, double fy) {
  if (!c.fixedPosition) {
    c.top /= fy;
    c.left /= fx;
  }
  c.width /= fx;
  if (c.kind != ControlKind::ComboBox) c.height /= fy;
}

}  // namespace

void ScaleFormToScreen(ControlGeometry& window, std::span<ControlGeometry> controls, const ScaleFactors& factors) {
  if (!factors.ScreenScale || *factors.ScreenScale < 1.0) return;
  // A screen 600 pixels high gives 1.28, so a width of 1280 twips becomes 1000.
  const double s = *factors.ScreenScale;
  for (ControlGeometry& c : controls) {
    switch (c.kind) {
      case ControlKind::NoGeometry: break;
      case ControlKind::Line:
        c.x1 /= s;
        c.x2 /= s;
        c.y1 /= s;
        c.y2 /= s;
        // At exactly 1.0 the divisions change nothing, so the lines must not move either.
        if (s > 1.0) {
          c.y1 += 35;
          c.y2 += 35;
        }
        break;
      default: DivideBoxed(c, s, s); break;
    }
  }
  window.top /= s;
  window.left /= s;
  window.width /= s;
  window.height /= s;
}

void ScaleFormToDPI(ControlGeometry& window, std::span<ControlGeometry> controls, ScaleState& state) {
  // Stored before the early returns, so the state holds the ratios at 96 DPI too; 120 DPI gives
  // 1.25.
  state.DpiRatioX = DpiRatio(state.DpiX);
  state.DpiRatioY = DpiRatio(state.DpiY);
  if (state.DpiX == 96 || state.DpiY == 96) return;
  // DPI not read yet: every division would fail and be skipped.
  if (state.DpiX == 0 || state.DpiY == 0) return;
  const double rx = state.DpiRatioX, ry = state.DpiRatioY;
  for (ControlGeometry& c : controls) {
    switch (c.kind) {
      case ControlKind::NoGeometry: break;
      case ControlKind::Line:
        c.x1 /= rx;
        c.x2 /= rx;
        c.y1 /= ry;
        c.y2 /= ry;
        break;
      default: DivideBoxed(c, rx, ry); break;
    }
  }
  window.top /= ry;
  window.left /= rx;
  window.width /= rx;
  window.height /= ry;
}

void RestorePictureBoxScale(ControlGeometry& c, const ScaleState& state) {
  if (c.kind != ControlKind::Picture) return;
  if (state.ScreenScale && *state.ScreenScale > 1.0) {
    const double s = *state.ScreenScale;
    c.top *= s;
    c.left *= s;
    c.width *= s;
    c.height *= s;
  }
  if (state.DpiX == 96 || state.DpiY == 96) return;
  if (state.DpiX == 0 || state.DpiY == 0) return;
  c.width *= state.DpiRatioX;
  c.height *= state.DpiRatioY;
}

}  // namespace mirvane
