// The function toolbox window: classes, pages, modules, pick, comments,
// collapse and expand, and a pick placed on the ladder.

#include "editing_fixture.h"
#include "support/Screenshots.h"

#include "editor/CellEditing.h"
#include "editor/ui/FunctionToolbox.h"
#include "model/Language.h"
#include "platform/ui/EditorPictures.h"
#include "shell/AppContext.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace mirvane::testing {
namespace {

// The main window's room for the toolbox, beside a ladder window 700 px wide.
struct HostPlacement : ToolboxPlacement {
  // Sizes are read from the host at each call, so they follow a resize of it. Requests to move or
  // widen the ladder are ignored, which leaves the toolbox as the only thing that changes in these
  // tests.
  explicit HostPlacement(QWidget& h) : host(h) {}
  int InnerWidth() const override { return host.width(); }
  int OuterHeight() const override { return host.height() + 87; }
  int LadderWidth() const override { return 700; }
  void DockLadder(int) override {}
  void SetLadderWidth(int) override {}
  bool WidenEditor() const override { return false; }
  QWidget& host;
};

// The order of the members matters. The box refers to ctx and placement and is a child of host, so
// it is declared last and destroyed first. If host went first, Qt would delete its child and the
// unique_ptr would then delete it again.
struct ToolboxFixture {
  AppContext ctx;
  QWidget host;  // stands in for the main window's client area
  HostPlacement placement{host};
  std::unique_ptr<FunctionToolbox> box;

  ToolboxFixture() {
    host.resize(1100, 800);
    box = std::make_unique<FunctionToolbox>(ToolboxContext{ctx.document, ctx.editor, ctx.settings}, &host);
    // The placement is given before the box is shown and loaded, so that any docking done there
    // can already ask for the sizes.
    box->SetPlacement(&placement);
    host.show();
    box->show();
    box->Load();
  }
};

using test::Shot;

TEST(FunctionToolbox, StartsCollapsedOnTheInputsAndExpandsOnAClassButton) {
  ToolboxFixture f;
  EXPECT_FALSE(f.box->Expanded());
  EXPECT_EQ(f.box->width(), 48);
  // With a host 1100 px wide the collapsed box starts at 1060. Being 48 px wide, it reaches 8 px
  // past the right edge.
  EXPECT_EQ(f.box->x(), f.host.width() - 40) << "docked by the toolbar's width";
  f.box->OpenToolBar();
  EXPECT_TRUE(f.box->Expanded());
  // The expanded box takes what the ladder leaves free: 1100 - 700 = 400 px, from x = 700 to the
  // right edge.
  EXPECT_EQ(f.box->width(), 1100 - 700);
  EXPECT_EQ(f.box->x() + f.box->width(), 1100);
  EXPECT_EQ(f.box->PressedToolboxButton(), 1);
  EXPECT_EQ(f.box->RowLabel(0), "I-1");
  EXPECT_TRUE(f.box->ModulePanelVisible());
  EXPECT_EQ(f.box->HelpContextId(), 40);

  const int width = f.box->width();
  f.box->button("Timers")->click();
  EXPECT_EQ(f.box->width(), width) << "a class button while expanded keeps the width";
  EXPECT_EQ(f.box->PressedToolboxButton(), 5);
  EXPECT_FALSE(f.box->ModulePanelVisible());

  f.box->toolBarIOFunction_ButtonClick("Hide");
  EXPECT_FALSE(f.box->Expanded());
  EXPECT_EQ(f.box->width(), 48);
  f.box->toolBarIOFunction_ButtonClick("Show");
  EXPECT_TRUE(f.box->Expanded());
  // Timers was button 5 above while the category reads 1 here, so a category must not be used as a
  // button number.
  EXPECT_EQ(f.ctx.editor.ToolboxCategory, 1) << "the toggle keeps the class";
}

TEST(FunctionToolbox, TooSmallSnapsBackAndDocks) {
  ToolboxFixture f;
  f.box->OpenToolBar();
  // No event loop turn follows, so the correction has to happen inside the resize itself. 480
  // twips at 15 twips per pixel give the 32 px expected for the height.
  f.box->resize(30, 20);
  EXPECT_EQ(f.box->height(), 32) << "480 twips";
  EXPECT_EQ(f.box->width(), 48);
  EXPECT_EQ(f.box->x(), f.host.width() - 40);
}

TEST(FunctionToolbox, RelayClassShowsFourPagesAndPicksAcrossThem) {
  ToolboxFixture f;
  // Comments are indexed from 0 while labels count from 1, so index 63 belongs to M-64.
  f.ctx.program.Comment(ElementKind::M, 63) = "last relay";
  f.box->button("Auxilury Relay")->click();
  ASSERT_TRUE(f.box->PageBarVisible());
  EXPECT_EQ(f.box->pageBar()->minimum(), 0);
  EXPECT_EQ(f.box->pageBar()->maximum(), 3);
  // Picks a row on the first page, so that the page change below has a pick to drop.
  f.box->p3_common(4);
  f.box->pageBar()->setValue(3);
  EXPECT_EQ(f.ctx.editor.PickedRow, kNoPick) << "a page change drops the pick";
  // A page holds 16 rows, so row r of page value p shows number p * 16 + r + 1. Page value 3
  // therefore runs from 49 to 64.
  EXPECT_EQ(f.box->RowLabel(0), "M-49");
  EXPECT_EQ(f.box->RowLabel(15), "M-64");
  EXPECT_EQ(f.box->RowComment(15), "last relay");
  f.box->p3_common(15);
  EXPECT_EQ(f.ctx.editor.PickedCode, 77);
  // A picked number is 210 plus the element's index counted from 0. Row 15 of page value 3 has
  // index 3 * 16 + 15 = 63, which gives 273.
  EXPECT_EQ(f.ctx.editor.PickedNumber, 273);
  EXPECT_TRUE(f.box->RowPicked(15));
  f.box->p3_common(2);
  int picked = 0;
  // Counts over all rows, because a new pick must also release the previous one, row 15.
  for (int r = 0; r < kToolboxRows; ++r) picked += f.box->RowPicked(r);
  EXPECT_EQ(picked, 1);
  Shot(*f.box, "toolbox-relays-page4");

  f.box->button("Timers")->click();
  EXPECT_FALSE(f.box->PageBarVisible());
  f.box->p3_common(3);
  // The page bar was left at 3. Were it still added, row 3 would give 210 + 48 + 3 = 261 instead
  // of 213.
  EXPECT_EQ(f.ctx.editor.PickedNumber, 213) << "the page counts only while its bar shows";
}

TEST(FunctionToolbox, RowsBeyondTheClassPickNothingAndCancelDropsThePick) {
  ToolboxFixture f;
  f.box->button("Hour Meter")->click();
  f.box->p3_common(1);
  // Row 9 has no hour meter behind it. Picking it is ignored rather than treated as a cancel, so
  // row 1 stays picked.
  f.box->p3_common(9);
  EXPECT_EQ(f.ctx.editor.PickedRow, 1);
  EXPECT_FALSE(f.box->RowVisible(9));
  // One cancel must send each of the two signals exactly once. Only the counts are checked here,
  // not which signal comes first.
  int saved = 0, restored = 0;
  QObject::connect(f.box.get(), &FunctionToolbox::pickCancelling, [&] { ++saved; });
  QObject::connect(f.box.get(), &FunctionToolbox::pickCancelled, [&] { ++restored; });
  f.box->Command1_Click();
  EXPECT_EQ(f.ctx.editor.PickedRow, kNoPick);
  EXPECT_FALSE(f.box->RowPicked(1));
  EXPECT_EQ(f.box->RowLabel(1), "H-2");
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(restored, 1);
}

TEST(FunctionToolbox, ModulesFollowTheExpansionChoice) {
  ToolboxFixture f;
  // The three entries belong to pictures 1 to 3. Picture 0 has no entry and is expected to show as
  // well, so {1, 0, 1} hides picture 2 alone.
  f.ctx.program.ExtModuleSelected = {1, 0, 1};
  f.ctx.program.Comment(ElementKind::W, 0) = "ext c out";
  f.box->button("Relay Outputs")->click();
  EXPECT_TRUE(f.box->ModulePictureVisible(0));
  EXPECT_TRUE(f.box->ModulePictureVisible(1));
  EXPECT_FALSE(f.box->ModulePictureVisible(2));
  EXPECT_TRUE(f.box->ModulePictureVisible(3));
  // Shown only now, the expansion pictures are drawn now.
  for (int m : {0, 1, 3}) {
    const auto* pic = f.box->findChild<QLabel*>(QStringLiteral("Picture5_%1").arg(m));
    ASSERT_NE(pic, nullptr);
    EXPECT_FALSE(pic->pixmap().isNull()) << "module " << m;
  }
  f.box->p3_common(0);
  // Choosing another module changes what the rows stand for. The pick made on row 0 has to go, and
  // the rows are filled again with the labels and comments of W.
  f.box->Picture5_Click(3);
  EXPECT_EQ(f.ctx.editor.PickedRow, kNoPick);
  EXPECT_EQ(f.ctx.editor.PickedCodeText, "087");
  EXPECT_EQ(f.box->RowLabel(0), "W-1");
  EXPECT_EQ(f.box->RowComment(0), "ext c out");
  Shot(*f.box, "toolbox-outputs-extc");
  f.box->button("Counters")->click();
  EXPECT_FALSE(f.box->ModulePanelVisible());
}

TEST(FunctionToolbox, CommentsRefuseCommaAndAmpersandAndMarkTheProgram) {
  ToolboxFixture f;
  f.box->button("Timers")->click();
  QLineEdit* box = f.box->commentBox(2);
  box->setFocus();
  // The keys arrive one at a time, so a refused character is dropped alone and the typing around
  // it goes on. Each accepted key reaches the program's comment without leaving the box.
  QTest::keyClicks(box, "a,b&c");
  EXPECT_EQ(box->text(), "abc");
  EXPECT_EQ(f.ctx.program.Comment(ElementKind::T, 2), "abc");
  EXPECT_TRUE(f.ctx.program.ProgramModified);

  // The flag is cleared so that only the Backspace can set it again. The text of an empty box
  // doesn't change, so a handler that listens for text changes alone would miss this key.
  f.ctx.program.ProgramModified = false;
  QLineEdit* empty = f.box->commentBox(5);
  QTest::keyClick(empty, Qt::Key_Backspace);
  EXPECT_TRUE(f.ctx.program.ProgramModified) << "Backspace in an empty box counts";

  // Filling the rows stores nothing back.
  f.ctx.program.Comment(ElementKind::T, 2) = "from file";
  // The comment was changed directly in the program, and this call brings it into the box. Setting
  // the text must not count as typing, or the fill would write to the program.
  f.box->ShowElementNumberPicker();
  EXPECT_EQ(box->text(), "from file");
  EXPECT_EQ(f.ctx.program.Comment(ElementKind::T, 2), "from file");
  EXPECT_EQ(box->maxLength(), 50);
}

TEST(FunctionToolbox, NotesOfAnalogAndZKeys) {
  ToolboxFixture f;
  auto* sign = f.box->findChild<QLabel*>("picNote");
  ASSERT_TRUE(sign);
  // isHidden tells whether the label itself was hidden, whatever its parents do, so the check
  // doesn't depend on the toolbox being expanded.
  EXPECT_TRUE(sign->isHidden());
  f.box->button("Z Keys")->click();
  EXPECT_TRUE(f.box->NoteVisible());
  EXPECT_FALSE(sign->isHidden());
  // The pictures are compared as images because QPixmap has no comparison by content.
  EXPECT_EQ(sign->pixmap().toImage(), NotePicture(28).toImage()) << "the sign drawn when first shown";
  EXPECT_EQ(f.box->NoteText(), ResText(4280, 0));
  EXPECT_EQ(f.box->HelpContextId(), 130);
  f.box->button("Analog Functions")->click();
  EXPECT_EQ(f.box->NoteText(), ResText(4281, 0));
  f.box->button("Counters")->click();
  EXPECT_FALSE(f.box->NoteVisible());
  EXPECT_TRUE(sign->isHidden());
  EXPECT_TRUE(f.box->NoteText().isEmpty());
}

// The editing hooks as the ladder window wires them to the toolbox.
class ToolboxHooks : public RecordingHooks {
 public:
  ToolboxHooks(const ProgramData& p, FunctionToolbox& box) : RecordingHooks(p), box_(box) {}
  void ToolboxPickCleared(int row) override { box_.ClearPickedRow(row); }
  void RefreshLadderScreen(bool check) override {
    // The recording comes first and happens for every refresh. The marks are renewed only when the
    // refresh asks for a check.
    RecordingHooks::RefreshLadderScreen(check);
    if (check) box_.MarkUsedNumbersInToolbox();  // what the program check does to the marks
  }

 private:
  FunctionToolbox& box_;
};

TEST(FunctionToolbox, PickedTimerPlacedOnAContactIsMarkedAndUndoable) {
  ToolboxFixture f;
  f.box->button("Timers")->click();
  f.box->p3_common(2);
  ASSERT_EQ(f.ctx.editor.SelectedCellKind, kKindNone);
  // Marked and picked are separate states: marked means the program uses the number, picked means
  // it is waiting to be placed. The placement below turns the second into the first.
  EXPECT_FALSE(f.box->RowMarked(2));

  ToolboxHooks hooks(f.ctx.program, *f.box);
  EditContext c{f.ctx.program, f.ctx.editor, f.ctx.RunMode, hooks};
  // What a left click on contact 0 does with a pick.
  f.ctx.editor.SelectedCellKind = kKindContact;
  f.ctx.editor.SelectedScreenIndex = 0;
  f.ctx.editor.SelectedCell = 0;
  // PlaceElement takes the element from the pick in ctx.editor and the place from the selection
  // set above. It writes the pair 84 and 210 + 2 = 212, then has the pick cleared through the
  // hooks.
  PlaceElement(c);
  EXPECT_EQ(f.ctx.program.LadderGrid[0], 84);
  EXPECT_EQ(f.ctx.program.LadderGrid[1], 212);
  EXPECT_TRUE(f.box->RowMarked(2));
  EXPECT_FALSE(f.box->RowPicked(2));
  EXPECT_EQ(f.ctx.editor.PickedRow, kNoPick);
  Shot(*f.box, "toolbox-timers-used");

  // A single snapshot means that one undo is enough. It has to be taken before the cells are
  // written, since restoring it brings back the 128 that both held.
  ASSERT_EQ(hooks.undoSnapshots.size(), 1u);
  f.ctx.program = hooks.undoSnapshots.back();  // one undo
  EXPECT_EQ(f.ctx.program.LadderGrid[0], 128);
  EXPECT_EQ(f.ctx.program.LadderGrid[1], 128);
}

TEST(FunctionToolbox, EveryClassButtonNamesItsClassInEveryLanguage) {
  // The tool tips of the class buttons, top to bottom.
  struct Case {
    int language;
    std::vector<const char*> tips;
  };
  const Case cases[] = {
      {kLanguageEnglish,
       {"Inputs", "Relay Outputs", "Auxiliary relays", "Counters", "Timers", "Time switches (RTC)", "Compare counters",
        "Analog functions", "Soft Text Message", "Z-Keys", "Hour Meter"}},
      {kLanguagePortuguese,
       {"Entradas", "Saídas a relé", "Relés auxiliares", "Contadores", "Temporizadores",
        "Interruptores horários (RTC)", "Contadores de comparação", "Funções analógicas", "Mensagem de texto",
        "Teclas Z", "Horímetro"}},
      {kLanguagePolish,
       {"Wejścia", "Wyjścia przekaźnikowe", "Przekaźniki pomocnicze", "Liczniki", "Czasomierze",
        "Zegary sterujące (RTC)", "Liczniki porównujące", "Funkcje analogowe", "Komunikat tekstowy", "Klawisze Z",
        "Licznik godzin"}},
      {kLanguageSpanish,
       {"Entradas", "Salidas de relé", "Relés auxiliares", "Contadores", "Temporizadores",
        "Interruptores horarios (RTC)", "Contadores de comparación", "Func. analógicas", "Mensaje de texto", "Teclas Z",
        "Horómetro"}},
  };
  // One toolbox serves all languages, so each pass also proves that the tips of the language
  // before are replaced.
  ToolboxFixture f;
  for (const Case& c : cases) {
    f.box->ApplyLanguage(c.language);
    QStringList shown, expected;
    // Button numbers start at 1, and the key found for a number is what button() looks up.
    for (int i = 1; i <= static_cast<int>(c.tips.size()); ++i) shown << f.box->button(f.box->ButtonKey(i))->toolTip();
    for (const char* tip : c.tips) expected << QString::fromUtf8(tip);
    // The tips are joined so that a failure shows the whole list in order. They are decoded as
    // UTF-8 above because many contain accented letters.
    EXPECT_EQ(shown.join(u'|').toStdString(), expected.join(u'|').toStdString()) << c.language;
  }
}

TEST(FunctionToolbox, EveryClassScreenshot) {
  ToolboxFixture f;
  f.ctx.program.ExtModuleSelected = {1, 1, 1};
  f.ctx.program.Comment(ElementKind::I, 0) = "start button";
  // Puts I-1 on the first contact, as element 73 and number 210 + 0, so the program holds an input
  // in use as well as a commented one.
  f.ctx.program.LadderGrid[0] = 73;
  f.ctx.program.LadderGrid[1] = 210;
  f.box->OpenToolBar();
  for (int i = 1; i <= 11; ++i) {
    const QString key = f.box->ButtonKey(i);
    f.box->toolBarIOFunction_ButtonClick(key);
    EXPECT_EQ(f.box->PressedToolboxButton(), i) << key.toStdString();
    // The number is padded to two digits so that the pictures sort in button order, and spaces in
    // a key become underscores. Button 5 gives toolbox-05-Timers.
    Shot(*f.box, QStringLiteral("toolbox-%1-%2").arg(i, 2, 10, QLatin1Char('0')).arg(key).replace(' ', '_'));
  }
  f.box->toolBarIOFunction_ButtonClick("Hide");
  Shot(*f.box, "toolbox-collapsed");
}

}  // namespace
}  // namespace mirvane::testing
