/*
 * Checks the platform helpers that need no window: settings and registry files, colour and twip
 * conversion, help pages, the application folder and file filters. The tests that touch the disk
 * work in a temporary folder and point the program there through a process-wide override or a path
 * argument. An override is cleared with an empty string at the end, so that later tests see the
 * real folders again.
 */
#include "platform/Bgr.h"
#include "platform/HelpService.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Twips.h"
#include "platform/ui/Colors.h"
#include "platform/ui/QtFileDialogs.h"

#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

TEST(Paths, SettingsFileLivesUnderTheRedirectedAppData) {
  QTemporaryDir dir;
  SetAppDataFolderOverride(dir.path());
  EXPECT_EQ(SettingsFilePath(), dir.path() + "/Pellitor/Sandrel/Only Ostrevin/Config.ini");
  const QString writable = WritableAppFolder();
  EXPECT_TRUE(writable.startsWith(dir.path()));
  EXPECT_TRUE(QDir(writable).exists());
  SetAppDataFolderOverride({});
  EXPECT_FALSE(AppDataFolder().startsWith(dir.path()));
}

TEST(Registry, SectionsAndDefaults) {
  QTemporaryDir dir;
  SetRegistryFileOverride(dir.filePath("registry.ini"));
  EXPECT_EQ(GetSetting("Startup", "ViewMode", "0"), "0");
  SaveSetting("Startup", "ViewMode", "2");
  SaveSetting("Settings", "MainLeft", "1000");
  EXPECT_EQ(GetSetting("Startup", "ViewMode", "0"), "2");
  EXPECT_EQ(GetSetting("Settings", "MainLeft"), "1000");
  EXPECT_EQ(GetSetting("Settings", "ViewMode", "x"), "x");  // sections are apart
  DeleteSetting("Startup", "ViewMode");
  EXPECT_EQ(GetSetting("Startup", "ViewMode", "0"), "0");
  SetRegistryFileOverride({});
}

TEST(Colors, LayoutValuesAreBlueGreenRed) {
  // The lowest byte is red: 0xC0C000 splits into blue C0, green C0 and red 00, which gives {0, C0,
  // C0}.
  EXPECT_EQ(BgrToRgb(0xC0C000), (Rgb{0, 0xC0, 0xC0}));
  EXPECT_EQ(BgrToRgb(0xFFFFC0), (Rgb{0xC0, 0xFF, 0xFF}));
  EXPECT_EQ(BgrColor(0x000080), QColor(128, 0, 0));  // dark red
  // The way back: red 0x12 lands in the lowest byte and blue 0x56 in the highest.
  EXPECT_EQ(ColorToBgr(QColor(0x12, 0x34, 0x56)), 0x563412u);
}

TEST(Twips, FifteenTwipsPerPixel) {
  EXPECT_EQ(TwipsToPixels(1440), 96);
  // Rounds to the nearest pixel: 7 / 15 is 0.47 and gives 0, while 8 / 15 is 0.53 and gives 1.
  EXPECT_EQ(TwipsToPixels(7), 0);
  EXPECT_EQ(TwipsToPixels(8), 1);
  EXPECT_EQ(PixelsToTwips(10), 150);
  // The edges are rounded, not the size: left 1118 / 15 gives 75 and right (1118 + 1572) / 15
  // gives 179, so the width is 104, where 1572 / 15 by itself would round to 105.
  EXPECT_EQ(TwipRectToPixels(1118, 900, 1572, 468), QRect(75, 60, 104, 31));
  // Neighbours share an edge after rounding.
  const QRect a = TwipRectToPixels(0, 0, 1455, 285), b = TwipRectToPixels(1440, 0, 1455, 285);
  // QRect::right() is left + width - 1, hence the + 1 to get the shared edge at 96.
  EXPECT_EQ(TwipRectToPixels(0, 0, 1440, 285).right() + 1, b.left());
  EXPECT_GT(a.width(), 0);
}

TEST(HelpService, TopicPageOrContentsOrNothing) {
  QTemporaryDir dir;
  SetApplicationFolderOverride(dir.path());
  EXPECT_TRUE(HelpPagePath(40).isEmpty());
  QDir(dir.path()).mkpath("help");
  // Opening for writing creates an empty file, and the temporary QFile closes it at once; the
  // lookup needs no content.
  QFile(dir.filePath("help/index.html")).open(QIODevice::WriteOnly);
  QFile(dir.filePath("help/topic-40.html")).open(QIODevice::WriteOnly);
  EXPECT_EQ(HelpPagePath(40), dir.filePath("help/topic-40.html"));
  EXPECT_EQ(HelpPagePath(41), dir.filePath("help/index.html"));
  SetApplicationFolderOverride({});
}

TEST(ApplicationFolder, InstalledDataUnderShareThenTheBuildTreesElseBesideTheBinary) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString bin = dir.filePath("bin");
  QDir(dir.path()).mkpath("bin");
  EXPECT_EQ(ApplicationFolderFor(bin), bin);
  QDir(bin).mkpath("share/mirvane/help");  // the build tree's copy
  EXPECT_EQ(ApplicationFolderFor(bin), dir.filePath("bin/share/mirvane"));
  // Both share folders exist from here on, so this also shows that the one beside `bin` goes
  // before the one inside it.
  QDir(dir.path()).mkpath("share/mirvane/help");  // installed
  EXPECT_EQ(ApplicationFolderFor(bin), dir.filePath("share/mirvane"));
}

// The program built here finds the data the build copied for it.
TEST(ApplicationFolder, TheBuildTreesProgramFindsItsHelpAndPrintFont) {
  const QString folder = ApplicationFolderFor(QStringLiteral(MIRVANE_TEST_BINARY_DIR));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/help/index.html"))) << folder.toStdString();
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/pascii2.txt"))) << folder.toStdString();
}

TEST(QtFileDialogs, FilterPairsBecomeNameFilters) {
  // The input alternates names and patterns, split by "|"; semicolons between patterns become
  // spaces and the pairs are joined with ";;".
  EXPECT_EQ(QtNameFilters("Program files|*.kw6;*.jw6|All|*.*"), "Program files (*.kw6 *.jw6);;All (*.*)");
  // A name that already ends in its pattern does not get it a second time.
  EXPECT_EQ(QtNameFilters("kw6 (*.kw6)|*.kw6"), "kw6 (*.kw6)");
  EXPECT_EQ(QtNameFilters(""), "");
}

}  // namespace
}  // namespace mirvane
