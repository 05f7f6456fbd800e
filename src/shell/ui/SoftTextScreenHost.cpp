/*
 * Keeps the text display of a run as a pair: a DeviceScreen with the state and a run_text_form
 * built on it. Loading creates both, each scan's update passes the clock's moment and the run
 * state to the screen, and unloading destroys both. The menu item's check mark serves as the shown
 * state: the host keeps no flag of its own and sets the mark together with each show or hide.
 */
#include "shell/ui/SoftTextScreenHost.h"

#include "platform/Prompts.h"
#include "runmode/RunClock.h"
#include "shell/AppContext.h"
#include "shell/ui/WindowContexts.h"
#include "shell/ui/frmMain.h"
#include "softtext/ui/run_text_form.h"

namespace mirvane {
namespace {

constexpr CommandId kMenuItem = CommandId::mnuViewTextDisplay;
const QString kHostName = QStringLiteral("SoftTextScreenHost");

}  // namespace

SoftTextScreenHost::SoftTextScreenHost(frmMain& main, AppContext& ctx)
    : QObject(&main), main_(main), ctx_(ctx), clock_(&ctx.Clock), clockBase_(ctx.Clock.ClockBase()) {
  setObjectName(kHostName);
}

SoftTextScreenHost::~SoftTextScreenHost() {
  // Another host may have been registered since, so the pointer is cleared only if it still names
  // this one.
  if (ctx_.RunWindows.DeviceScreen == this) ctx_.RunWindows.DeviceScreen = nullptr;
  Unload();
}

void SoftTextScreenHost::SetClock(RunClock* clock, const QDate& clockBase) {
  // A null clock brings back the application's clock. The base date is taken as given, and an
  // invalid one means today at each update.
  clock_ = clock ? clock : &ctx_.Clock;
  clockBase_ = clockBase;
}

bool SoftTextScreenHost::Ticked() const { return main_.commands().Item(kMenuItem).checked; }
void SoftTextScreenHost::SetTicked(bool on) { main_.commands().SetChecked(kMenuItem, on); }

void SoftTextScreenHost::LoadHidden() {
  Unload();
  // A new window every run: the rank starts at 0, so the first update shows the top message.
  screen_ = std::make_unique<DeviceScreen>();
  screen_->languageOffset = ctx_.settings.LanguageOffset;
  window_ = new run_text_form(SoftTextContextOf(ctx_), AppPrompts(), *screen_, &main_);
}

void SoftTextScreenHost::Show(bool deviceRun) {
  // A run that skipped LoadHidden gets its window here; one already loaded is reused with its
  // screen state.
  if (!window_) LoadHidden();
  window_->SetUpRun(deviceRun);
  window_->show();
  SetTicked(true);
}

void SoftTextScreenHost::SetUpForPc() { Show(false); }
void SoftTextScreenHost::SetUpForDevice() { Show(true); }

void SoftTextScreenHost::Unload() {
  // The window refers to *screen_, so it has to go before the screen. The menu's check mark is
  // left as it stands.
  if (window_) {
    window_->AllowClose();
    delete window_.data();
  }
  screen_.reset();
}

void SoftTextScreenHost::KeyDown(int key) {
  if (window_ && window_->isVisible()) window_->ZKeyButton_MouseDown(key);
}

void SoftTextScreenHost::KeyUp(int key) {
  if (window_ && window_->isVisible()) window_->ZKeyButton_MouseUp(key);
}

bool SoftTextScreenHost::UpdateSoftTextDisplay(RunState& run) {
  // True lets the run go on: without a loaded screen there is nothing to refresh.
  if (!screen_) return true;
  const RunClockReading r = clock_->Read();
  ScreenMoment now;
  const QDate base = clockBase_.isValid() ? clockBase_ : QDate::currentDate();
  // Integer division counts the full days since the base date: 86399 s gives 0 and stays on it,
  // 90000 s gives 1 and shows the next day.
  now.date = base.addDays(r.WholeSeconds() / 86400);
  now.hour = r.hour;
  now.minute = r.minute;
  screen_->runMode = ctx_.RunMode;
  return screen_->UpdateSoftTextDisplay(ctx_.program, ctx_.Network.Coils, run, now, Ticked(), AppPrompts());
}

void SoftTextScreenHost::mnuViewTextDisplay_Click() {
  // Hiding works at any time, but showing needs a run with a loaded window; otherwise the click
  // changes nothing.
  if (Ticked()) {
    if (window_) window_->hide();
    SetTicked(false);
  } else if (ctx_.RunMode && window_) {
    window_->show();
    SetTicked(true);
  }
}

void SoftTextScreenHost::ShowDuringRun() {
  if (!window_ || !ctx_.RunMode) return;
  window_->show();
  window_->raise();
  SetTicked(true);
}

SoftTextScreenHost* InstallDeviceScreen(frmMain& main, AppContext& ctx) {
  // A repeated call returns the first host, so there is never a second one competing for the menu
  // command.
  if (SoftTextScreenHost* existing = DeviceScreenOf(main)) return existing;
  auto* host = new SoftTextScreenHost(main, ctx);
  main.SetCommandHandler(kMenuItem, [host] { host->mnuViewTextDisplay_Click(); });
  ctx.RunWindows.DeviceScreen = host;
  return host;
}

SoftTextScreenHost* DeviceScreenOf(frmMain& main) { return main.findChild<SoftTextScreenHost*>(kHostName); }

void OpenSoftTextWindow(frmMain& main, AppContext& ctx, int message, bool duringRun,
                        const std::function<void()>& recordUndoStep) {
  // During a run, message and recordUndoStep go unused, and without an installed host the call
  // does nothing.
  if (!duringRun) {
    OpenSoftTextEditor(SoftTextContextOf(ctx), message, &main, recordUndoStep);
  } else if (SoftTextScreenHost* host = DeviceScreenOf(main)) {
    host->ShowDuringRun();
  }
}

}  // namespace mirvane
