// The simulated device's display and its eight keys, through our simulation
// library: the active messages paged with Z2/Z4, ALT's Z-key mode in which
// Z1..Z4 press the ladder's Z keys, DEL/ESC/OK without an effect, and the
// ten-second returns, as on the Device Screen of a PC run.

#include "platform/TimingProfile.h"
#include "simulator/QuendraLibrary.h"
#include "simulator/ScreenRows.h"
#include "support/ProgramBuilder.h"
#include "support/ShortDisplayTimers.h"
#include "transfer/ProgramImage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace mirvane {
namespace {

using namespace mirvane::testing;

// Three messages on I1, I2, I3 (X5 ranks first, then X2, then X1) and the Z
// keys on Q1..Q4.
ProgramData ThreeMessages(int model) {
  ProgramBuilder b;
  b.model(model);
  b.line(0).contact(I(1)).coil(X(1));
  b.line(1).contact(I(2)).coil(X(2));
  b.line(2).contact(I(3)).coil(X(5));
  for (int z = 1; z <= 4; ++z) b.line(2 + z).contact(Z(z)).coil(Q(z));
  b.softText(1, "LEVEL LOW   TANK 1      CHECK PUMP  ");
  b.softText(2, "DOOR OPEN   GATE 2      CLOSE IT    ");
  b.softText(5, "MOTOR HOT   LINE 5      WAIT");  // the rest of row 2 is 0 bytes
  return b.build();
}

const QStringList kX5{"MOTOR HOT   ", "LINE 5      ", "WAIT        "};
const QStringList kX2{"DOOR OPEN   ", "GATE 2      ", "CLOSE IT    "};
const QStringList kX1{"LEVEL LOW   ", "TANK 1      ", "CHECK PUMP  "};
const QStringList kZKeys{"     Z4     ", "  Z1    Z3  ", "     Z2     "};
// The cells of each label on the Z-key screen.
const std::vector<int> kZ1Cells{14, 15}, kZ2Cells{29, 30}, kZ3Cells{20, 21}, kZ4Cells{5, 6};

struct DisplayFixture {
  QTemporaryDir dir;
  ManualRunClock clock{1, 0};
  QuendraLibrary lib;
  SimScreen screen;
  explicit DisplayFixture(int model) : lib(SimVariantOf(model), &clock) {}

  bool Load(const ProgramData& p) {
    ProgramImage image;
    if (!PackProgramImage(p, image, false, dir.path()).ok) return false;
    const QString path = dir.filePath(QStringLiteral("LAD.LAD"));
    if (lib.InitialiseDLL(QFile::encodeName(path), SimBodyCode(p.DeviceModelIndex)) != 0) return false;
    lib.StartDLLTimer();
    return true;
  }
  void Tick() {
    ASSERT_EQ(lib.RunInfiniteLoopFunction(&screen, 0), kSimRunOk);
    clock.AdvanceHundredths(1);
  }
  // "Z4" a press and its release, "Z4+" a press alone, "Z4-" a release alone;
  // the library runs after each.
  void Keys(const QStringList& keys) {
    static const QHash<QString, uint8_t> codes{{"Z1", SimKeyZ1},   {"Z2", SimKeyZ2},   {"Z3", SimKeyZ3},
                                               {"Z4", SimKeyZ4},   {"DEL", SimKeyDel}, {"ALT", SimKeyAlt},
                                               {"ESC", SimKeyEsc}, {"OK", SimKeyOk}};
    for (QString k : keys) {
      const bool press = !k.endsWith(u'-'), release = !k.endsWith(u'+');
      if (!press || !release) k.chop(1);
      ASSERT_TRUE(codes.contains(k)) << k.toStdString();
      if (press) {
        lib.SetNewKeyCode(codes[k]);
        Tick();
      }
      if (release) {
        lib.ResetNewKeyCode(codes[k]);
        Tick();
      }
    }
  }
  QStringList Rows() const { return test::ScreenRows(screen); }
  std::vector<int> Lit() const {
    std::vector<int> lit;
    for (int i = 0; i < SimScreen::kCells; ++i)
      if (screen.lit[static_cast<size_t>(i)]) lit.push_back(i);
    return lit;
  }
};

struct KeyCase {
  const char* name;
  QStringList keys;
  QStringList rows;
  std::vector<int> lit;
  int32_t outputs;  // Q1..Q4 follow Z1..Z4
};

TEST(SimulatorDisplayKeys, PagingAndZKeysFollowTheDeviceScreenRules) {
  const KeyCase cases[] = {
      {"the top message first", {}, kX5, {}, 0},
      {"Z4 pages to the next message", {"Z4"}, kX2, {}, 0},
      {"and on to the last", {"Z4", "Z4"}, kX1, {}, 0},
      {"Z4 at the last message stays", {"Z4", "Z4", "Z4"}, kX1, {}, 0},
      {"Z2 pages back", {"Z4", "Z4", "Z2"}, kX2, {}, 0},
      {"Z2 at the top stays", {"Z2"}, kX5, {}, 0},
      {"Z1 and Z3 do nothing without ALT", {"Z1+", "Z3+"}, kX5, {}, 0},
      {"DEL, ESC and OK do nothing", {"Z4", "DEL", "ESC", "OK"}, kX2, {}, 0},
      {"ALT shows the Z keys", {"ALT"}, kZKeys, {}, 0},
      {"Z1 held in ALT mode", {"ALT", "Z1+"}, kZKeys, kZ1Cells, 1},
      {"Z2 held in ALT mode", {"ALT", "Z2+"}, kZKeys, kZ2Cells, 2},
      {"Z3 held in ALT mode", {"ALT", "Z3+"}, kZKeys, kZ3Cells, 4},
      {"Z4 held in ALT mode does not page", {"ALT", "Z4+"}, kZKeys, kZ4Cells, 8},
      {"two Z keys at once", {"ALT", "Z1+", "Z3+"}, kZKeys, {14, 15, 20, 21}, 5},
      {"a released Z key lets go", {"ALT", "Z3+", "Z3-"}, kZKeys, {}, 0},
      {"DEL, ESC and OK keep the Z-key mode", {"ALT", "DEL", "ESC", "OK"}, kZKeys, {}, 0},
      {"ALT again ends the mode on the same message", {"Z4", "ALT", "Z4", "ALT"}, kX2, {}, 0},
      {"after ALT twice Z4 pages again", {"ALT", "ALT", "Z4"}, kX2, {}, 0},
      {"a Z key held as the mode ends stays pressed", {"ALT", "Z2+", "ALT"}, kX5, {}, 2},
      {"a held key's repeats page once", {"Z4+", "Z4+", "Z4+", "Z4-"}, kX2, {}, 0},
      {"a held ALT's repeats switch once", {"ALT+", "ALT+", "ALT+", "ALT-"}, kZKeys, {}, 0},
      {"a release over another key ends the hold", {"Z4+", "Z2-", "Z4+", "Z4-"}, kX1, {}, 0},
  };
  for (int model : {4, 8}) {
    for (const KeyCase& c : cases) {
      SCOPED_TRACE(QStringLiteral("model %1: %2").arg(model).arg(QLatin1String(c.name)).toStdString());
      DisplayFixture f(model);
      ASSERT_TRUE(f.Load(ThreeMessages(model))) << f.lib.LastError().toStdString();
      f.lib.UpdateInputs_Base(0x07);
      f.Tick();
      f.Keys(c.keys);
      EXPECT_EQ(f.Rows(), c.rows);
      EXPECT_EQ(f.Lit(), c.lit);
      EXPECT_EQ(f.lib.UpdateOutputs_Base(), c.outputs);
    }
  }
}

TEST(SimulatorDisplayKeys, MessagesComeAndGoWhilePaging) {
  DisplayFixture f(4);
  ASSERT_TRUE(f.Load(ThreeMessages(4)));
  f.Tick();
  EXPECT_EQ(f.Rows(), (QStringList{"I12345678   ", "          MO", "Q1234  00:00"}));
  // The messages become active one by one, each of a higher rank than the last.
  const struct {
    uint8_t inputs;
    QStringList rows;
  } steps[] = {{0x01, kX1}, {0x03, kX2}, {0x07, kX5}};
  for (const auto& s : steps) {
    f.lib.UpdateInputs_Base(s.inputs);
    f.Tick();
    f.Tick();
    EXPECT_EQ(f.Rows(), s.rows);
  }
  // Paged to the last message, which then drops out: back to the top.
  f.Keys({"Z4", "Z4"});
  ASSERT_EQ(f.Rows(), kX1);
  f.lib.UpdateInputs_Base(0x06);
  f.Tick();
  f.Tick();
  EXPECT_EQ(f.Rows(), kX5);
  // A new message of a higher number moves the others down: the rank shown stays, its message changes.
  f.lib.UpdateInputs_Base(0x03);
  f.Tick();
  f.Tick();
  ASSERT_EQ(f.Rows(), kX2);
  f.Keys({"Z4"});
  ASSERT_EQ(f.Rows(), kX1);
  f.lib.UpdateInputs_Base(0x07);
  f.Tick();
  f.Tick();
  EXPECT_EQ(f.Rows(), kX2);
}

using test::ShortDisplayTimers;

TEST_F(ShortDisplayTimers, TheTopMessageAndTheMessagesComeBackByThemselves) {
  DisplayFixture f(9);
  ASSERT_TRUE(f.Load(ThreeMessages(9)));
  f.lib.UpdateInputs_Base(0x07);
  f.Tick();
  f.Keys({"Z4", "Z4"});
  ASSERT_EQ(f.Rows(), kX1);
  // Ten seconds (here: the short profile) after the last paging.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        f.Tick();
        return f.Rows() == kX5;
      },
      5000));

  // The Z-key mode ends by itself, ten seconds after the last Z-key press.
  f.Keys({"ALT", "Z1"});
  ASSERT_EQ(f.Rows(), kZKeys);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        f.Tick();
        return f.Rows() == kX5;
      },
      5000));
  f.Keys({"Z4"});
  EXPECT_EQ(f.Rows(), kX2) << "Z4 pages again";
}

}  // namespace
}  // namespace mirvane
