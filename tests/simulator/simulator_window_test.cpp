// Options > Device Simulator in the main window: the checks before it opens,
// the editing commands while it is open, the hand-off through the image file,
// the read-back at close, and a real run in the window.

#include "model/ProgramFile.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TimingProfile.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "simulator/QuendraLibrary.h"
#include "simulator/ScreenRows.h"
#include "simulator/SimulationImageFile.h"
#include "simulator/SimulatorReadBack.h"
#include "simulator/ui/SimulatorPictures.h"
#include "model/ModelTable.h"
#include "shell/ui/SimulatorHost.h"
#include "support/CommandPrinters.h"
#include "support/RealMainWindow.h"
#include "support/FakeSimulationLibrary.h"
#include "support/ImageCompare.h"
#include "support/ProgramBuilder.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <map>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;
using test::ScreenRows;

// Test fixture that runs the real main window over a temporary directory, with scripted prompts
// and fake simulation libraries. A test fills ctx through LoadProgram, opens the simulator through
// its menu command, works on host->window() and closes it again. Tests that need another library
// install a host of their own and point host at it, so the helpers below follow whichever host was
// installed last.
class SimulatorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    profile.SimLibraryWaitMs = 0;
    // The profile is handed over by address and belongs to the fixture, so TearDown takes it back
    // with SetTiming(nullptr) before the member goes away. The main window is closed before that,
    // while the profile is still in force.
    SetTiming(&profile);
    w = test::OpenRealMainWindow(ctx, dir);
    host = InstallDeviceSimulator(*w, ctx, &libs);
    host->showMaximized = false;
    QApplication::processEvents();
  }
  void TearDown() override {
    test::CloseRealMainWindow(w);
    SetTiming(nullptr);
  }
  // Assigns over the whole program data, so nothing in it survives from a program loaded earlier
  // in the same test.
  void LoadProgram(const ProgramBuilder& b) {
    ctx.document.Replace([&](ProgramData& p) { p = b.build(); });
    QApplication::processEvents();
  }
  void Open() {
    w->RunCommand(CommandId::mnuOptionDevSim);
    QApplication::processEvents();
  }
  // An ASSERT in a helper leaves just the helper, not the test that called it. Events are
  // processed after the close so that queued work is done before the caller looks at the window
  // pointer, the commands or the file.
  void CloseWindow() {
    ASSERT_TRUE(host->window());
    host->window()->close();
    QApplication::processEvents();
  }
  bool Enabled(CommandId item) const { return w->action(item)->isEnabled(); }
  // Worked out anew at each call, so the answer follows the path the program has at that moment.
  QString ImagePath() const { return SimulationImagePath(ctx.program); }

  TimingProfile profile;
  QTemporaryDir dir;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  FakeSimulationLibraries libs;
  std::unique_ptr<frmMain> w;
  SimulatorHost* host = nullptr;
};

TEST_F(SimulatorWindowTest, EmptyLadderOpensAndTheEditingCommandsWaitForTheClose) {
  ASSERT_TRUE(Enabled(CommandId::mnuFileNew));
  Open();
  ASSERT_TRUE(host->window());
  EXPECT_TRUE(prompts.shown().empty());
  // The whole log is compared, so an additional library call during the opening would fail here
  // too.
  EXPECT_EQ(libs.log, (QStringList{QStringLiteral("InitialiseDLL 0"), QStringLiteral("StartDLLTimer")}));
  EXPECT_EQ(QString::fromLocal8Bit(libs.classic.initPath), ImagePath());
  EXPECT_TRUE(ImagePath().startsWith(dir.filePath("appdata"))) << "an unsaved program's file is per user";
  EXPECT_EQ(QFileInfo(ImagePath()).size(), 4206);
  EXPECT_FALSE(Enabled(CommandId::mnuFileNew));
  EXPECT_FALSE(Enabled(CommandId::mnuEditPaste));
  EXPECT_FALSE(Enabled(CommandId::mnuSimulationEnd));
  EXPECT_TRUE(Enabled(CommandId::mnuOptionDevSim));
  ASSERT_TRUE(w->toolboxSubWindow());
  EXPECT_FALSE(w->toolboxSubWindow()->isEnabled());

  Open();  // again: brought to the front, no second load
  EXPECT_EQ(libs.log.count(QStringLiteral("InitialiseDLL 0")), 1);

  CloseWindow();
  EXPECT_FALSE(host->window());
  EXPECT_EQ(libs.log.last(), QStringLiteral("EndDLLTimer"));
  EXPECT_TRUE(Enabled(CommandId::mnuFileNew));
  EXPECT_TRUE(w->toolboxSubWindow()->isEnabled());
  EXPECT_FALSE(QFile::exists(ImagePath())) << "the unsaved program's file is deleted at close";
  // Closing reads the image file back into the program; an untouched file must not mark the
  // program as modified.
  EXPECT_FALSE(ctx.program.ProgramModified);
}

TEST_F(SimulatorWindowTest, ProgramWithErrorsDoesNotOpen) {
  ProgramBuilder b;
  b.line(0).contact(I(1));  // no coil
  LoadProgram(b);
  Open();
  EXPECT_FALSE(host->window());
  // Must stop the test when there is no prompt, because back() on an empty list is undefined. The
  // last prompt is the one checked, so others may come before it.
  ASSERT_FALSE(prompts.shown().empty());
  EXPECT_TRUE(prompts.shown().back().text.startsWith(QStringLiteral("Few errors have been noticed")))
      << prompts.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(prompts.shown().back().text.contains(QStringLiteral("Please verify the program before proceeding.")));
  // An empty log shows that the program is checked before the library is called at all.
  EXPECT_TRUE(libs.log.isEmpty());
  EXPECT_TRUE(Enabled(CommandId::mnuFileNew));
}

TEST_F(SimulatorWindowTest, LibraryFailureShowsAMessageAndGivesTheEditorBack) {
  // Model 9 runs on the NewTimeSwitch library, so the failure has to be scripted on that fake. The
  // default model used in the empty ladder test starts the classic one and would never meet it.
  libs.newTimeSwitch.initResult = 1;
  ProgramBuilder b;
  b.model(9).line(0).contact(I(1)).coil(Q(1));
  LoadProgram(b);
  Open();
  EXPECT_FALSE(host->window());
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("scripted failure"));
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
  EXPECT_TRUE(Enabled(CommandId::mnuFileNew));
  EXPECT_TRUE(w->toolboxSubWindow()->isEnabled());
  EXPECT_FALSE(QFile::exists(ImagePath()));
}

TEST_F(SimulatorWindowTest, ReadBackTakesAnUndoStepOnlyWhenTheProgramChanged) {
  ProgramBuilder b;
  b.model(9).modules(true, false, false);
  b.line(0).contact(I(1)).coil(T(1));
  b.line(1).contact(T(1)).coil(Q(1));
  b.timerPreset1(1, {0, 0, 5, 0});
  LoadProgram(b);
  // With a path set, the image file goes beside the program under its base name, here Pump.LAD,
  // instead of into the per-user folder. The modified flag is cleared after loading, so the check
  // after the close sees the effect of the close alone.
  ctx.program.ProgramPath = dir.filePath("Pump.kw6");
  ctx.program.ProgramModified = false;

  // Unchanged: nothing to undo, still unmodified.
  Open();
  ASSERT_TRUE(host->window());
  EXPECT_EQ(QFileInfo(dir.filePath("Pump.LAD")).size(), 4212);
  // Compared before and after rather than expected to be false, so the check does not depend on
  // whether loading the program already left an undo step.
  const bool couldUndo = ctx.Undo.CanUndoMore();
  CloseWindow();
  EXPECT_FALSE(ctx.program.ProgramModified);
  EXPECT_EQ(ctx.Undo.CanUndoMore(), couldUndo);
  EXPECT_FALSE(QFile::exists(dir.filePath("Pump.LAD")));

  // The library changed a preset and dropped Ext A: both come back, as one undo step.
  Open();
  ASSERT_TRUE(host->window());
  // From here the test plays the library's part by rewriting the file while the window is open.
  // The two changes sit in different places: the module choice in the header, the timer preset in
  // the packed tables.
  auto contents = ReadSimulationImageFile(dir.filePath("Pump.LAD"), 11);
  ASSERT_TRUE(contents);
  contents->header[4] = 0;
  // The preset is changed in a copy. ctx.program keeps its old value until the close, so the new
  // one found there afterwards can have come only through the file.
  ProgramData changed = ctx.program;
  changed.TimerTable[0][5] = 2;
  ASSERT_TRUE(PackImageTables(changed, contents->image, false).ok);
  ASSERT_TRUE(WriteSimulationImageFile(dir.filePath("Pump.LAD"), *contents));
  CloseWindow();
  EXPECT_TRUE(ctx.program.ProgramModified);
  EXPECT_TRUE(ctx.Undo.CanUndoMore());
  EXPECT_EQ(ctx.program.TimerTable[0][5], 2);
  EXPECT_EQ(ctx.program.ExtModuleSelected, (std::array<int, 3>{0, 0, 0}));
  EXPECT_FALSE(QFile::exists(dir.filePath("Pump.LAD")));
}

TEST_F(SimulatorWindowTest, RunModeLeavesTheProgramAloneButDeletesTheFile) {
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(1));
  LoadProgram(b);
  Open();
  ASSERT_TRUE(host->window());
  // ReadWrite keeps the existing bytes, where WriteOnly alone would truncate the file. The cells
  // start at byte 16 with one byte each, so cell c of line n lies at 16 + n * kCellsPerLine + c,
  // which is 16 for the first contact. The file is closed before the window is, so that the change
  // is on disk by then.
  QFile f(ImagePath());
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.seek(16 + 0 * kCellsPerLine + 0);
  f.write("\x02", 1);  // the contact became J1
  f.close();
  // Set only around the close, so that the opening and the teardown run with the flag off. The
  // contact must still be I1 afterwards, although the file says otherwise.
  ctx.RunMode = true;
  CloseWindow();
  ctx.RunMode = false;
  EXPECT_EQ(ctx.program.Cell(0, 0), KindInfo(ElementKind::I).noCode);
  EXPECT_FALSE(QFile::exists(ImagePath()));
}

TEST_F(SimulatorWindowTest, RealLibraryRunsTheProgramInTheWindow) {
  // The clock and the libraries are locals of the test body and are destroyed before TearDown
  // runs, so the simulator window that uses them has to be closed at the end of the body.
  ManualRunClock clock(4, 10 * 360000);
  QuendraLibraries real(&clock);
  host = InstallDeviceSimulator(*w, ctx, &real);
  // The setting belongs to the host, so it has to be repeated for the one just installed.
  host->showMaximized = false;
  ProgramBuilder b;
  b.model(0).line(0).contact(I(1)).coil(Q(1));
  LoadProgram(b);
  Open();
  ASSERT_TRUE(host->window());
  frmDevSimulation& win = *host->window();
  DeviceSimulation& sim = win.simulation();
  // With the window's timers stopped, the library runs only when the test calls InfinitTick, and
  // the lamp states no longer depend on real time. They are stopped again after the click, in case
  // handling it started them.
  sim.StopTimers();
  sim.InfinitTick();
  EXPECT_FALSE(sim.lampOn[0][0]);
  const QRectF sw = SimulatorCanvas::SwitchRect(0, 0);
  QTest::mouseClick(win.canvas(), Qt::LeftButton, {}, sw.center().toPoint());
  sim.StopTimers();
  EXPECT_TRUE(sim.inputChecked[0][0]);
  clock.Advance(0.1);
  sim.InfinitTick();
  EXPECT_TRUE(sim.lampOn[0][0]);
  QChar first(sim.screen.cells[0]);
  EXPECT_EQ(first, QChar(u'I'));
  // Cell 0 of the screen is the letter I, so the digit of input n on the first row is cell n.
  EXPECT_TRUE(sim.screen.lit[1]) << "input 1 lit on the status screen";
  CloseWindow();
  EXPECT_FALSE(ctx.program.ProgramModified);
}

TEST_F(SimulatorWindowTest, DisplayKeysPageThroughTheMessagesAndPressTheZKeys) {
  // The time of day counts 360000 to the hour, that is hundredths of a second: 8 * 360000 is the
  // 08:00 expected on the status screen below.
  ManualRunClock clock(2, 8 * 360000);
  QuendraLibraries real(&clock);
  host = InstallDeviceSimulator(*w, ctx, &real);
  host->showMaximized = false;
  ProgramBuilder b;
  b.model(4);
  b.line(0).contact(I(1)).coil(X(1));
  b.line(1).contact(I(2)).coil(X(3));
  b.line(2).contact(I(3)).coil(X(7));
  // Ties the Z1 key to a lamp, so that the test can see the key reach the program and not just the
  // screen.
  b.line(3).contact(Z(1)).coil(Q(1));
  // A message is 36 characters, three screen rows of 12. The padding matters: "LEVEL LOW" needs
  // three spaces after it for "TANK 1" to begin the second row.
  b.softText(1, "LEVEL LOW   TANK 1      CHECK PUMP  ");
  b.softText(3, "DOOR OPEN   GATE 2      CLOSE IT    ");
  b.softText(7, "MOTOR HOT   LINE 5      WAIT        ");
  LoadProgram(b);
  Open();
  ASSERT_TRUE(host->window());
  frmDevSimulation& win = *host->window();
  win.resize(1060, 790);
  DeviceSimulation& sim = win.simulation();
  SimulatorCanvas* canvas = win.canvas();
  sim.StopTimers();
  // One step under the test's control: the clock moves by 0.05, the library makes one pass, and
  // the events then let the window catch up before anything is compared or photographed.
  const auto tick = [&] {
    sim.StopTimers();  // the test runs the library itself
    clock.Advance(0.05);
    sim.InfinitTick();
    QApplication::processEvents();
  };
  tick();
  EXPECT_EQ(ScreenRows(sim.screen), (QStringList{"I12345678   ", "          TU", "Q1234  08:00"}));
  // Closes inputs 1 to 3, which switches on X1, X3 and X7 together. The highest number is expected
  // on top, and paging then goes to 3 and 1, passing over the numbers without a coil.
  for (int input = 0; input < 3; ++input)
    QTest::mouseClick(canvas, Qt::LeftButton, {}, SimulatorCanvas::SwitchRect(0, input).center().toPoint());
  tick();
  const QStringList x7{"MOTOR HOT   ", "LINE 5      ", "WAIT        "};
  const QStringList x3{"DOOR OPEN   ", "GATE 2      ", "CLOSE IT    "};
  const QStringList x1{"LEVEL LOW   ", "TANK 1      ", "CHECK PUMP  "};
  EXPECT_EQ(ScreenRows(sim.screen), x7);
  test::Shot(win, QStringLiteral("simulator_display_top_message"));

  // Up is Z4: the next message; a click on the Z4 key: the one after.
  QTest::keyClick(canvas, Qt::Key_Up);
  tick();
  EXPECT_EQ(ScreenRows(sim.screen), x3);
  // The key's rectangle is relative to the body picture, so the corner of the base's body is added
  // to get a point on the canvas.
  const QPointF z4 = SimulatorCanvas::BodyRect(0).topLeft() + SimKeyShapeRect(ShapeZ4).center();
  QTest::mouseClick(canvas, Qt::LeftButton, {}, z4.toPoint());
  tick();
  EXPECT_EQ(ScreenRows(sim.screen), x1);
  test::Shot(win, QStringLiteral("simulator_display_third_message"));
  for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Escape, Qt::Key_Return}) QTest::keyClick(canvas, key);
  tick();
  EXPECT_EQ(ScreenRows(sim.screen), x1) << "DEL, ESC and OK change nothing";

  // Insert is ALT: the Z keys; Left held is Z1, which lights Q1.
  QTest::keyClick(canvas, Qt::Key_Insert);
  // Uses keyPress because keyClick would release the key again before the library had run a pass.
  // The key stays down over both ticks until the release below.
  QTest::keyPress(canvas, Qt::Key_Left);
  tick();
  tick();
  EXPECT_EQ(ScreenRows(sim.screen), (QStringList{"     Z4     ", "  Z1    Z3  ", "     Z2     "}));
  // Cells are counted along rows of 12, so 14 and 15 are columns 2 and 3 of the second row, the
  // two characters of "Z1".
  EXPECT_TRUE(sim.screen.lit[14] && sim.screen.lit[15]) << "Z1 shows held";
  EXPECT_TRUE(sim.lampOn[0][0]);
  test::Shot(win, QStringLiteral("simulator_display_z_keys"));
  QTest::keyRelease(canvas, Qt::Key_Left);
  QTest::keyClick(canvas, Qt::Key_Insert);
  tick();
  tick();
  EXPECT_FALSE(sim.lampOn[0][0]);
  // The screen returns to X1's message and not to the top one, so the place reached by paging
  // outlives the Z-key mode.
  EXPECT_EQ(ScreenRows(sim.screen), x1) << "the Z-key mode ends on the message it covered";
  CloseWindow();
}

// One picture to take. ext holds 1 for a module that is fitted, in the order A, B, C, so {1, 0, 1}
// is the case named AC.
struct ShotCase {
  int model;
  std::array<int, 3> ext;
  const char* name;
};

TEST_F(SimulatorWindowTest, ScreenshotsOfFourModels) {
  // 9 * 360000 + 41 * 6000 is 3486000 hundredths of a second, or 09:41. A fixed time keeps the
  // clock on the screen the same from run to run.
  ManualRunClock clock(3, 9 * 360000 + 41 * 6000);
  QuendraLibraries real(&clock);
  host = InstallDeviceSimulator(*w, ctx, &real);
  host->showMaximized = false;
  const ShotCase cases[] = {{4, {0, 0, 0}, "simulator_model4"},
                            {13, {1, 0, 1}, "simulator_model13_AC"},
                            {9, {0, 1, 0}, "simulator_model9_B"},
                            {11, {1, 1, 1}, "simulator_model11_ABC"}};
  for (const ShotCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramBuilder b;
    b.model(c.model).modules(c.ext[0] == 1, c.ext[1] == 1, c.ext[2] == 1);
    b.line(0).contact(I(1)).coil(Q(1));
    b.line(1).contact(I(3)).coil(Q(3));
    LoadProgram(b);
    Open();
    ASSERT_TRUE(host->window());
    frmDevSimulation& win = *host->window();
    DeviceSimulation& sim = win.simulation();
    sim.StopTimers();
    win.resize(1060, 790);
    // Models that SimLedModel picks out get a run/stop toggle first, since the lamp checks below
    // expect the program to be running for all four cases.
    if (SimLedModel(c.model)) sim.ToggleRunStop();
    sim.InputClick(0, 0, true);
    sim.InputClick(0, 2, true);
    // Module 0 is the base, so ext[e] belongs to module e + 1: Ext B, at ext[1], is module 2 here.
    if (c.ext[1] == 1) sim.InputClick(2, 1, true);
    if (SimAnalogModel(c.model)) sim.SetBarValue(0, 1, 388);
    sim.StopTimers();
    sim.InfinitTick();
    EXPECT_TRUE(sim.lampOn[0][0]);
    EXPECT_TRUE(sim.lampOn[0][2]);
    QApplication::processEvents();
    test::Shot(win, QString::fromLatin1(c.name));
    CloseWindow();
  }
}

// The base's name plate carries the program's model, as the model table names
// it: two models on the same body picture show two names, each drawn as the
// body picture with that name.
TEST_F(SimulatorWindowTest, TheBaseCarriesTheModelsName) {
  std::map<int, QImage> plates;
  // Models 4 and 10 share a body picture, which the comparison after the loop relies on.
  for (int model : {4, 10, 6}) {
    SCOPED_TRACE(model);
    ProgramBuilder b;
    b.model(model);
    b.line(0).contact(I(1)).coil(Q(1));
    LoadProgram(b);
    Open();
    ASSERT_TRUE(host->window());
    SimulatorCanvas* canvas = host->window()->canvas();
    const QString name = QString::fromLatin1(ModelRowOf(model)->name);
    EXPECT_EQ(canvas->BaseName(), name);
    const QRect body = SimulatorCanvas::BodyRect(0).toRect();
    // Starts 62 pixels above the bottom edge and ends 40 above it, across the full width.
    // Comparing this strip alone leaves out other parts of the canvas drawn over the body, such as
    // the screen.
    const QRect plate(0, body.height() - 62, body.width(), 22);  // the plate's strip of the body
    const QImage shown = canvas->grab(body).toImage().convertToFormat(QImage::Format_RGB32).copy(plate);
    QImage expected(body.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before the picture is drawn over it.
    expected.fill(Qt::white);
    {
      // The inner block ends the painter, so that drawing on the image is finished before it is
      // read.
      QPainter p(&expected);
      p.setRenderHint(QPainter::Antialiasing);
      QSvgRenderer svg(SimulatorPictureSvg(LayoutForModel(model, {0, 0, 0}).baseBody, name));
      svg.render(&p, QRectF(expected.rect()));
    }
    EXPECT_LT(DifferingShare(shown, expected.copy(plate)), 0.001) << DifferingShare(shown, expected.copy(plate));
    plates[model] = shown;
    test::Shot(*canvas, QStringLiteral("simulator_name_model%1").arg(model));
    CloseWindow();
  }
  // Two different names must differ by more than three times the 0.001 allowed above. Without this
  // check, a name too faint to matter in the comparison could go unnoticed.
  EXPECT_GT(DifferingShare(plates[4], plates[10]), 0.003) << "one body picture, two names";
}

// Whether a line drawn with the picture's two-pixel pen touches `r`.
bool Crosses(const QRectF& r, const QLineF& l) {
  // The pen reaches one pixel to either side of the line, so the rectangle grows by one all round:
  // a right edge at 20 becomes 21, and a vertical line at 20.5 counts as touching.
  const QRectF clear = r.adjusted(-1, -1, 1, 1);
  // Catches a line lying wholly inside, which meets none of the four edges. The edge test then
  // finds lines that pass through with both ends outside.
  if (clear.contains(l.p1()) || clear.contains(l.p2())) return true;
  const QLineF edges[4] = {{clear.topLeft(), clear.topRight()}, {clear.topRight(), clear.bottomRight()},
                           {clear.bottomRight(), clear.bottomLeft()}, {clear.bottomLeft(), clear.topLeft()}};
  // A bounded intersection lies on both segments; an unbounded one would be where their extensions
  // meet, which is no contact.
  for (const QLineF& e : edges)
    if (l.intersects(e) == QLineF::BoundedIntersection) return true;
  return false;
}

QString RectText(const QRectF& r) {
  return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Every label of the picture -- the names over the input switches and beside
// the output lamps, and the voltage labels of inputs 7 and 8 -- stands clear
// of every wire, bar, switch, lamp and body drawn and of every other label,
// inside the picture, and holds its widest text: for each of the 16 models
// with each choice of expansion modules.
TEST(SimulatorCanvasGeometry, LabelsCrossNothingDrawn) {
  QStringList problems;
  for (int model = 0; model < 16; ++model) {
    for (int mask = 0; mask < 8; ++mask) {
      // Bit 0 of the mask is Ext A, bit 1 Ext B and bit 2 Ext C, so mask 5 gives {1, 0, 1}.
      const std::array<int, 3> ext = {mask & 1, (mask >> 1) & 1, (mask >> 2) & 1};
      const QString where = QStringLiteral("model %1 ext %2%3%4: ").arg(model).arg(ext[0]).arg(ext[1]).arg(ext[2]);
      FakeSimulationLibraries libs;
      DeviceSimulation sim(model, ext, libs.Library(SimVariantOf(model)));
      SimulatorCanvas canvas(sim);
      const SimulatorLayout& l = sim.Layout();
      const std::vector<SimulatorCanvas::Wire> wires = SimulatorCanvas::Wires(l);

      struct Label {
        QString name;
        QRectF rect;
        QString widest;
        QFontMetricsF metrics;
      };
      std::vector<Label> labels;
      std::vector<std::pair<QString, QRectF>> drawn = {{"supply switch", SimulatorCanvas::SupplySwitchRect()},
                                                       {"output supply switch",
                                                        SimulatorCanvas::OutputSupplySwitchRect()}};
      const QFontMetricsF picture(SimulatorCanvas::LabelFont(), &canvas);
      for (int m = 0; m < 4; ++m) {
        for (int k = 0; k < 2; ++k) {
          const QLabel* label = canvas.VoltageLabel(m, k);
          // The canvas is never shown here, so isVisible() would be false for its children.
          // isVisibleTo tells whether the label would appear once the canvas did.
          if (label->isVisibleTo(&canvas) != l.voltageBars[static_cast<size_t>(m)])
            problems << where + QStringLiteral("voltage label %1/%2 shown wrongly").arg(m).arg(k);
          if (canvas.VoltageBar(m, k)->isVisibleTo(&canvas))
            drawn.push_back({QStringLiteral("bar %1/%2").arg(m).arg(k), canvas.VoltageBar(m, k)->geometry()});
          // The label's contents rectangle is in its own coordinates and is moved by its position
          // onto the canvas. Bar k belongs to input 7 + k, so the widest text for the base's
          // second bar is "I8 10.00".
          if (l.voltageBars[static_cast<size_t>(m)])
            labels.push_back({QStringLiteral("voltage label %1/%2").arg(m).arg(k),
                              QRectF(label->contentsRect().translated(label->pos())),
                              QStringLiteral("%1%2 10.00").arg(QChar(u"IJKL"[m])).arg(7 + k), label->fontMetrics()});
        }
        // Comes after the voltage checks on purpose, so that a module left out is still tested for
        // a label or bar that should be hidden.
        if (!l.moduleShown[static_cast<size_t>(m)]) continue;
        drawn.push_back({QStringLiteral("body %1").arg(m), SimulatorCanvas::BodyRect(m)});
        for (int i = 0; i < 8; ++i) {
          drawn.push_back({QStringLiteral("switch %1/%2").arg(m).arg(i), SimulatorCanvas::SwitchRect(m, i)});
          labels.push_back({QStringLiteral("input label %1/%2").arg(m).arg(i), SimulatorCanvas::InputLabelRect(m, i),
                            QString(QChar(u"IJKL"[m])) + QString::number(i + 1), picture});
        }
        for (int k = 0; k < 4; ++k) {
          drawn.push_back({QStringLiteral("lamp %1/%2").arg(m).arg(k), SimulatorCanvas::LampRect(m, k)});
          labels.push_back({QStringLiteral("output label %1/%2").arg(m).arg(k), SimulatorCanvas::OutputLabelRect(m, k),
                            QString(QChar(u"QUVW"[m])) + QString::number(k + 1), picture});
        }
      }

      for (const Label& a : labels) {
        const QString who = where + a.name + RectText(a.rect);
        if (!QRectF(canvas.rect()).contains(a.rect)) problems << who + QStringLiteral(" leaves the picture");
        for (const auto& w : wires)
          if (Crosses(a.rect, w.line))
            problems << who + QStringLiteral(" crosses the wire %1,%2-%3,%4")
                                  .arg(w.line.x1()).arg(w.line.y1()).arg(w.line.x2()).arg(w.line.y2());
        for (const auto& [name, r] : drawn)
          if (a.rect.adjusted(-1, -1, 1, 1).intersects(r)) problems << who + QStringLiteral(" covers the ") + name;
        // Labels are told apart by address, as a label naturally overlaps itself. An overlapping
        // pair is reported twice, once from either side.
        for (const Label& b : labels)
          if (&a != &b && a.rect.intersects(b.rect)) problems << who + QStringLiteral(" covers the ") + b.name;
        // Measured with the metrics stored for this label, since the voltage labels are widgets
        // with their own font while the names are drawn in the picture's font.
        if (a.metrics.horizontalAdvance(a.widest) > a.rect.width() || a.metrics.height() > a.rect.height())
          problems << who + QStringLiteral(" cannot hold \"%1\"").arg(a.widest);
      }
    }
  }
  EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems, the first:\n"
                                  << problems.mid(0, 12).join(u'\n').toStdString();
}

// As drawn: each red wire from the live line down to an input switch shows
// whole, no name painted across it.
TEST(SimulatorCanvasGeometry, InputWiresShowWholeDownToTheirSwitches) {
  for (int model = 0; model < 16; ++model) {
    SCOPED_TRACE(model);
    FakeSimulationLibraries libs;
    // All modules are fitted, so that all 32 input switches have a wire to look for.
    DeviceSimulation sim(model, {1, 1, 1}, libs.Library(SimVariantOf(model)));
    SimulatorCanvas canvas(sim);
    const QImage shown = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int checked = 0;
    QStringList marred;
    for (int m = 0; m < 4; ++m) {
      for (int i = 0; i < 8; ++i) {
        const QRectF s = SimulatorCanvas::SwitchRect(m, i);
        // For a centre at 40.5 the pen covers 39.5 to 41.5, and pixel column 40 lies wholly within
        // it. A partly covered column would be blended with the background and not be pure red.
        const int x = static_cast<int>(std::floor(s.center().x()));  // wholly under the two-pixel pen
        int y = 0;
        // Finds the red wire that starts above the switch's centre and ends at its top edge. The
        // scan begins two pixels below the wire's start, clear of the line it leaves; y stays 0
        // when no wire matches, which the assertion below reports.
        for (const auto& w : SimulatorCanvas::Wires(sim.Layout()))
          if (w.colour == QColor(Qt::red) && w.line.x1() == s.center().x() && w.line.y2() == s.top())
            y = static_cast<int>(w.line.y1()) + 2;
        ASSERT_GT(y, 0) << "the wire to switch " << m << "/" << i;
        for (; y < s.top() - 1; ++y, ++checked)
          if (shown.pixelColor(x, y) != QColor(Qt::red)) marred << QStringLiteral("%1/%2 at y %3").arg(m).arg(i).arg(y);
      }
    }
    // Requires an average of more than 80 pixels for each of the 32 wires, so the test cannot pass
    // by having looked at next to nothing.
    EXPECT_GT(checked, 32 * 80);
    EXPECT_TRUE(marred.isEmpty()) << marred.join(u'\n').toStdString();
  }
}

// Without libraries handed in, the host builds its own when the simulator
// first opens: each variant runs the program, and a later opening reuses it.
TEST_F(SimulatorWindowTest, OwnLibrariesBuiltAtTheFirstOpeningRunTheProgram) {
  host = InstallDeviceSimulator(*w, ctx);
  host->showMaximized = false;
  struct Case {
    int model;
    SimVariant variant;
  };
  // The classic variant comes round twice with the other one in between, so the third opening
  // shows that its library was kept and not built again.
  const Case cases[] = {{4, SimVariant::Classic}, {9, SimVariant::NewTimeSwitch}, {4, SimVariant::Classic}};
  std::map<SimVariant, SimulationLibrary*> libraryOf;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    ProgramBuilder b;
    b.model(c.model);
    b.line(0).contact(I(1)).coil(Q(1));
    LoadProgram(b);
    Open();
    ASSERT_TRUE(host->window());
    DeviceSimulation& sim = host->window()->simulation();
    sim.StopTimers();
    auto* lib = dynamic_cast<QuendraLibrary*>(&sim.Library());
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->Variant(), c.variant);
    if (const auto known = libraryOf.find(c.variant); known != libraryOf.end()) {
      EXPECT_EQ(known->second, lib);
    }
    libraryOf[c.variant] = lib;
    if (SimLedModel(c.model)) sim.ToggleRunStop();
    // A first pass with the input open shows the lamp dark, so the lit lamp after the click is the
    // program's doing and not left over from the previous case.
    sim.InfinitTick();
    EXPECT_FALSE(sim.lampOn[0][0]);
    sim.InputClick(0, 0, true);
    sim.StopTimers();
    sim.InfinitTick();
    EXPECT_TRUE(sim.lampOn[0][0]);
    CloseWindow();
    EXPECT_FALSE(ctx.program.ProgramModified);
    EXPECT_FALSE(QFile::exists(ImagePath()));
  }
  EXPECT_NE(libraryOf[SimVariant::Classic], libraryOf[SimVariant::NewTimeSwitch]);
}

}  // namespace
}  // namespace mirvane
