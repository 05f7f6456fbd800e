// File > New in the main window as the program starts it, in each of the four
// languages: comments typed into the toolbox (inputs, timers, relays), a line
// comment and a print footer are saved with the old program when the save
// question says Yes, and the new program shows none of them anywhere -- not in
// the toolbox's rows of any class, not under the ladder -- holds none, and
// writes none into its own file.

#include "editor/ui/Form1.h"
#include "editor/ui/FunctionToolbox.h"
#include "editor/ui/LadderCell.h"
#include "model/Language.h"
#include "model/ProgramFile.h"
#include "shell/AppContext.h"
#include "shell/ui/frmMain.h"
#include "support/CommandPrinters.h"
#include "support/RealMainWindow.h"
#include "support/ProgramBuilder.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedPrompts.h"
#include "support/Screenshots.h"
#include "support/WindowLanguages.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using test::kAllUiLanguages;
using test::UiLanguage;

// What was typed, and where.
const char* const kTypedTexts[] = {"Pump start", "Pump stop", "Fill delay", "Level high", "Filling", "Station 7"};

// Lists of texts, as gtest prints them readably.
using Texts = std::vector<std::string>;

Texts Std(const QStringList& list) {
  Texts out;
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

// Every toolbox class button and the labels of its rows (the relays on their
// first page).
struct ClassRows {
  const char* button;
  Texts labels;
};

Texts Labels(const QString& letter, int count) {
  Texts out;
  for (int i = 1; i <= count; ++i) out.push_back((letter + QLatin1Char('-') + QString::number(i)).toStdString());
  return out;
}

std::vector<ClassRows> AllClasses() {
  return {{"Inputs", Labels("I", 8)},
          {"Relay Outputs", Labels("Q", 4)},
          {"Auxilury Relay", Labels("M", 16)},
          {"Counters", Labels("C", 16)},
          {"Timers", Labels("T", 16)},
          {"Real Time Clock", Labels(QString(QChar(0x00D8)), 16)},
          {"Compare Counters", Labels("P", 16)},
          {"Analog Functions", Labels("A", 12)},
          {"Text Display", Labels("X", 16)},
          {"Z Keys", Labels("Z", 4)},
          {"Hour Meter", Labels("H", 4)}};
}

class FileNewWindowTest : public ::testing::TestWithParam<UiLanguage> {
 protected:
  void SetUp() override {
    ctx.settings.LanguageOffset = GetParam().offset;
    w = test::OpenRealMainWindow(ctx, dir);
    QApplication::processEvents();
    box = w->findChild<FunctionToolbox*>();
    form = w->findChild<Form1*>();
    ASSERT_TRUE(box && form);
  }
  void TearDown() override { test::CloseRealMainWindow(w); }

  void Click(QWidget* target, QPoint at = QPoint(5, 5)) {
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QApplication::processEvents();
  }
  void ClassButton(const char* key) {
    QToolButton* b = box->button(QLatin1String(key));
    ASSERT_TRUE(b) << key;
    ASSERT_TRUE(b->isEnabled()) << key;
    Click(b);
  }
  void TypeToolboxComment(int row, const char* text) {
    QLineEdit* edit = box->commentBox(row);
    edit->setFocus();
    QTest::keyClicks(edit, QLatin1String(text));
    QApplication::processEvents();
  }
  void Menu(CommandId item) {
    QAction* a = w->action(item);
    ASSERT_TRUE(a->isEnabled()) << item;
    a->trigger();
    QApplication::processEvents();
  }
  // The rows the toolbox shows: label and comment of each visible row, and
  // the comments of all sixteen boxes.
  Texts ShownLabels() const {
    QStringList out;
    for (int r = 0; r < kToolboxRows; ++r)
      if (box->RowVisible(r)) out << box->RowLabel(r);
    return Std(out);
  }
  Texts ShownComments() const {
    QStringList out;
    for (int r = 0; r < kToolboxRows; ++r) out << box->RowComment(r);
    return Std(out);
  }
  Texts LineCommentBoxes() const {
    QStringList out;
    for (int r = 0; r < 3; ++r) out << form->commentBox(r)->toPlainText();
    return Std(out);
  }
  static Texts NoComments() { return Texts(kToolboxRows); }

  static void ExpectNoComments(const ProgramData& p, const char* where) {
    for (int k = 0; k < kElementKindCount; ++k)
      for (int i = 0; i < 64; ++i) EXPECT_EQ(p.ElementComments[k][i], "") << where << ": kind " << k << " #" << i;
    for (int line = 0; line < kLadderLines; ++line) EXPECT_EQ(p.LineComments[line], "") << where << ": line " << line;
    for (int i = 0; i < kTitleBlockEntries; ++i) EXPECT_EQ(p.TitleBlock[i], "") << where << ": title block " << i;
  }

  QTemporaryDir dir;
  test::ScopedScriptedPrompts prompts;
  test::ScopedScriptedFileDialogs dialogs;
  AppContext ctx;
  std::unique_ptr<frmMain> w;
  FunctionToolbox* box = nullptr;
  Form1* form = nullptr;
};

TEST_P(FileNewWindowTest, NewShowsHoldsAndSavesNoCommentOfTheOldProgram) {
  const int lang = GetParam().offset;
  ASSERT_EQ(box->PressedToolboxButton(), 1) << "the toolbox starts on the inputs";

  // I1 placed on the first contact, its comment and I2's typed into the toolbox.
  Click(box->findChild<QLabel*>(QStringLiteral("lblElement_0")));
  Click(form->cell(kKindContact, 0));
  ASSERT_EQ(ctx.program.Cell(0, 0), 73);
  TypeToolboxComment(0, kTypedTexts[0]);
  TypeToolboxComment(1, kTypedTexts[1]);
  ASSERT_EQ(ctx.program.Comment(ElementKind::I, 0), kTypedTexts[0]);
  ASSERT_EQ(ctx.program.Comment(ElementKind::I, 1), kTypedTexts[1]);
  ASSERT_TRUE(box->RowMarked(0));
  // More classes: T-1, and M-4 on the relays' first page.
  ClassButton("Timers");
  TypeToolboxComment(0, kTypedTexts[2]);
  ClassButton("Auxilury Relay");
  TypeToolboxComment(3, kTypedTexts[3]);
  ASSERT_EQ(ctx.program.Comment(ElementKind::T, 0), kTypedTexts[2]);
  ASSERT_EQ(ctx.program.Comment(ElementKind::M, 3), kTypedTexts[3]);
  ClassButton("Inputs");
  // A line comment under the ladder and a print footer.
  QPlainTextEdit* line = form->commentBox(0);
  line->setFocus();
  form->CommentBoxFocus(0, true);
  QTest::keyClicks(line, QLatin1String(kTypedTexts[4]));
  QApplication::processEvents();
  ASSERT_EQ(ctx.program.LineComments[0], kTypedTexts[4]);
  Menu(CommandId::mnuEditPrintFooter);
  auto* project = form->findChild<QPlainTextEdit*>(QStringLiteral("Text2_0"));
  ASSERT_TRUE(project && project->isVisible());
  project->setFocus();
  QTest::keyClicks(project, QLatin1String(kTypedTexts[5]));
  Click(form->findChild<QPushButton*>(QStringLiteral("Command4")));
  ASSERT_EQ(ctx.program.TitleBlock[0], kTypedTexts[5]);
  ASSERT_TRUE(ctx.program.ProgramModified);
  test::Shot(*w, QStringLiteral("file_new_before_%1").arg(QLatin1String(GetParam().name)));

  // File > New: Yes to the save question, the old program saved where asked.
  const QString oldFile = dir.filePath(QStringLiteral("old.kw6"));
  prompts.QueueAnswer(PromptAnswer::Yes);
  dialogs.QueueFile(oldFile);
  Menu(CommandId::mnuFileNew);
  EXPECT_EQ(Std(prompts.texts()), Texts{ResText(4211, lang).toStdString()});
  {
    ProgramData saved;
    ASSERT_TRUE(ReadProgramFile(saved, oldFile));
    EXPECT_EQ(saved.Comment(ElementKind::I, 0), kTypedTexts[0]);
    EXPECT_EQ(saved.Comment(ElementKind::I, 1), kTypedTexts[1]);
    EXPECT_EQ(saved.Comment(ElementKind::T, 0), kTypedTexts[2]);
    EXPECT_EQ(saved.Comment(ElementKind::M, 3), kTypedTexts[3]);
    EXPECT_EQ(saved.LineComments[0], kTypedTexts[4]);
    EXPECT_EQ(saved.TitleBlock[0], kTypedTexts[5]);
  }

  // The new program: nothing in the program, nothing on screen.
  EXPECT_EQ(ctx.program.ProgramTitle, "Untitled.kw6");
  EXPECT_EQ(ctx.program.Cell(0, 0), kCellEmpty);
  ExpectNoComments(ctx.program, "after New");
  EXPECT_EQ(box->PressedToolboxButton(), 1) << "New opens the toolbox on the inputs";
  EXPECT_EQ(ShownLabels(), Labels("I", 8));
  EXPECT_EQ(ShownComments(), NoComments());
  EXPECT_FALSE(box->RowMarked(0)) << "I1 is no longer used";
  EXPECT_EQ(LineCommentBoxes(), Texts(3));
  test::Shot(*w, QStringLiteral("file_new_after_%1").arg(QLatin1String(GetParam().name)));
  for (const ClassRows& c : AllClasses()) {
    if (!box->button(QLatin1String(c.button))->isEnabled()) continue;  // not on this model
    SCOPED_TRACE(c.button);
    ClassButton(c.button);
    EXPECT_EQ(ShownLabels(), c.labels);
    EXPECT_EQ(ShownComments(), NoComments());
  }
  ExpectNoComments(ctx.program, "after looking at every class");

  // Saved, the new program's file holds no comment.
  const QString newFile = dir.filePath(QStringLiteral("new.kw6"));
  dialogs.QueueFile(newFile);
  Menu(CommandId::mnuFileSave);
  ASSERT_EQ(ctx.program.ProgramPath, newFile);
  ProgramData saved;
  ASSERT_TRUE(ReadProgramFile(saved, newFile));
  ExpectNoComments(saved, "the new program's file");
  QFile f(newFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  for (const char* typed : kTypedTexts) EXPECT_FALSE(bytes.contains(typed)) << typed;
}

// A program that uses expansion A, opened, its module chosen in the toolbox
// and J1 placed; then File > New: the toolbox offers the base unit only, as
// the model dialog shows it, and shows its inputs.
TEST_P(FileNewWindowTest, NewAfterAnExpansionModuleOffersTheBaseUnitOnly) {
  using namespace mirvane::testing;
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(1), CoilContactor);
  ProgramData p = b.build();
  p.DeviceModelIndex = 9;
  p.ExtModuleSelected = {1, 0, 0};
  const QString path = dir.filePath(QStringLiteral("expansion.kw6"));
  ASSERT_TRUE(WriteProgramFile(p, path));
  dialogs.QueueFile(path);
  Menu(CommandId::mnuFileOpen);
  ASSERT_EQ(ctx.program.ExtModuleSelected, (std::array<int, 3>{1, 0, 0}));
  EXPECT_TRUE(box->ModulePictureVisible(1)) << "the opened program's expansion A";
  Click(box->findChild<QLabel*>(QStringLiteral("Picture5_1")));
  ASSERT_EQ(ShownLabels(), Labels("J", 8));

  prompts.QueueAnswer(PromptAnswer::No);
  Menu(CommandId::mnuFileNew);
  EXPECT_EQ(ctx.program.ExtModuleSelected, (std::array<int, 3>{0, 0, 0}));
  for (int m = 1; m <= 3; ++m) EXPECT_FALSE(box->ModulePictureVisible(m)) << "module " << m;
  EXPECT_EQ(ctx.editor.ToolboxModule, 0);
  EXPECT_EQ(ShownLabels(), Labels("I", 8));
  ClassButton("Relay Outputs");
  EXPECT_EQ(ShownLabels(), Labels("Q", 4));
  for (int m = 1; m <= 3; ++m) EXPECT_FALSE(box->ModulePictureVisible(m)) << "outputs, module " << m;
}

// A comment longer than its box shows its beginning once a program opens.
TEST_P(FileNewWindowTest, AnOpenedProgramsLongCommentShowsItsBeginning) {
  using namespace mirvane::testing;
  ProgramBuilder b;
  b.line(0).contact(I(1)).coil(Q(1), CoilContactor);
  ProgramData p = b.build();
  p.Comment(ElementKind::I, 0) = QStringLiteral("Delay before the pump switches on at the far tank");
  const QString path = dir.filePath(QStringLiteral("comment.kw6"));
  ASSERT_TRUE(WriteProgramFile(p, path));
  dialogs.QueueFile(path);
  Menu(CommandId::mnuFileOpen);
  QLineEdit* first = box->commentBox(0);
  ASSERT_EQ(first->text(), p.Comment(ElementKind::I, 0));
  ASSERT_LT(first->width(), first->fontMetrics().horizontalAdvance(first->text())) << "longer than its box";
  EXPECT_EQ(first->cursorPosition(), 0);
  test::Shot(*box, QStringLiteral("toolbox_long_comment_%1").arg(QLatin1String(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(Languages, FileNewWindowTest, ::testing::ValuesIn(kAllUiLanguages),
                         [](const ::testing::TestParamInfo<UiLanguage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirvane
