#include "shell/ui/frmMain.h"

#include "check/ProgramCheckScheduler.h"
#include "check/ui/ErrorListWindow.h"
#include "editor/ui/Form1.h"
#include "platform/HelpService.h"
#include "model/Language.h"
#include "platform/Paths.h"
#include "model/UndoRedo.h"
#include "runmode/RunState.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "shell/StartupShutdown.h"
#include "shell/ui/ShellPictures.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <QToolBar>
#include <QToolButton>

namespace mirvane {

frmMain::frmMain(AppContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("frmMain"));
  // Initialize: a new program until one is opened.
  ctx_.document.Change([](ProgramData& p) { p.ProgramTitle = QStringLiteral("Untitled.kw6"); });
  // What the document announces that this window shows: the caption, the
  // model's commands and the state of Undo and Redo.
  checker_ = new ProgramCheckScheduler(ctx_.document, ctx_.ProgramErrors, ctx_.settings.LanguageOffset, this);
  connect(&ctx_.document, &ProgramDocument::fileChanged, this, &frmMain::UpdateCaption);
  connect(&ctx_.document, &ProgramDocument::modelChanged, this, &frmMain::ApplyModelSelection);
  connect(&ctx_.document, &ProgramDocument::programReplaced, this, &frmMain::ApplyModelSelection);
  connect(&ctx_.document, &ProgramDocument::undoStateChanged, this, [this] {
    UpdateUndoRedoCommands(commands_, true, ctx_.RunMode, ctx_.document.CanUndo(), ctx_.document.CanRedo());
  });
  setWindowIcon(ShellIcon(QStringLiteral("window-icon")));

  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("MDIClient"));
  mdi_->setBackground(QColor(0xAB, 0xAB, 0xAB));
  setCentralWidget(mdi_);

  BuildMenus();
  BuildToolbar();
  BuildStatusBar();
  BuildTimers();
  RegisterCommands();

  commands_.onItemChanged = [this](CommandId n) { SyncItem(n); };
  commands_.onButtonChanged = [this](ButtonId k) { SyncButton(k); };
}

frmMain::~frmMain() {
  commands_.onItemChanged = nullptr;
  commands_.onButtonChanged = nullptr;
  // The base class closes the child windows after this window's members are
  // gone: their activation changes must no longer reach the command state.
  mdi_->disconnect();
  if (errorList_) errorList_->disconnect(this);
}

// ---------------------------------------------------------------- building

void frmMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  for (const auto& e : MainMenuEntries()) {
    const QString name = QString::fromLatin1(e.name);
    const QString parentName = QString::fromLatin1(e.parent);
    QMenu* parent = parentName.isEmpty() ? nullptr : menus_.value(parentName);
    QAction* a = nullptr;
    if (e.kind == MenuEntryKind::Menu) {
      auto* m = new QMenu(this);
      m->setObjectName(name);
      m->installEventFilter(this);
      a = parent ? parent->addMenu(m) : bar->addMenu(m);
      menus_.insert(name, m);
    } else {
      a = new QAction(this);
      if (e.kind == MenuEntryKind::Separator) a->setSeparator(true);
      if (*e.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
      a->setCheckable(e.checkable);
      if (parent) {
        parent->addAction(a);
      } else {
        bar->addAction(a);
      }
      if (e.kind == MenuEntryKind::Item) {
        const auto id = FindCommandId(name);
        Q_ASSERT_X(id, "frmMain", e.name);  // every menu-tree entry has an id
        if (id) {
          connect(a, &QAction::triggered, this, [this, id = *id] {
            SyncItem(id);  // the command, not the click, decides the check mark
            RunCommand(id);
          });
        }
      }
    }
    a->setObjectName(name);
    actions_.insert(name, a);
  }
  for (const auto& e : MainMenuEntries())
    if (const auto id = FindCommandId(QString::fromLatin1(e.name))) SyncItem(*id);
}

void frmMain::BuildToolbar() {
  toolbar_ = addToolBar(QStringLiteral("toolbarMain"));
  toolbar_->setObjectName(QStringLiteral("toolbarMain"));
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  toolbar_->setIconSize(QSize(24, 24));
  toolbar_->toggleViewAction()->setVisible(false);
  toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
  for (const auto& b : MainToolbarButtons()) {
    const QString name = QString::fromLatin1(b.key);
    const auto found = FindButtonId(name);
    Q_ASSERT_X(found, "frmMain", b.key);  // every toolbar button has an id
    if (!found) continue;
    const ButtonId key = *found;
    if (b.separatorBefore) toolbar_->addSeparator();
    auto* button = new QToolButton(toolbar_);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(ToolbarIcon(QString::fromLatin1(b.icon)));
    if (key == ButtonId::Print) {
      auto* drop = new QMenu(button);
      drop->setObjectName(QStringLiteral("PrintMenu"));
      for (const auto& entry : PrintDropDownEntries()) {
        const QString entryName = QString::fromLatin1(entry.key);
        const auto entryKey = FindPrintEntryId(entryName);
        Q_ASSERT_X(entryKey, "frmMain", entry.key);  // every Print entry has an id
        QAction* a = drop->addAction(entryName);
        a->setObjectName(entryName);
        a->setData(entry.stringId);
        if (entryKey)
          connect(a, &QAction::triggered, this, [this, key = *entryKey] { toolbarMain_ButtonMenuClick(key); });
      }
      button->setMenu(drop);
      button->setPopupMode(QToolButton::InstantPopup);
    } else {
      if (key == ButtonId::Parameters) button->setCheckable(true);
      connect(button, &QToolButton::clicked, this, [this, key] {
        SyncButton(key);  // the pressed look follows the parameters window, not the click
        toolbarMain_ButtonClick(key);
      });
    }
    toolbar_->addWidget(button);
    buttons_.insert(name, button);
    SyncButton(key);
  }
}

void frmMain::BuildStatusBar() {
  QStatusBar* sb = statusBar();
  sb->setObjectName(QStringLiteral("sbStatusBar"));
  sb->setSizeGripEnabled(true);
  statusModel_ = new QLabel(sb);
  statusModel_->setObjectName(QStringLiteral("sbStatusBarPanel1"));
  statusModel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  statusModel_->setMinimumWidth(260);
  statusModel_->setContentsMargins(6, 0, 6, 0);
  sb->addWidget(statusModel_);
  auto* filler = new QLabel(sb);
  filler->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  sb->addWidget(filler, 1);
}

void frmMain::BuildTimers() {
  auto make = [this](const char* name, int ms) {
    auto* t = new QTimer(this);
    t->setObjectName(QLatin1String(name));
    t->setInterval(ms);
    return t;
  };
  tmrPrint_ = make("tmrPrint", 1000);
  connect(tmrPrint_, &QTimer::timeout, this, [this] {
    ctx_.PrintWait = false;
    tmrPrint_->stop();
  });
  tmrTestPortTimeOut_ = make("tmrTestPortTimeOut", 200);
  connect(tmrTestPortTimeOut_, &QTimer::timeout, this, [this] { ctx_.StopRequest = true; });
  tmrAttemptQuery_ = make("tmrAttemptQuery", 2000);
  tmrTimeOut_ = make("tmrTimeOut", 5000);
  connect(tmrTimeOut_, &QTimer::timeout, this, [this] {
    tmrTimeOut_->stop();
    ctx_.Link.ReplyTimeout = true;
  });
}

QTimer* frmMain::timer(const QString& name) const {
  for (QTimer* t : {tmrPrint_, tmrTestPortTimeOut_, tmrAttemptQuery_, tmrTimeOut_})
    if (t->objectName() == name) return t;
  return nullptr;
}

// ------------------------------------------------------------ state mirror

void frmMain::SyncItem(CommandId name) {
  QAction* a = action(name);
  if (!a) return;
  const MenuItemState& s = commands_.Item(name);
  // Cell items of the Edit menu turn into separator lines while their caption is "-".
  const bool cellItem = name >= EditPropertiesItem(0) && name <= EditPropertiesItem(kCellPropertyItems - 1);
  if (cellItem && !a->menu()) {
    a->setSeparator(s.caption == QLatin1String("-"));
    // Only a ticked cell item shows its mark; commands such as Line Delete draw no empty box.
    a->setCheckable(s.checked);
  }
  if (!a->isSeparator()) a->setText(s.caption);
  a->setEnabled(s.enabled);
  a->setVisible(s.visible);
  if (a->isCheckable()) a->setChecked(s.checked);
}

void frmMain::SyncButton(ButtonId key) {
  QToolButton* b = toolButton(key);
  if (!b) return;
  const ToolbarButtonState& s = commands_.Button(key);
  b->setEnabled(s.enabled);
  // Tips without a string id (Print, Delete, Help) come from the caption table.
  b->setToolTip(CaptionText(StripAccessKey(s.toolTip), ctx_.settings.LanguageOffset));
  if (b->isCheckable()) b->setChecked(s.pressed);
}

// -------------------------------------------------------------------- load

void frmMain::ApplyMenuLanguage() {
  const int offset = ctx_.settings.LanguageOffset;
  for (const auto& e : MainMenuEntries()) {
    if (e.stringId == 0) continue;
    // A missing id keeps the design caption.
    const auto text = LookupText(e.stringId, offset);
    const auto id = FindCommandId(QString::fromLatin1(e.name));
    if (text && id) commands_.SetCaption(*id, *text);
  }
  if (QToolButton* print = toolButton(ButtonId::Print)) {
    for (QAction* a : print->menu()->actions())
      if (const auto text = LookupText(a->data().toInt(), offset)) a->setText(*text);
  }
  toolButton(ButtonId::Print)->setToolTip(CaptionText(QStringLiteral("Print"), offset));
}

void frmMain::SetMainHelpContextIDs() {
  helpIds_.clear();
  helpIds_[CommandId::mnuSimulateWithPC] = 250;
  helpIds_[CommandId::mnuSimulateWithPLC] = 260;
  helpIds_[CommandId::mnuTransfer] = 280;
  helpIds_[CommandId::mnuTransferProg] = 280;
  helpIds_[CommandId::mnuConfig] = 290;
  helpIds_[CommandId::mnuConfigModel] = 290;
  helpIds_[CommandId::mnuFilePrintDetail] = 310;
  helpIds_[CommandId::mnuFilePrintShort] = 310;
}

// The window's own topic; an item without one of its own opens it too.
int frmMain::HelpContextId() const { return 10; }

int frmMain::HelpContextId(CommandId menuItem) const {
  const auto it = helpIds_.find(menuItem);
  return it != helpIds_.end() ? it->second : HelpContextId();
}

void frmMain::Load() {
  ctx_.Link.CommFailCount = 0;
  ctx_.Link.CommRetryChosen = false;
  ctx_.Link.CommCancelChosen = false;
  ctx_.Link.IdScanRunning = false;
  ctx_.Link.CommErrorDialogMode = false;
  // Never offered: What's New, the video, Spanish and the language menu.
  for (CommandId n :
       {CommandId::mnuWhatNew, CommandId::mnuOptionUSBDrvVideo, CommandId::mnuSpanish, CommandId::mnuLanguage})
    commands_.SetVisible(n, false);
  TickLanguageItem(commands_, ctx_.settings.LanguageOffset);
  ApplyMenuLanguage();
  SetMainHelpContextIDs();
  ctx_.DstDialogState.fill(QStringLiteral("0"));
  setWindowTitle(QStringLiteral("Mirvane"));

  const MainWindowPlacement p = ReadMainWindowPlacement();
  setGeometry(qRound(p.left / kTwipsPerPixel), qRound(p.top / kTwipsPerPixel), qRound(p.width / kTwipsPerPixel),
              qRound(p.height / kTwipsPerPixel));
  // The stored placement is the restored one: the window shows maximised.
  setWindowState(windowState() | Qt::WindowMaximized);
  create();
  if (QWindow* handle = windowHandle()) handle->installEventFilter(this);

  SetToolbarTooltips(commands_);
  UpdateUndoRedoCommands(commands_, true, ctx_.RunMode, false, false);
  // The ladder window draws in the style of the ticked View > Edit Mode item.
  ctx_.editor.ViewMode = TickedViewMode(commands_);
  // Per-user folders, one set per language through the version label's words.
  ctx_.Undo.UserDataFolder =
      UserDataFolderPath(AppDataFolder(), VersionText(ctx_.settings.LanguageOffset).trimmed());
  CreateUserFolders(ctx_.Undo);
  ApplyModelSelection();
}

void frmMain::LoadViewMode() { SetViewMode(ReadViewMode()); }

void frmMain::SetViewMode(int mode) {
  TickViewMode(commands_, mode);
  // The ladder window draws in the style of the ticked item.
  ctx_.editor.ViewMode = TickedViewMode(commands_);
}

void frmMain::SaveViewMode() {
  WriteViewMode(TickedViewMode(commands_));
}

void frmMain::UpdateCaption() {
  const ProgramData& p = ctx_.document.program();
  setWindowTitle(MainWindowCaption(p.ProgramTitle, p.ProgramPath));
}

// ------------------------------------------------------------ child windows

QMdiSubWindow* frmMain::Host(QWidget* w, QPointer<QMdiSubWindow>& slot) {
  if (slot) {
    mdi_->removeSubWindow(slot);
    slot->deleteLater();
  }
  if (!w) return nullptr;
  QMdiSubWindow* sub = mdi_->addSubWindow(w, Qt::FramelessWindowHint | Qt::SubWindow);
  sub->setObjectName(w->objectName() + QStringLiteral("Host"));
  // Frameless: the child's own size limits are the sub-window's, so the child
  // always fills it and nothing is placed against a size it cannot take.
  sub->setMaximumSize(w->maximumSize());
  sub->show();
  slot = sub;
  return sub;
}

void frmMain::SetLadderWindow(Form1* w) {
  ladder_ = w;
  if (Host(w, ladderSub_)) ladderSub_->installEventFilter(this);
}

void frmMain::FollowLadderWindow() {
  // The error list sits under the ladder window, as wide as it.
  if (!ladderSub_ || !errorSub_ || !ctx_.WidenEditor) return;
  const int top = ladderSub_->height();
  errorSub_->setGeometry(0, top, ladderSub_->width(),
                         std::max(errorSub_->minimumHeight(), mdi_->height() - top));
}
void frmMain::SetToolboxWindow(FunctionToolbox* w) {
  toolbox_ = w;
  if (w) w->SetPlacement(this);
  Host(w, toolboxSub_);
}

int frmMain::InnerWidth() const { return mdi_->viewport()->width(); }
int frmMain::OuterHeight() const { return height(); }
int frmMain::LadderWidth() const { return ladderSub_ && ladderSub_->isVisible() ? ladderSub_->width() : -1; }
void frmMain::DockLadder(int width) {
  if (ladderSub_) ladderSub_->setGeometry(0, 0, width, ladderSub_->height());
}
void frmMain::SetLadderWidth(int width) {
  if (ladderSub_) ladderSub_->resize(width, ladderSub_->height());
}
bool frmMain::WidenEditor() const { return ctx_.WidenEditor; }

void frmMain::ResetToolboxModules() {
  // Module pictures white, the base unit chosen.
  if (toolbox_) toolbox_->Picture5_Click(0);
}
void frmMain::SetErrorListWindow(ErrorListWindow* w) {
  errorList_ = w;
  Host(w, errorSub_);
  if (!w) return;
  w->ApplyLanguage(ctx_.settings.LanguageOffset);
  connect(w, &ErrorListWindow::ViewTickChanged, this,
          [this](bool checked) { commands_.SetChecked(CommandId::mnuViewErrors, checked); });
}

void frmMain::ArrangeChildWindows() {
  // The window is maximised; the window manager may apply that later, so the
  // sizes are taken from the screen while it has not.
  QSize outer = size();
  QSize client = mdi_->size();
  if (isVisible() && !isMaximized()) showMaximized();
  if (isMaximized()) {
    if (QScreen* s = screen()) {
      const QSize avail = s->availableGeometry().size();
      const int frameH = std::max(0, frameGeometry().height() - height());
      const int frameW = std::max(0, frameGeometry().width() - width());
      const QSize target(avail.width() - frameW, avail.height() - frameH);
      client += target - outer;
      // Arranged again once the window manager has given the window that size.
      arrangeOnResize_ = target != outer;
      if (arrangeOnResize_ && !maximiseFallbackArmed_) {
        // A window maximised after it was shown: give a window manager its time.
        maximiseFallbackArmed_ = true;
        QTimer::singleShot(1000, this, [this] {
          maximiseFallbackArmed_ = false;
          if (arrangeOnResize_) TakeScreenWithoutWindowManager();
        });
      }
      outer = target;
    }
  }
  const int statusTw = statusBar()->isVisible() ? PixelsToTwips(statusBar()->sizeHint().height()) : 0;
  const int toolboxPx = toolboxSub_ ? toolboxSub_->width() : 0;
  const ChildWindowLayout l = ComputeChildWindowLayout(PixelsToTwips(outer.width()), PixelsToTwips(outer.height()),
                                                       statusTw, PixelsToTwips(client.width()),
                                                       PixelsToTwips(toolboxPx));
  auto px = [](int tw) { return qRound(tw / double(kTwipsPerPixel)); };
  if (ladderSub_) ladderSub_->setGeometry(0, 0, px(l.ladder.width()), px(l.ladder.height()));
  if (toolboxSub_) toolboxSub_->setGeometry(px(l.toolbox.left()), 0, toolboxPx, px(l.toolbox.height()));
  if (errorSub_) {
    // Under the ladder window as its size limits left it.
    const int top = ladderSub_ ? ladderSub_->height() : px(l.errorList.y());
    const int w = ladderSub_ ? ladderSub_->width() : client.width() - toolboxPx;
    errorSub_->setGeometry(0, top, w, std::max(errorSub_->minimumHeight(), client.height() - top));
  }
}

void frmMain::TakeScreenWithoutWindowManager() {
  // Without a window manager nobody applies the maximised state and the window
  // would stay at its stored size (433 x 433 px by default), the ladder cut.
  QScreen* sc = screen();
  if (!sc || !isVisible() || !isMaximized()) return;
  if (size() == sc->availableGeometry().size()) return;  // applied
  if (frameGeometry().size() != size()) return;          // framed: a window manager is at work
  setGeometry(sc->availableGeometry());
  // Qt may drop the maximised state with it, so arrange for the new size here.
  QTimer::singleShot(200, this, [this] {
    arrangeOnResize_ = false;
    ArrangeChildWindows();
    // The toolbox placed again for the window's width.
    if (toolbox_ && toolbox_->isVisible()) toolbox_->ShowDetails(toolbox_->Expanded());
  });
}

void frmMain::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  if (!arrangeOnResize_ || !isMaximized()) return;
  arrangeOnResize_ = false;
  QTimer::singleShot(0, this, [this] {
    ArrangeChildWindows();
    // The toolbox placed again for the window's width.
    if (toolbox_ && toolbox_->isVisible()) toolbox_->ShowDetails(toolbox_->Expanded());
  });
}

// ----------------------------------------------------------------- closing

void frmMain::closeEvent(QCloseEvent* e) {
  if (closing_) {
    e->accept();
    return;
  }
  struct WindowCloseHooks : CloseHooks {
    explicit WindowCloseHooks(frmMain& w) : w_(w) {}
    void StopRun() override { w_.RunCommand(CommandId::mnuSimulationEnd); }
    int SaveProgram() override { return w_.SaveProgram(false); }
    void WriteExitCopy() override { w_.WriteExitCopy(); }
    frmMain& w_;
  } hooks(*this);
  const CloseDecision d =
      QueryClose(ctx_.RunMode, ctx_.document.modified(), ctx_.settings.LanguageOffset, AppPrompts(), hooks);
  switch (d) {
    case CloseDecision::Cancel:
      e->ignore();
      return;
    case CloseDecision::CloseAfterRun:
      e->ignore();
      // The run's loop is still below us: close once it has returned.
      if (runDepth_ > 0) {
        closeAfterRun_ = true;
      } else {
        QTimer::singleShot(0, this, &QWidget::close);
      }
      return;
    case CloseDecision::Close:
    case CloseDecision::CloseWithoutCopy:
      break;
  }
  closing_ = true;
  Unload();
  e->accept();
}

void frmMain::Unload() {
  if (errorList_) errorList_->SetCloseAllowed(true);
  for (QMdiSubWindow* s : {ladderSub_.data(), toolboxSub_.data(), errorSub_.data()})
    if (s) s->close();
  ctx_.document.ResetHistory();
  if (!isMinimized()) {
    const QRect g = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    WriteMainWindowPlacement({double(PixelsToTwips(g.x())), double(PixelsToTwips(g.y())),
                              double(PixelsToTwips(g.width())), double(PixelsToTwips(g.height()))});
  }
  ReleaseProgramFile(ctx_.program.ProgramPath);
}

// ------------------------------------------------------- program view

void frmMain::SetLadderAreaEnabled(bool enabled) {
  if (!ladderSub_) return;
  // Disabling moves the focus out of the ladder (onto the toolbox, or
  // nowhere); it goes back to the selected cell when the ladder is enabled.
  const QWidget* f = QApplication::focusWidget();
  const bool hadFocus = !enabled && ladderSub_->isEnabled() && f && ladderSub_->isAncestorOf(f);
  ladderSub_->setEnabled(enabled);
  if (hadFocus && ladder_) ladder_->FocusSelectedCell();
}

void frmMain::StartReenableTimer() {
  QTimer::singleShot(750, this, [this] { SetLadderAreaEnabled(true); });
}

void frmMain::ProgramOpened() {
  ResetToolboxModules();
  if (toolbox_) toolbox_->OpenToolBar();
  if (ladder_) {
    ladder_->Diselect_NumberBar();
    // Scrolled to the top first: the contact selected is line 1's, not the
    // first one of wherever the last program was scrolled to.
    ladder_->SetTopLine(0);
    ladder_->SelectFirstContact();
  }
  ctx_.DstDialogState.fill(QStringLiteral("0"));
}

void frmMain::ProgramRenewed() {
  ResetToolboxModules();
  if (ladder_) ladder_->SetTopLine(0);
  checker_->RunNow();
  if (ladder_) ladder_->Diselect_NumberBar();
}

void frmMain::ResetRunState() {
  // A new or loaded program starts with nothing carried over from the last one's runs.
  ClearRetainedRunState(ctx_.Run);
  mirvane::ResetRunState(ctx_.document.program(), ctx_.Run);
}

void frmMain::RunFramed(const std::function<void()>& loop) {
  RunFramedOnceAccepted([this, &loop] {
    RunAccepted();
    loop();
  });
}

void frmMain::RunFramedOnceAccepted(const std::function<void()>& loop) {
  const bool outerSwitched = runCommandsSwitched_;
  runCommandsSwitched_ = false;
  ++runDepth_;
  loop();
  --runDepth_;
  if (runCommandsSwitched_) {
    EnableEditCommands(commands_, true, ctx_.RunMode);
    // Undo and Redo as the history allows, as before the run.
    UpdateUndoRedoCommands(commands_, true, ctx_.RunMode, ctx_.document.CanUndo(), ctx_.document.CanRedo());
  }
  runCommandsSwitched_ = outerSwitched;
  if (closeAfterRun_ && runDepth_ == 0) {
    closeAfterRun_ = false;
    QTimer::singleShot(0, this, &QWidget::close);
  }
}

void frmMain::RunAccepted() {
  if (runDepth_ == 0 || runCommandsSwitched_) return;
  runCommandsSwitched_ = true;
  UpdateUndoRedoCommands(commands_, false, ctx_.RunMode, false, false);
  EnableEditCommands(commands_, false, ctx_.RunMode);
}

void frmMain::EnableEditMenus(bool enabled) {
  UpdateUndoRedoCommands(commands_, enabled, ctx_.RunMode, enabled && ctx_.document.CanUndo(),
                         enabled && ctx_.document.CanRedo());
  EnableEditCommands(commands_, enabled, ctx_.RunMode);
  // Not a run: Stop stays off, and the simulator's own command brings its window to the front.
  commands_.SetEnabled(CommandId::mnuSimulationEnd, false);
  commands_.SetButtonEnabled(ButtonId::SimulationEnd, false);
  commands_.SetEnabled(CommandId::mnuOptionDevSim, true);
  SetLadderAreaEnabled(enabled);
  if (toolboxSub_) toolboxSub_->setEnabled(enabled);
}

// ------------------------------------------------------------------- keys

void frmMain::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    AppHelp().ShowTopic(HelpContextId());
    return;
  }
  QMainWindow::keyPressEvent(e);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle()) {
    // Shown at last: a window manager has framed and maximised it by now, if there is one.
    watched->removeEventFilter(this);
    QTimer::singleShot(0, this, &frmMain::TakeScreenWithoutWindowManager);
  }
  if (event->type() == QEvent::Resize && watched == ladderSub_) FollowLadderWindow();
  // F1 over a highlighted menu item opens that item's topic.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    if (auto* m = qobject_cast<QMenu*>(watched)) {
      // The highlighted item is known only by its object name here.
      const auto item = m->activeAction() ? FindCommandId(m->activeAction()->objectName()) : std::nullopt;
      AppHelp().ShowTopic(item ? HelpContextId(*item) : HelpContextId());
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace mirvane
