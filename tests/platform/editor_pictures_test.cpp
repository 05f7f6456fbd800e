// The toolbox button icons are drawn when first asked for, at the pixel ratio
// asked for: each ratio must still get its own drawing and the disabled look.

#include "platform/ui/EditorPictures.h"

#include <QImage>
#include <QList>
#include <QSize>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

bool HasInk(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) return true;
    }
  }
  return false;
}

TEST(ToolboxButtonIcon, EachRatioGetsItsOwnDrawingWhicheverIsAskedFirst) {
  struct Case {
    const char* key;
    bool doubleFirst;
  };
  const Case cases[] = {
      {"Inputs", false},          {"Relay Outputs", true}, {"Auxilary Relays", false}, {"Counters", true},
      {"Timers", false},          {"Real Time Clock", true}, {"Compare Counters", false}, {"Analog Functions", true},
      {"Text", false},            {"Z Keys", true},        {"Hour Meter", false},      {"Hide", true},
      {"Show", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const QIcon icon = ToolboxButtonIcon(QString::fromLatin1(c.key));
    ASSERT_FALSE(icon.isNull());
    QPixmap twice, once;
    if (c.doubleFirst) twice = icon.pixmap(QSize(32, 32), 2.0);
    once = icon.pixmap(QSize(32, 32), 1.0);
    if (!c.doubleFirst) twice = icon.pixmap(QSize(32, 32), 2.0);

    EXPECT_EQ(once.size(), QSize(32, 32));
    EXPECT_EQ(once.devicePixelRatio(), 1.0);
    EXPECT_EQ(twice.size(), QSize(64, 64)) << "drawn at double size, not the plain one stretched";
    EXPECT_EQ(twice.devicePixelRatio(), 2.0);
    EXPECT_TRUE(HasInk(once.toImage()));
    EXPECT_TRUE(HasInk(twice.toImage()));
    EXPECT_NE(twice.toImage(), once.scaled(64, 64).toImage());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(64, 64)}));
    EXPECT_EQ(icon.actualSize(QSize(32, 32)), QSize(32, 32));

    const QPixmap disabled = icon.pixmap(QSize(32, 32), 1.0, QIcon::Disabled);
    EXPECT_EQ(disabled.size(), QSize(32, 32));
    EXPECT_NE(disabled.toImage(), once.toImage()) << "greyed by the style";

    // Drawn once per process: the same icon, the same pixels, handed out again.
    const QIcon again = ToolboxButtonIcon(QString::fromLatin1(c.key));
    EXPECT_EQ(again.cacheKey(), icon.cacheKey());
    EXPECT_EQ(again.pixmap(QSize(32, 32), 1.0).toImage(), once.toImage());
  }
}

}  // namespace
}  // namespace mirvane
