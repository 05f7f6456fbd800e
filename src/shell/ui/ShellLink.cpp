/*
 * Owns the serial, TCP and USB parts through which the program reaches a device, and binds them to
 * the contexts used by the communication code. The constructor wires the callbacks by which those
 * contexts save settings, open the port dialog, connect the socket or ask for a password.
 * Installation hangs the object under the main window and puts the device dialogs behind their
 * commands. The shared link state tells whether an exchange is under way, which bars the port
 * dialog and changes how a lost connection is reported.
 */
#include "shell/ui/ShellLink.h"

#include "comm/PortReady.h"
#include "comm/TransactionEngine.h"
#include "comm/ui/frmCommunicationErrorMsg.h"
#include "commands/CommandState.h"
#include "model/Config.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "shell/AppContext.h"
#include "shell/ui/frmMain.h"
#include "utilities/ui/DeviceUtilitiesBase.h"
#include "utilities/ui/frmClockSettings.h"
#include "utilities/ui/frmPasswordCheck.h"

#include <QApplication>

namespace mirvane {

// Members are built in the order of their declaration, and this list depends on it: usb_ is
// dereferenced for link_, and link_ is handed to probe_ and port_.
ShellLink::ShellLink(AppContext& ctx, QWidget* owner, std::unique_ptr<UsbBridgeEnumerator> usb,
                     const QString& settingsPath)
    : QObject(owner),
      ctx_(ctx),
      owner_(owner),
      settingsPath_(settingsPath),
      usb_(usb ? std::move(usb) : std::make_unique<SystemUsbBridgeEnumerator>()),
      link_{ctx.Link, ctx.settings, ctx.StopRequest, serial_, tcp_, *usb_, {}, {}, {}},
      probe_{link_, probeState_, [this] { SaveSettings(); }},
      port_{link_, tcp_, 0, &ctx.scale, [this] { SaveSettings(); }, {}, {}, {}} {
  // MainShellLink searches for this very name, so the two must change together.
  setObjectName(QStringLiteral("ShellLink"));
  InstallCommErrorDialog(probe_);
  link_.ShowPortSettingsDialog = [this] { ShowPortSettings(); };
  link_.ConnectSocket = [this] { return ConnectEthernet(link_, tcp_); };
  hooks_.AskPassword = [this]() -> std::optional<int> {
    // The active window is preferred so that the question lies over a dialog already open, not
    // behind it.
    QWidget* parent = QApplication::activeWindow();
    return AskDevicePassword(parent ? parent : owner_, ctx_.settings.LanguageOffset);
  };
  // Both parameter commands need the dialog's view, so they do nothing while no port dialog is
  // open.
  port_.readParameters = [this] {
    if (dialog_) ReadParametersCommand(link_, dialog_->ParamsView());
  };
  port_.writeParameters = [this] {
    if (dialog_) WriteParametersCommand(link_, dialog_->ParamsView(), hooks_);
  };
  connect(&tcp_, &TcpTransport::ConnectionLost, this, &ShellLink::ConnectionLost);
  // The settings just loaded are the port's settings from the start.
  ApplyCommSettings(link_);
}

ShellLink::~ShellLink() {
  serial_.Close();
  tcp_.Close();
}

void ShellLink::SaveSettings() {
  std::function<void()> apply;
  if (!ctx_.Link.EthernetLink) apply = [this] { ApplyCommSettings(link_); };
  SaveConfig(ctx_.settings, settingsPath_.isEmpty() ? SettingsFilePath() : settingsPath_, AppPrompts(), apply);
}

void ShellLink::ShowPortSettings() {
  // Opening closes the serial port: never in the middle of a device exchange.
  if (ctx_.Link.WaitActive) return;
  // Taken afresh at each opening, since the context was built with 0 and the program's model can
  // change.
  port_.deviceModelIndex = ctx_.program.DeviceModelIndex;
  QWidget* parent = QApplication::activeWindow();
  ser_setting_form dlg(port_, parent ? parent : owner_);
  // The pointer lets the callbacks reach the dialog while exec() runs, and turns null by itself
  // when dlg is destroyed on return.
  dialog_ = &dlg;
  dlg.exec();
}

void ShellLink::ConnectionLost() {
  // Only a connection that was up and has gone comes here, once (a failed
  // attempt is reported by the attempt itself, our own close is no loss).
  if (!ctx_.Link.EthernetConnected) return;
  // Cleared before closing, so a further loss signal raised by Close would stop at the test above.
  ctx_.Link.EthernetConnected = false;
  tcp_.Close();
  if (dialog_) dialog_->ConnectionLost();
  // A transaction waiting on the connection reports the loss as its failure.
  if (!ctx_.Link.WaitActive)
    AppPrompts().Message(EthernetClosedText(), kEthernetClosedIcon, PromptButtons::Ok, kProductTitle);
}

ShellLink* InstallShellLink(frmMain& main, AppContext& ctx, std::unique_ptr<UsbBridgeEnumerator> usb,
                            const QString& settingsPath) {
  auto* link = new ShellLink(ctx, &main, std::move(usb), settingsPath);
  // A device run or stop request: no editing, undo or Stop Simulation meanwhile.
  link->commandHooks().EnableCommands = [&main, &ctx](bool on) {
    CommandSet& commands = main.commands();
    UpdateUndoRedoCommands(commands, on, ctx.RunMode, ctx.document.CanUndo(), ctx.document.CanRedo());
    EnableEditCommands(commands, on, ctx.RunMode);
    // Stop Simulation is switched off for either value of `on`; this hook does not switch it back
    // on.
    commands.SetButtonEnabled(ButtonId::SimulationEnd, false);
    commands.SetEnabled(CommandId::mnuSimulationEnd, false);
  };
  main.SetCommandHandler(CommandId::mnuOptionCommPort, [link] { link->ShowPortSettings(); });
  main.SetCommandHandler(CommandId::mnuConfigDeviceUtilities, [link, &ctx, &main] {
    UtilityLink u{link->link(), link->probe(), link->commandHooks(), [link] { link->ShowPortSettings(); }};
    ShowDeviceUtilities(u, ctx.program.DeviceModelIndex, ctx.settings.LanguageOffset, &main);
  });
  // Shared with the handler below, which keeps it alive, so each opening of the clock dialog is
  // given the same memory.
  auto clockMemory = std::make_shared<ClockDialogMemory>();
  main.SetCommandHandler(CommandId::mnuTransferDeviceClock, [link, &ctx, &main, clockMemory] {
    UtilityLink u{link->link(), link->probe(), link->commandHooks(), [link] { link->ShowPortSettings(); }};
    ShowClockSettings(u, ctx.settings.LanguageOffset, *clockMemory, &ctx.scale, &main);
  });
  return link;
}

ShellLink* MainShellLink(QWidget* main) { return main ? main->findChild<ShellLink*>(QStringLiteral("ShellLink")) : nullptr; }

}  // namespace mirvane
