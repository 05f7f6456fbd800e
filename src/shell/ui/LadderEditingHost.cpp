/*
 * Turns Qt events on the ladder's cells into calls on CellMouseEditing, and carries out what that
 * class and the print-footer code ask of the windows. One bridge object, a child of the ladder
 * window, filters the events of each cell, finds the zone under the pointer and runs the matching
 * handler inside a document change. The handlers call back through the bridge to select, draw,
 * open dialogs or show menus. InstallLadderEditing creates the toolbox first, then the bridge that
 * refers to it, then connects signals and commands, and loads the toolbox last.
 */
#include "shell/ui/LadderEditingHost.h"

#include "cellmenus/CellContextMenu.h"
#include "check/ProgramCheckScheduler.h"
#include "commands/CommandState.h"
#include "commands/MenuTree.h"
#include "editor/CellMouseEditing.h"
#include "editor/PrintFooterMode.h"
#include "editor/ui/EditorCursors.h"
#include "editor/ui/Form1.h"
#include "editor/ui/FunctionToolbox.h"
#include "editor/ui/LadderCell.h"
#include "editor/ui/PrintFooterPanel.h"
#include "platform/Prompts.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/CellMenusHost.h"
#include "shell/ui/SoftTextScreenHost.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QRect>
#include <QScrollBar>
#include <QToolBar>

namespace mirvane {
namespace {

// The bits are combined: Shift and Ctrl held together give kShiftBit | kCtrlBit.
int ShiftState(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? kShiftBit : 0) | (m & Qt::ControlModifier ? kCtrlBit : 0) |
         (m & Qt::AltModifier ? kAltBit : 0);
}

// Returns 0 for a key the cells don't handle; the event filter then lets the key pass on to the
// cell.
int KeyCode(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Delete: return kKeyDelete;
    case Qt::Key_Insert: return kKeyInsert;
    case Qt::Key_F4: return kKeyF4;
    default: return 0;
  }
}

// Buttons other than left and right give 0, and a press with 0 is still passed to the cell
// handlers.
int Button(Qt::MouseButton b) {
  if (b == Qt::LeftButton) return kButtonLeft;
  if (b == Qt::RightButton) return kButtonRight;
  return 0;
}

// The part of a cell that a pointer position falls in. Links have no label or caption here and
// count as Picture throughout.
enum class Zone { Picture, Label, Caption };

class LadderEditingBridge : public QObject, public LadderWindowOps, public PrintFooterHost {
 public:
  // The members are initialised in the order they are declared, so the references are set before
  // cells_ receives *this, but footer_ is not. A callback that touches the footer panel can't be
  // made while cells_ is being built.
  LadderEditingBridge(frmMain& main, AppContext& ctx, Form1& form, FunctionToolbox& box)
      : QObject(&form),
        main_(main),
        ctx_(ctx),
        form_(form),
        box_(box),
        cells_(ctx.program, ctx.editor, ctx.RunMode, *this, AppPrompts(), ctx.settings.LanguageOffset),
        footer_(new PrintFooterPanel(&form)) {
    connect(footer_, &PrintFooterPanel::okClicked, this, [this] { ShowFooterNow(); });
    footer_->ApplyLanguage(ctx.settings.LanguageOffset);
    for (int kind : {kKindContact, kKindLink, kKindCoil}) {
      // A coil exists once per visible row, while contacts and links both run over
      // kScreenContacts.
      const int count = kind == kKindCoil ? kVisibleRows : kScreenContacts;
      for (int i = 0; i < count; ++i) {
        if (LadderCell* c = form.cell(kind, i)) {
          c->installEventFilter(this);
          // Without tracking, Qt sends mouse moves only while a button is held, and the cursor
          // would not follow the pointer.
          c->setMouseTracking(true);
        }
      }
    }
    // The cell events are handled here (the filter takes the presses before
    // the window sees them), and so is the click RestoreSelection repeats.
    connect(&form, &Form1::cellClicked, this, [this](int kind, int index) {
      Edit([&] {
        if (kind == kKindCoil) cells_.Pict_coil_Click(index);
        else cells_.Pict_contact_Click(index);
      });
    });
  }

  CellMouseEditing& cells() { return cells_; }
  // A cell event runs as one change of the program: the document announces
  // what it changed (the lines to redraw, the check to run) when it ends.
  template <class Fn>
  void Edit(Fn&& f) {
    // While f runs, RefreshLadderScreen and RunProgramCheck below see changing() and return at
    // once, so the redraw and the check are left to the announcement.
    ctx_.document.Change([&](ProgramData&) { f(); });
  }
  // Reached from both the panel's OK button and the menu command. footerState_ is kept between the
  // calls, so both work on the same state.
  void ShowFooterNow() {
    Edit([&] { ShowFooter(main_.commands(), ctx_.program, footerState_, *this, ctx_.RunMode); });
  }

  // --- LadderWindowOps
  void SelectCell(int kind, int index) override { form_.SelectCell(kind, index); }
  void DeselectPresentCell() override { form_.DeselectPresentCell(); }
  void ShowNewSelection(int kind, int index) override { form_.ShowNewSelection(kind, index); }
  void DrawCell(int kind, int index, uint32_t back) override {
    if (kind == kKindContact) form_.DrawContactCell(index, back);
    else if (kind == kKindLink) form_.DrawLinkCell(index, back);
    else form_.DrawCoilCell(index, back);
  }
  void FocusCell(int kind, int index) override {
    if (LadderCell* c = form_.cell(kind, index)) c->setFocus();
  }
  void SelectRung(int row) override { form_.SelectRung(row); }
  void SaveSelection() override { form_.SaveSelection(); }
  void RestoreSelection() override { form_.RestoreSelection(); }
  void RefreshLadderScreen(bool check) override {
    // A change of the program redraws what it changed when it is announced.
    if (ctx_.document.changing()) return;
    form_.RefreshKeepingSelection(check);
  }
  void SetTopLine(int topLine) override { form_.SetTopLine(topLine); }
  void ShowElementComments() override { form_.ShowElementComments(); }
  // The member hides the free function of the same name, so the namespace has to be written out.
  void ShowCellContextMenu() override { mirvane::ShowCellContextMenu(main_.commands(), CellMenuInputOf(ctx_)); }
  void HideCellPropertyItems() override { mirvane::HideCellPropertyItems(main_.commands()); }
  void SetPopupItemEnabled(int item, bool enabled) override {
    main_.commands().SetEnabled(EditPropertiesItem(item), enabled);
  }
  void SetPopupItemChecked(int item, bool checked) override {
    main_.commands().SetChecked(EditPropertiesItem(item), checked);
  }
  void UncheckRetentiveItems() override {
    for (int m = 0; m < 3; ++m) {
      // Three sub-menus with two items each: all six checks are removed.
      for (int i = 0; i < 2; ++i) main_.commands().SetChecked(RetentiveItem(m, i), false);
    }
  }
  void PopupEditMenu() override {
    // Opens where the mouse was last pressed on a cell. The event filter stores that point before
    // it calls the press handler, so a menu asked for by a press opens under the pointer.
    if (QMenu* m = main_.menu(CommandId::mnuEdit)) m->popup(lastPress_);
  }
  void RecordUndoStep() override { ctx_.document.RecordUndoStep(ctx_.editor.SelectedCell); }
  void RunProgramCheck() override {
    // The check follows every announced change on its own.
    if (ctx_.document.changing()) return;
    main_.checker().RunNow();
  }
  void BlockReset(ElementKind kind, int index) override {
    // Only counters and hour meters have run state cleared here; other kinds are left as they are.
    if (kind == ElementKind::C) ClearCounterRunState(ctx_.Run, index);
    else if (kind == ElementKind::H) ClearHourMeterRunState(ctx_.Run, index);
  }
  void OpenBlockDialog(const PropertiesTarget& t, bool modeless) override {
    // The soft text window is opened directly and is told whether to be modeless. The other kinds
    // go through the service, which takes no such flag: the block dialog host decides by the run
    // mode itself.
    if (t.dialog == BlockDialog::SoftText) {
      OpenSoftTextWindow(main_, ctx_, t.index, modeless, [this] { RecordUndoStep(); });
    } else if (main_.services().OpenBlockDialog) {
      main_.services().OpenBlockDialog(static_cast<int>(t.dialog), t.index);
    }
  }
  void ToolboxPickCleared(int row) override { box_.ClearPickedRow(row); }
  void RefillToolboxComments() override { box_.RefillComments(); }

  // --- PrintFooterHost
  void Diselect_NumberBar() override { form_.Diselect_NumberBar(); }
  // A window that doesn't exist counts as not visible, and the setters below ignore it.
  bool ToolboxVisible() const override { return main_.toolboxSubWindow() && main_.toolboxSubWindow()->isVisible(); }
  bool ErrorListVisible() const override {
    return main_.errorListSubWindow() && main_.errorListSubWindow()->isVisible();
  }
  bool ToolbarVisible() const override { return main_.toolbar() && main_.toolbar()->isVisible(); }
  void SetToolboxVisible(bool on) override {
    if (main_.toolboxSubWindow()) main_.toolboxSubWindow()->setVisible(on);
  }
  void SetErrorListVisible(bool on) override {
    if (main_.errorListSubWindow()) main_.errorListSubWindow()->setVisible(on);
  }
  void SetToolbarVisible(bool on) override {
    if (main_.toolbar()) main_.toolbar()->setVisible(on);
  }
  // Disabling the grid also stops the mouse editing: the event filter tests this state and
  // swallows presses and releases.
  void SetGridEnabled(bool on) override { form_.gridArea()->setEnabled(on); }
  FooterFields FooterPanelFields() const override { return footer_->Fields(); }
  void SetFooterPanelFields(const FooterFields& f) override { footer_->SetFields(f); }
  void SetFooterPathLine(const QString& text) override { footer_->SetPathLine(text); }
  // The panel and the ladder's vertical scroll bar are shown in turn, and the comment boxes get
  // their look again after either change. Leaving the footer also drops the present cell's
  // selection.
  void SetFooterPanelShown(bool shown) override {
    footer_->SetShown(shown);
    form_.verticalScrollBar()->setVisible(!shown);
    for (int r = 0; r < kVisibleRows; ++r) {
      if (LineCommentBox* b = form_.commentBox(r)) b->ApplyGreyLook();
    }
    if (!shown) form_.DeselectPresentCell();
  }
  void PlaceLadderForFooter() override {
    // Whole-number division: the window becomes 1021 wide and 812 high, as 12190 / 15 = 812.67
    // loses its fraction.
    if (QMdiSubWindow* s = main_.ladderSubWindow()) s->setGeometry(0, 0, 15315 / 15, 12190 / 15);
  }
  void SaveChildLayout() override {
    savedLayout_.clear();
    // The ladder is listed first because RestoreChildLayout places the front entry a second time.
    for (QMdiSubWindow* s : {main_.ladderSubWindow(), main_.toolboxSubWindow(), main_.errorListSubWindow()}) {
      if (s) savedLayout_.push_back({s, s->geometry()});
    }
  }
  void RestoreChildLayout() override {
    // Each window follows the others' moves, so the ladder is placed once more
    // at the end to undo what placing the others did to it.
    for (const auto& [window, rect] : savedLayout_) {
      // The QPointer is null if the window was deleted after the layout was saved.
      if (window) window->setGeometry(rect);
    }
    if (!savedLayout_.empty() && savedLayout_.front().first) savedLayout_.front().first->setGeometry(savedLayout_.front().second);
    // With the list empty, another restore without a new save moves nothing.
    savedLayout_.clear();
  }
  void FocusLadder() override { form_.setFocus(); }
  void ReportError(const QString& text) override { AppPrompts().Message(text, PromptIcon::Critical); }

 protected:
  // Returning true keeps the event from the cell, returning false lets it continue. Objects that
  // aren't ladder cells go to the base class.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* cell = qobject_cast<LadderCell*>(watched);
    if (!cell) return QObject::eventFilter(watched, event);
    const int kind = cell->kind();
    const int index = cell->index();
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        if (!form_.gridArea()->isEnabled()) return true;
        auto* m = static_cast<QMouseEvent*>(event);
        lastPress_ = m->globalPosition().toPoint();
        // Kept for the release and the double click: a click belongs to the zone where the button
        // went down, even if the pointer has moved to another zone of the cell by then.
        pressZone_ = ZoneOf(*cell, m->position());
        const int b = Button(m->button());
        const QPointF p = m->position();
        const CellArea a = cell->area();
        // A press on a link does nothing here, as links act on release. Contacts also pass the
        // position and the cell's area, so the handler can tell where in the picture the press
        // fell; coils pass only the button.
        Edit([&] {
          if (kind == kKindContact) {
            if (pressZone_ == Zone::Caption) cells_.CommentPress(kind, index, b);
            else if (pressZone_ == Zone::Label) cells_.ElementLabelPress(kind, index, b);
            else cells_.ContactPress(index, b, float(p.x()), float(p.y()), float(a.W), float(a.H));
          } else if (kind == kKindCoil) {
            if (pressZone_ == Zone::Caption) cells_.CommentPress(kind, index, b);
            else if (pressZone_ == Zone::Label) cells_.ElementLabelPress(kind, index, b);
            else cells_.CoilPress(index, b);
          }
        });
        // The cell takes the keyboard focus after the edit, so the next key events come to this
        // filter.
        cell->setFocus();
        return true;
      }
      case QEvent::MouseButtonRelease: {
        if (!form_.gridArea()->isEnabled()) return true;
        auto* m = static_cast<QMouseEvent*>(event);
        const int b = Button(m->button());
        Edit([&] {
          // A link gets its release with any button and without a test that the pointer is still
          // inside the cell; the click branch below requires both the left button and a position
          // inside.
          if (kind == kKindLink) {
            const QPointF p = m->position();
            const CellArea a = cell->area();
            cells_.LinkRelease(index, b, float(p.x()), float(p.y()), float(a.W), float(a.H));
          } else if (b == kButtonLeft && cell->rect().contains(m->position().toPoint())) {
            // A release after a press on the label matches no branch: the press handler has
            // already done the work.
            if (pressZone_ == Zone::Caption) cells_.CommentClick(kind, index);
            else if (pressZone_ == Zone::Picture && kind == kKindContact) cells_.Pict_contact_Click(index);
            else if (pressZone_ == Zone::Picture) cells_.Pict_coil_Click(index);
          }
        });
        return true;
      }
      case QEvent::MouseButtonDblClick:
        // Qt sends this event in place of the second press, so pressZone_ still comes from the
        // first one. The release that follows runs the caption's click once more.
        if (kind != kKindLink && pressZone_ == Zone::Caption) Edit([&] { cells_.CommentDoubleClick(); });
        return true;
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        cell->setCursor(EditorCursor(CursorFor(Query(*cell, m->position()))));
        return false;
      }
      case QEvent::KeyPress: {
        // In print-footer mode the keys are not treated as cell editing and go on to the cell.
        if (main_.commands().Item(CommandId::mnuEditPrintFooter).checked) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        const int code = KeyCode(k->key());
        if (code == 0) return false;
        bool used = false;
        Edit([&] { used = cells_.CellKeyDown(kind, code, ShiftState(k->modifiers())); });
        // Only a key that the handler used is swallowed.
        return used;
      }
      case QEvent::KeyRelease:
        // Runs for the release of any key, not just those KeyCode knows.
        Edit([&] { cells_.CellKeyUp(kind, index); });
        return false;
      default:
        return QObject::eventFilter(watched, event);
    }
  }

 private:
  // The caption strip at the bottom is tested first, so it wins where a label reaches into it.
  // With a cell 60 high and a caption font 14 high, y from 46 down is Caption. The label's area is
  // measured from its text, so a hidden or empty label can't be hit, and whatever remains is
  // Picture.
  Zone ZoneOf(const LadderCell& cell, const QPointF& p) const {
    if (cell.kind() == kKindLink) return Zone::Picture;
    const QFontMetricsF caption(LadderFontFor(LadderFont::Caption));
    if (p.y() >= cell.height() - caption.height()) return Zone::Caption;
    const CellText& label = cell.label();
    if (label.visible && !label.text.isEmpty()) {
      const QFontMetricsF fm(LadderFontFor(LadderFont::Element));
      const QRectF r(label.left, label.top, fm.horizontalAdvance(label.text), fm.height());
      if (r.contains(p)) return Zone::Label;
    }
    return Zone::Picture;
  }

  CursorQuery Query(const LadderCell& cell, const QPointF& p) const {
    CursorQuery q;
    const Zone zone = ZoneOf(cell, p);
    const int kind = cell.kind();
    const int line = ctx_.editor.TopLine + (kind == kKindCoil ? cell.index() : cell.index() / 3);
    q.screenIndex = cell.index();
    q.runMode = ctx_.RunMode;
    q.picked = ctx_.editor.PickedRow != kNoPick;
    if (kind == kKindContact) {
      q.area = zone == Zone::Caption ? CursorArea::ContactComment : CursorArea::Contact;
      q.elementCode = ctx_.document.program().Cell(line, (cell.index() % 3) * 3);
    } else if (kind == kKindCoil) {
      q.area = zone == Zone::Caption ? CursorArea::CoilComment : CursorArea::Coil;
      q.elementCode = ctx_.document.program().Cell(line, kColCoilElement);
    } else {
      // A link sets no element code; the query keeps its default.
      q.area = CursorArea::Link;
    }
    const CellArea a = cell.area();
    q.x = float(p.x());
    q.y = float(p.y());
    q.w = float(a.W);
    q.h = float(a.H);
    return q;
  }

  frmMain& main_;
  AppContext& ctx_;
  Form1& form_;
  FunctionToolbox& box_;
  CellMouseEditing cells_;
  PrintFooterPanel* footer_;
  PrintFooterState footerState_;
  // Filled by SaveChildLayout and emptied by RestoreChildLayout, in the order ladder, toolbox,
  // error list, leaving out windows that don't exist.
  std::vector<std::pair<QPointer<QMdiSubWindow>, QRect>> savedLayout_;
  QPoint lastPress_;
  Zone pressZone_ = Zone::Picture;
};

}  // namespace

// Returns the toolbox after handing it to the main window. The bridge belongs to the ladder, so
// the command handlers that capture it may run only while the ladder window exists.
FunctionToolbox* InstallLadderEditing(frmMain& main, AppContext& ctx, Form1& ladder) {
  auto* box = new FunctionToolbox(ToolboxContext{ctx.document, ctx.editor, ctx.settings});
  main.SetToolboxWindow(box);
  auto* bridge = new LadderEditingBridge(main, ctx, ladder, *box);
  frmMain* m = &main;
  Form1* form = &ladder;

  QObject::connect(box, &FunctionToolbox::elementCommentEdited, form, qOverload<>(&Form1::ShowElementComments));
  QObject::connect(box, &FunctionToolbox::pickCancelling, form, &Form1::SaveSelection);
  QObject::connect(box, &FunctionToolbox::pickCancelled, form, &Form1::RestoreSelection);
  QObject::connect(box, &FunctionToolbox::expandedByShow, form, &Form1::Form_Activate);
  QObject::connect(box, &FunctionToolbox::shownChanged, m,
                   [m](bool on) { m->commands().SetChecked(CommandId::mnuViewFuncSelector, on); });
  // The Edit menu's property items act on the selected cell as one change,
  // and only while they are that cell's items.
  for (int i = 0; i < kCellPropertyItems; ++i) {
    // Items 11 to 13 only open sub-menus, so they get no handler.
    if (i >= 11 && i <= 13) continue;  // parents of the retentive sub-menus
    main.SetCommandHandler(EditPropertiesItem(i), [bridge, m, &ctx, i] {
      // The menu may have been built for another cell than the one selected now; an item that no
      // longer fits does nothing.
      if (!CellItemsFitSelection(m->commands(), CellMenuInputOf(ctx))) return;
      bridge->Edit([&] { bridge->cells().mnuEditProperties_Click(i); });
    });
  }
  // The used marks follow every program check.
  QObject::connect(&main.checker(), &ProgramCheckScheduler::checked, box, &FunctionToolbox::MarkUsedNumbersInToolbox);
  main.SetCommandHandler(CommandId::mnuEditPrintFooter, [bridge] { bridge->ShowFooterNow(); });

  // Loaded after the connections are made, so a signal sent during loading already has its
  // receivers.
  box->Load();
  return box;
}

}  // namespace mirvane
