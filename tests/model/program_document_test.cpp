// The program document: every change announced once, by what it touched.

#include "model/ProgramDocument.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace mirvane {
namespace {

// Every announcement, in order, as text ("lines 3-3", "block Timer 2" ...).
class Announcements {
 public:
  // Connects to every announcement the tests compare and turns each into a short text. The order
  // of `seen` is the order of emission, so the tests also pin which signal comes first.
  explicit Announcements(ProgramDocument& doc) {
    QObject::connect(&doc, &ProgramDocument::linesChanged, &doc,
                     [this](int a, int b) { seen.push_back(QStringLiteral("lines %1-%2").arg(a).arg(b)); });
    QObject::connect(&doc, &ProgramDocument::lineCommentsChanged, &doc,
                     [this](int a, int b) { seen.push_back(QStringLiteral("line comments %1-%2").arg(a).arg(b)); });
    QObject::connect(&doc, &ProgramDocument::elementCommentsChanged, &doc,
                     [this] { seen.push_back(QStringLiteral("element comments")); });
    QObject::connect(&doc, &ProgramDocument::blockChanged, &doc, [this](BlockTable t, int i) {
      // Indexed by the numeric value of BlockTable, so the names must stay in the order of that
      // enum.
      static const char* names[] = {"Timer", "Counter", "TimeSwitch", "Analog", "Compare", "HourMeter", "Scaling",
                                    "SoftText"};
      seen.push_back(QStringLiteral("block %1 %2").arg(QLatin1String(names[static_cast<int>(t)])).arg(i));
    });
    QObject::connect(&doc, &ProgramDocument::titleBlockChanged, &doc,
                     [this] { seen.push_back(QStringLiteral("title block")); });
    QObject::connect(&doc, &ProgramDocument::modelChanged, &doc, [this] { seen.push_back(QStringLiteral("model")); });
    QObject::connect(&doc, &ProgramDocument::fileChanged, &doc, [this] { seen.push_back(QStringLiteral("file")); });
    QObject::connect(&doc, &ProgramDocument::programReplaced, &doc,
                     [this] { seen.push_back(QStringLiteral("replaced")); });
    QObject::connect(&doc, &ProgramDocument::undoStateChanged, &doc, [this] { seen.push_back(QStringLiteral("undo")); });
    QObject::connect(&doc, &ProgramDocument::modifiedChanged, &doc,
                     [this](bool m) { seen.push_back(m ? QStringLiteral("modified") : QStringLiteral("saved")); });
    QObject::connect(&doc, &ProgramDocument::contentChanged, &doc,
                     [this] { seen.push_back(QStringLiteral("content")); });
  }
  // Empties the list as it returns it, so that each check sees only what happened since the
  // previous one.
  QStringList take() {
    QStringList out = seen;
    seen.clear();
    return out;
  }
  QStringList seen;
};

class ProgramDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The undo folders are created below the temporary directory, so the path must be set before
    // the two calls that follow. Edits need these folders for their snapshots.
    doc.history().UserDataFolder = dir.path();
    CreateUserFolders(doc.history());
    AssignUndoFolders(doc.history(), QStringLiteral("Untitled.kw6"));
  }
  QTemporaryDir dir;
  ProgramDocument doc;
  // Declared after `doc`, because its constructor connects to it.
  Announcements seen{doc};
};

TEST_F(ProgramDocumentTest, EachKindOfChangeIsAnnouncedByWhatItTouched) {
  struct Case {
    const char* name;
    std::function<void(ProgramData&)> change;
    QStringList expected;
  };
  // The cases run one after another on the same document and their changes add up. Each has to
  // write a value that differs from the present one, or nothing is announced, as the last case
  // shows. Setting only the path gives no "content", since the program itself stays the same.
  const Case cases[] = {
      {"one cell", [](ProgramData& p) { p.Cell(7, 0) = 73; }, {"lines 7-7", "content"}},
      {"cells of two lines",
       [](ProgramData& p) {
         p.Cell(3, 2) = 129;
         p.Cell(5, kColCoilElement) = 81;
       },
       {"lines 3-5", "content"}},
      {"the first and the last line", [](ProgramData& p) { p.Cell(0, 0) = p.Cell(249, 11) = 210; }, {"lines 0-249", "content"}},
      {"a line comment", [](ProgramData& p) { p.LineComments[12] = QStringLiteral("pump"); },
       {"line comments 12-12", "content"}},
      {"an element comment", [](ProgramData& p) { p.Comment(ElementKind::T, 0) = QStringLiteral("delay"); },
       {"element comments", "content"}},
      {"two timer rows", [](ProgramData& p) { p.TimerTable[2][3] = 5, p.TimerTable[9][0] = 2; },
       {"block Timer 2", "block Timer 9", "content"}},
      {"a soft text's used flag", [](ProgramData& p) { p.SoftTextUsed[4] = 1; }, {"block SoftText 4", "content"}},
      {"a scaling channel", [](ProgramData& p) { p.ScalingTable[1][0] = 3; }, {"block Scaling 1", "content"}},
      {"the title block", [](ProgramData& p) { p.TitleBlock[0] = QStringLiteral("Plant"); }, {"title block", "content"}},
      {"the model", [](ProgramData& p) { p.DeviceModelIndex = 9; }, {"model", "content"}},
      {"a module", [](ProgramData& p) { p.ExtModuleSelected[1] = 1; }, {"model", "content"}},
      {"the file", [](ProgramData& p) { p.ProgramPath = QStringLiteral("/x/a.kw6"); }, {"file"}},
      {"nothing", [](ProgramData& p) { p.Cell(0, 0) = p.Cell(0, 0); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Change takes no snapshot, which is why neither "undo" nor "modified" appears in the expected
    // lists.
    doc.Change(c.change);
    EXPECT_EQ(seen.take(), c.expected);
  }
}

TEST_F(ProgramDocumentTest, NestedChangesAreAnnouncedOnceWhenTheOutermostEnds) {
  doc.Change([&](ProgramData& p) {
    p.Cell(10, 0) = 73;
    doc.Change([](ProgramData& q) { q.Cell(20, 0) = 74; });
    EXPECT_TRUE(seen.seen.isEmpty()) << "nothing is announced half-way";
    EXPECT_TRUE(doc.changing());
  });
  EXPECT_FALSE(doc.changing());
  EXPECT_EQ(seen.take(), (QStringList{"lines 10-20", "content"}));
}

TEST_F(ProgramDocumentTest, AnEditTakesTheSnapshotFirstAndUndoBringsItBack) {
  EXPECT_FALSE(doc.CanUndo());
  doc.Edit(36, [](ProgramData& p) { p.Cell(3, 0) = 73; });
  EXPECT_EQ(seen.take(), (QStringList{"lines 3-3", "undo", "modified", "content"}));
  EXPECT_TRUE(doc.modified());
  EXPECT_TRUE(doc.CanUndo());

  int cell = 0;
  EXPECT_TRUE(doc.Undo(&cell));
  EXPECT_EQ(cell, 36);
  EXPECT_EQ(doc.program().Cell(3, 0), kCellEmpty);
  // The program stays changed against its file.
  EXPECT_TRUE(doc.modified());
  EXPECT_EQ(seen.take(), (QStringList{"replaced", "undo", "content"}));
  EXPECT_TRUE(doc.CanRedo());

  EXPECT_TRUE(doc.Redo(&cell));
  EXPECT_EQ(doc.program().Cell(3, 0), 73);
  EXPECT_EQ(seen.take(), (QStringList{"replaced", "undo", "content"}));
}

TEST_F(ProgramDocumentTest, UndoWithNothingToUndoChangesNothing) {
  int cell = 5;
  EXPECT_FALSE(doc.Undo(&cell));
  // The cell is overwritten even on failure; -1 means there is none to go to.
  EXPECT_EQ(cell, -1);
  EXPECT_EQ(seen.take(), QStringList{"undo"});
}

TEST_F(ProgramDocumentTest, EditingCodeTakesTheSnapshotItselfBeforeItsFirstChange) {
  doc.Change([&](ProgramData& p) {
    // Has to come before the write. Taken afterwards, the snapshot would already hold 75 and Undo
    // could not bring back the empty cell.
    doc.RecordUndoStep(12);
    p.Cell(1, 0) = 75;
  });
  // The same announcements as for Edit: recording a step inside Change also marks the document as
  // modified.
  EXPECT_EQ(seen.take(), (QStringList{"lines 1-1", "undo", "modified", "content"}));
  int cell = 0;
  ASSERT_TRUE(doc.Undo(&cell));
  EXPECT_EQ(cell, 12);
  EXPECT_EQ(doc.program().Cell(1, 0), kCellEmpty);
}

TEST_F(ProgramDocumentTest, AReplacementIsOneAnnouncementAndAnEmptyOneLeavesTheProgramAlone) {
  doc.Replace([](ProgramData& p) {
    p.Cell(0, 0) = 73;
    p.TimerTable[0][0] = 1;
    p.DeviceModelIndex = 8;
    p.ProgramTitle = QStringLiteral("Pump.kw6");
  });
  // A new program comes with a history of its own.
  EXPECT_EQ(seen.take(), (QStringList{"replaced", "model", "file", "undo", "content"}));
  // The program compares equal afterwards, so only the fresh history is announced.
  doc.Replace([](ProgramData&) {});
  EXPECT_EQ(seen.take(), QStringList{"undo"});
}

TEST_F(ProgramDocumentTest, DerivedValuesAreAnnouncedWithoutAskingForAnotherCheck) {
  doc.Derive([](ProgramData& p) { p.CounterTable[3][0] = kFlagUsed; });
  // No "content" here: a listener that recomputes derived values on "content" would otherwise set
  // itself off again.
  EXPECT_EQ(seen.take(), QStringList{"block Counter 3"});
  // Inside an edit the change is an edit's change.
  doc.Change([&](ProgramData& p) {
    p.Cell(2, 0) = 67;
    doc.Derive([](ProgramData& q) { q.CounterTable[4][0] = kFlagUsed; });
  });
  // The "content" comes from the outer Change and covers both the cell and the derived counter.
  EXPECT_EQ(seen.take(), (QStringList{"lines 2-2", "block Counter 4", "content"}));
}

}  // namespace
}  // namespace mirvane
