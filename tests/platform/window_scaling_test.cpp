/*
 * Checks how a form and its controls are resized for low screens and for 120 dpi. Geometry goes in
 * as plain values and is changed in place, so the tests build a fresh layout for each call.
 * ScaleState carries the factors: the screen scale is set by the caller, while ScaleFormToDPI
 * stores the dpi ratio that RestorePictureBoxScale uses to bring a picture box back. The layout's
 * numbers are picked to divide evenly, as in 3840 / 1.28 = 3000.
 */
#include "platform/WindowScaling.h"

#include <gtest/gtest.h>

#include <vector>

namespace mirvane {
namespace {

ControlGeometry Box(double l, double t, double w, double h, ControlKind k = ControlKind::Boxed) {
  ControlGeometry g;
  g.kind = k;
  g.left = l, g.top = t, g.width = w, g.height = h;
  return g;
}
// A line is described by its two end points; left, top, width and height keep their defaults.
ControlGeometry Line(double x1, double y1, double x2, double y2) {
  ControlGeometry g;
  g.kind = ControlKind::Line;
  g.x1 = x1, g.y1 = y1, g.x2 = x2, g.y2 = y2;
  return g;
}

// The tests address the controls by index: 0 is an ordinary box, 1 a combo box, 2 a line, 3 a
// control without geometry and 4 a picture. A new control belongs at the end.
struct Layout {
  ControlGeometry window = Box(0, 0, 3840, 2560);
  std::vector<ControlGeometry> controls = {Box(128, 256, 1280, 640), Box(1280, 128, 2560, 315, ControlKind::ComboBox),
                                           Line(128, 1280, 3584, 1280), Box(0, 0, 0, 0, ControlKind::NoGeometry),
                                           Box(640, 640, 512, 512, ControlKind::Picture)};
};

TEST(ScaleFormToScreen, ShrinksOnA600PixelScreen) {
  Layout l;
  ScaleState st;
  st.ScreenScale = ScreenScaleFor(600);  // 1.28
  ScaleFormToScreen(l.window, l.controls, st);
  EXPECT_DOUBLE_EQ(l.window.width, 3000);
  EXPECT_DOUBLE_EQ(l.window.height, 2000);
  EXPECT_DOUBLE_EQ(l.controls[0].left, 100);
  EXPECT_DOUBLE_EQ(l.controls[0].top, 200);
  EXPECT_DOUBLE_EQ(l.controls[0].width, 1000);
  EXPECT_DOUBLE_EQ(l.controls[0].height, 500);
  EXPECT_DOUBLE_EQ(l.controls[1].width, 2000);
  EXPECT_DOUBLE_EQ(l.controls[1].height, 315);  // a combo box keeps its height
  EXPECT_DOUBLE_EQ(l.controls[2].x1, 100);
  EXPECT_DOUBLE_EQ(l.controls[2].x2, 2800);
  // 1280 / 1.28 is 1000, and the 35 is added after the division; added before, it would shrink
  // too.
  EXPECT_DOUBLE_EQ(l.controls[2].y1, 1000 + 35);  // lines move down after shrinking
  EXPECT_DOUBLE_EQ(l.controls[2].y2, 1000 + 35);
}

// Scaling needs a factor above 1: 768 gives exactly 1, 1080 less than 1, and an empty optional
// stands for a scale not yet set.
TEST(ScaleFormToScreen, NoChangeAt768OrHigherOrUnset) {
  for (std::optional<double> scale : {std::optional<double>(), std::optional<double>(ScreenScaleFor(768)),
                                      std::optional<double>(ScreenScaleFor(1080))}) {
    Layout l;
    const Layout original;
    ScaleState st;
    st.ScreenScale = scale;
    ScaleFormToScreen(l.window, l.controls, st);
    EXPECT_DOUBLE_EQ(l.window.height, original.window.height);
    EXPECT_DOUBLE_EQ(l.controls[0].width, original.controls[0].width);
    EXPECT_DOUBLE_EQ(l.controls[2].y1, original.controls[2].y1);  // not moved at exactly 768 either
  }
}

TEST(ScaleFormToDPI, DividesAt120OnBothAxesOnly) {
  {
    Layout l;
    ScaleState st;
    // 120 / 96 is 1.25, so the width 3840 becomes 3072 and the height 640 becomes 512.
    st.DpiX = st.DpiY = 120;
    ScaleFormToDPI(l.window, l.controls, st);
    EXPECT_FLOAT_EQ(st.DpiRatioX, 1.25f);
    EXPECT_DOUBLE_EQ(l.window.width, 3072);
    EXPECT_DOUBLE_EQ(l.controls[0].height, 512);
    EXPECT_DOUBLE_EQ(l.controls[1].height, 315);
    EXPECT_DOUBLE_EQ(l.controls[2].y1, 1024);  // no offset for lines here
  }
  // One axis at 120 is not enough, and a dpi of 0 on both leaves the form alone as well.
  for (auto [x, y] : {std::pair{120, 96}, std::pair{96, 96}, std::pair{0, 0}}) {
    Layout l;
    ScaleState st;
    st.DpiX = x, st.DpiY = y;
    ScaleFormToDPI(l.window, l.controls, st);
    EXPECT_DOUBLE_EQ(l.window.width, 3840) << x << "," << y;
    EXPECT_DOUBLE_EQ(l.controls[0].left, 128);
  }
}

TEST(ScaleFormToScreen, DockedBarKeepsItsPositionButShrinks) {
  ControlGeometry window = Box(0, 0, 1280, 1280);
  std::vector<ControlGeometry> c = {Box(0, 960, 1280, 320)};
  // Keeps the top at 960, where scaling would give 750, while the width still goes from 1280 to
  // 1000.
  c[0].fixedPosition = true;
  ScaleState st;
  st.ScreenScale = 1.28;
  ScaleFormToScreen(window, c, st);
  EXPECT_DOUBLE_EQ(c[0].top, 960);
  EXPECT_DOUBLE_EQ(c[0].width, 1000);
}

TEST(RestorePictureBoxScale, UndoesScreenThenAppliesDpiToSize) {
  ControlGeometry p = Box(100, 200, 300, 400, ControlKind::Picture);
  ScaleState st;
  st.ScreenScale = 1.28;
  st.DpiX = st.DpiY = 120;
  st.DpiRatioX = st.DpiRatioY = 1.25f;
  // The position is multiplied by the screen scale alone, 100 * 1.28 = 128; the size takes the dpi
  // ratio too, 300 * 1.28 * 1.25 = 480.
  RestorePictureBoxScale(p, st);
  EXPECT_DOUBLE_EQ(p.left, 128);
  EXPECT_DOUBLE_EQ(p.top, 256);
  EXPECT_DOUBLE_EQ(p.width, 300 * 1.28 * 1.25);
  EXPECT_DOUBLE_EQ(p.height, 400 * 1.28 * 1.25);
  // The same numbers in a control that is not a picture stay as they are.
  ControlGeometry label = Box(100, 200, 300, 400);
  RestorePictureBoxScale(label, st);
  EXPECT_DOUBLE_EQ(label.width, 300);
}

}  // namespace
}  // namespace mirvane
