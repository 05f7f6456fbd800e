// The pictures shipped drawn: every tool bar picture and every toolbox class
// button at the size the windows show them is today's drawing, and the icons
// show the shipped picture at that size and draw any other size afresh.
#include "platform/ui/EditorPictures.h"
#include "platform/ui/ShippedPictures.h"
#include "shell/ui/ShellPictures.h"
#include "support/ImageCompare.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace mirvane {
namespace {

using testing::DifferingShare;

const QSize kToolbarSize(24, 24);
const QSize kClassButtonSize(32, 32);

QStringList ToolbarPictureNames() {
  QStringList names;
  for (const QString& file : QDir(QStringLiteral(":/pictures/toolbar")).entryList({QStringLiteral("*.svg")}))
    names << file.chopped(4);
  return names;
}

const QStringList& ClassButtonKeys() {
  static const QStringList keys{
      QStringLiteral("Inputs"),           QStringLiteral("Relay Outputs"), QStringLiteral("Auxilary Relays"),
      QStringLiteral("Counters"),         QStringLiteral("Timers"),        QStringLiteral("Real Time Clock"),
      QStringLiteral("Compare Counters"), QStringLiteral("Analog Functions"), QStringLiteral("Text"),
      QStringLiteral("Z Keys"),           QStringLiteral("Hour Meter"),    QStringLiteral("Hide"),
      QStringLiteral("Show")};
  return keys;
}

// MIRVANE_WRITE_PICTURES=<folder> writes today's drawings under the names the
// program looks for; they go to src/resources/pictures/drawn/.
void WriteTodaysDrawings() {
  const char* writeTo = std::getenv("MIRVANE_WRITE_PICTURES");
  if (!writeTo || !*writeTo) return;
  const QString folder = QString::fromLocal8Bit(writeTo);
  QDir().mkpath(folder);
  QList<std::pair<QString, QImage>> toolbar, classButtons;
  for (const QString& name : ToolbarPictureNames()) {
    const QString file = ToolbarIconFile(name);
    toolbar.append({ShippedSvgPictureName(file), DrawSvgPicture(file, kToolbarSize)});
  }
  for (const QString& key : ClassButtonKeys())
    classButtons.append({ShippedToolboxButtonName(key), DrawToolboxButtonPicture(key)});
  ASSERT_TRUE(WriteShippedPictureSheet(folder, kToolbarSize, toolbar));
  ASSERT_TRUE(WriteShippedPictureSheet(folder, kClassButtonSize, classButtons));
}

TEST(ShippedPictures, AreTodaysDrawings) {
  WriteTodaysDrawings();
  const char* hint = ": run test_shell with MIRVANE_WRITE_PICTURES set to draw it";
  const QStringList toolbar = ToolbarPictureNames();
  ASSERT_FALSE(toolbar.isEmpty());
  for (const QString& name : toolbar) {
    SCOPED_TRACE(name.toStdString());
    const QString file = ToolbarIconFile(name);
    const QImage shipped = ShippedPicture(ShippedSvgPictureName(file), kToolbarSize);
    ASSERT_FALSE(shipped.isNull()) << "no shipped picture" << hint;
    // No words in these: only the faintest edges may differ.
    EXPECT_LT(DifferingShare(shipped, DrawSvgPicture(file, kToolbarSize)), 0.01);
  }
  // The class buttons carry words, which another machine's fonts may shape a
  // little apart: each picture is held to be its own button's drawing, nearer
  // to it than to any other button's.
  QList<QImage> drawn;
  for (const QString& key : ClassButtonKeys()) drawn << DrawToolboxButtonPicture(key);
  for (qsizetype i = 0; i < ClassButtonKeys().size(); ++i) {
    const QString& key = ClassButtonKeys()[i];
    SCOPED_TRACE(key.toStdString());
    const QImage shipped = ShippedPicture(ShippedToolboxButtonName(key), kClassButtonSize);
    ASSERT_FALSE(shipped.isNull()) << "no shipped picture" << hint;
    const double own = DifferingShare(shipped, drawn[i]);
    EXPECT_LT(own, 0.05);
    for (qsizetype k = 0; k < drawn.size(); ++k) {
      if (k != i && drawn[k] != drawn[i]) {
        EXPECT_LT(own, DifferingShare(shipped, drawn[k])) << "nearer to " << ClassButtonKeys()[k].toStdString();
      }
    }
  }
}

// The start-up reads the sheets on a worker while it builds the windows; the
// pictures taken from there are the ones read when asked for. (CTest runs each
// test in a process of its own, so nothing was read before.)
TEST(ShippedPictures, ReadAheadGivesTheSamePictures) {
  ReadShippedPicturesAhead();
  for (const QString& key : ClassButtonKeys()) {
    SCOPED_TRACE(key.toStdString());
    const QImage ahead = ShippedPicture(ShippedToolboxButtonName(key), kClassButtonSize);
    ASSERT_FALSE(ahead.isNull());
    EXPECT_LT(DifferingShare(ahead, DrawToolboxButtonPicture(key)), 0.05);
  }
  const QString file = ToolbarIconFile(QStringLiteral("save"));
  const QImage ahead = ShippedPicture(ShippedSvgPictureName(file), kToolbarSize);
  ASSERT_FALSE(ahead.isNull());
  EXPECT_LT(DifferingShare(ahead, DrawSvgPicture(file, kToolbarSize)), 0.01);
  ReadShippedPicturesAhead();  // once read, nothing more to do
  EXPECT_EQ(ShippedPicture(ShippedSvgPictureName(file), kToolbarSize), ahead);
}

TEST(ShippedPictures, IconsShowThemAtTheirOwnSizeAndDrawOtherSizes) {
  for (const QString& name : {QStringLiteral("new"), QStringLiteral("transfer")}) {
    SCOPED_TRACE(name.toStdString());
    const QString file = ToolbarIconFile(name);
    const QIcon icon = ToolbarIcon(name);
    const QImage shipped = ShippedPicture(ShippedSvgPictureName(file), kToolbarSize);
    EXPECT_EQ(icon.pixmap(kToolbarSize, 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), shipped);
    EXPECT_EQ(icon.pixmap(QSize(40, 40), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              DrawSvgPicture(file, QSize(40, 40)));
    const QPixmap twice = icon.pixmap(kToolbarSize, 2.0);
    EXPECT_EQ(twice.size(), kToolbarSize * 2) << "drawn at double size, not the shipped one stretched";
    const QImage disabled = icon.pixmap(kToolbarSize, 1.0, QIcon::Disabled).toImage();
    EXPECT_EQ(disabled.size(), kToolbarSize);
    EXPECT_NE(disabled.convertToFormat(QImage::Format_ARGB32_Premultiplied), shipped) << "greyed by the style";
  }
  for (const QString& key : {QStringLiteral("Inputs"), QStringLiteral("Analog Functions")}) {
    SCOPED_TRACE(key.toStdString());
    const QIcon icon = ToolboxButtonIcon(key);
    EXPECT_EQ(icon.pixmap(kClassButtonSize, 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              ShippedPicture(ShippedToolboxButtonName(key), kClassButtonSize));
  }
}

}  // namespace
}  // namespace mirvane
