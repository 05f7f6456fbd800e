/*
 * Builds the port settings dialog, fills it from the link's settings and writes the user's choice
 * back to them. The constructor creates the controls, connects their signals and then runs Load;
 * the first show queues Activate, which selects the stored connection type once the window is up.
 * OK hands the control values to StorePortChoice, saves and closes, while Connect opens or closes
 * the TCP socket and leaves the dialog open. LinkState::EthernetConnected is shared by these paths
 * and decides both the Connect caption and which controls are locked. Keys typed in the address
 * and port boxes pass through eventFilter first.
 */
#include "comm/ui/ser_setting_form.h"

#include "comm/PortReady.h"
#include "model/Language.h"
#include "model/ui/ApplyLanguage.h"
#include "model/ui/KeyFilters.h"
#include "platform/Prompts.h"
#include "platform/TcpTransport.h"
#include "platform/ui/FormKit.h"
#include "platform/ui/HelpKey.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

namespace mirvane {
namespace {

constexpr int kHelpTopic = 290;
// English keys of Connect's two captions in the caption table.
const QString kConnect = QStringLiteral("Connect");
const QString kDisconnect = QStringLiteral("Disconnect");

void Show(const QString& text, PromptIcon icon) { AppPrompts().Message(text, icon, PromptButtons::Ok, kProductTitle); }

// An index outside the list selects the first entry, so a stored index of 9 for a list of five
// texts shows entry 0.
void FillList(QComboBox* list, const QStringList& texts, int index) {
  list->addItems(texts);
  list->setCurrentIndex(index >= 0 && index < texts.size() ? index : 0);
}

bool IsNumber(const QString& text) {
  bool ok = false;
  text.trimmed().toDouble(&ok);
  return ok;
}

}  // namespace

// The window hints ask for a title bar without a close button, which leaves OK, Cancel and Esc as
// the ways out. Positions are in twips relative to the parent given to the kit, so controls inside
// Frame1 count from its corner.
ser_setting_form::ser_setting_form(PortSettingsContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ctx_(ctx) {
  setObjectName(QStringLiteral("ser_setting_form"));
  setModal(true);
  FormKit kit(this, 7560, 5865, QStringLiteral("COM Port settings"), QStringLiteral("4096"));

  Frame1 = kit.Frame(QStringLiteral("Frame1"), {120, 60, 7320, 5115}, QString());
  Label2 = kit.Label(QStringLiteral("Label2"), {240, 300, 6840, 255},
                     QStringLiteral("Select the Port to which device is connected."), QStringLiteral("4289"), Frame1);
  optUSB = kit.Option(QStringLiteral("optUSB"), {360, 660, 5055, 285}, QStringLiteral("Device is connected to USB Port "),
                      QString(), Frame1);
  optUART = kit.Option(QStringLiteral("optUART"), {360, 1020, 5055, 285},
                       QStringLiteral("Device is connected to Serial Communication Port"), QString(), Frame1);
  cmbCommPort = kit.ComboBox(QStringLiteral("cmbCommPort"), {5520, 990, 1215, 315}, Frame1);
  optEthernet = kit.Option(QStringLiteral("optEthernet"), {360, 1380, 5055, 285},
                           QStringLiteral("Device is connected to Ethernet Port"), QStringLiteral("132"), Frame1);

  // As a child of Frame1 this frame is also out of reach whenever Frame1 is disabled, whatever its
  // own enabled state.
  frameEthernet = kit.Frame(QStringLiteral("frameEthernet"), {600, 1740, 6480, 1155},
                            QStringLiteral("Ethernet Settings"), QString(), Frame1);
  lblIpAddress = kit.Label(QStringLiteral("lblIpAddress"), {240, 375, 1155, 255}, QStringLiteral("IP Address"),
                           QString(), frameEthernet);
  const char* boxNames[4] = {"txtIPAddress", "txtIPAddress1", "txtIPAddress2", "txtIPAddress3"};
  // A step of 615 twips with boxes 540 wide leaves gaps of 75; the fourth box starts at 1440 + 3 *
  // 615 = 3285.
  for (int i = 0; i < 4; ++i) {
    txtIPAddress[static_cast<size_t>(i)] = kit.TextBox(QString::fromLatin1(boxNames[i]),
                                                      {1440.0 + i * 615, 330, 540, 315}, QString(), frameEthernet);
  }
  lblPortNo = kit.Label(QStringLiteral("lblPortNo"), {240, 765, 1155, 255}, QStringLiteral("Port Number"), QString(),
                        frameEthernet);
  txtPortNumber = kit.TextBox(QStringLiteral("txtPortNumber"), {1440, 720, 855, 315}, QString(), frameEthernet);
  cmdConnect = kit.Button(QStringLiteral("cmdConnect"), {4680, 480, 1500, 420}, kConnect, QString(), frameEthernet);

  kit.Line(QStringLiteral("Line1"), 240, 3075, 7080, 3075, true, Frame1);
  Label5 = kit.Label(QStringLiteral("Label5"), {240, 3195, 4200, 255}, QStringLiteral("Communication Parameters"),
                     QStringLiteral("205"), Frame1);
  Label1 = kit.Label(QStringLiteral("Label1"), {480, 3630, 1215, 255}, QStringLiteral("Modbus ID"), QString(), Frame1);
  txtModbusID = kit.TextBox(QStringLiteral("txtModbusID"), {1800, 3585, 735, 315}, QString(), Frame1);
  kit.Label(QStringLiteral("LblBaud"), {480, 4050, 1215, 255}, QStringLiteral("Baud Rate"), QStringLiteral("133"),
            Frame1);
  CmbBaud = kit.ComboBox(QStringLiteral("CmbBaud"), {1800, 4005, 1215, 315}, Frame1);
  kit.Label(QStringLiteral("LblPArity"), {3720, 3630, 1410, 255}, QStringLiteral("Parity"), QStringLiteral("134"),
            Frame1);
  cmbParity = kit.ComboBox(QStringLiteral("cmbParity"), {5160, 3585, 1215, 315}, Frame1);
  // Wider than the layout's 1095 twips, for the longer translations.
  kit.Label(QStringLiteral("LblStop"), {3720, 4050, 1410, 255}, QStringLiteral("Stop Bits"), QString(), Frame1);
  cmbStop = kit.ComboBox(QStringLiteral("cmbStop"), {5160, 4005, 1215, 315}, Frame1);
  btnReadPara = kit.Button(QStringLiteral("btnReadPara"), {480, 4560, 1935, 405}, QStringLiteral("Read Parameters"),
                           QString(), Frame1);
  btnWritePara = kit.Button(QStringLiteral("btnWritePara"), {2580, 4560, 1935, 405},
                            QStringLiteral("Write Parameters"), QString(), Frame1);

  Command1 = kit.Button(QStringLiteral("Command1"), {4680, 5325, 1275, 405}, QStringLiteral("&OK"),
                        QStringLiteral("4084"));
  CancelButton = kit.Button(QStringLiteral("CancelButton"), {6120, 5325, 1275, 405}, QStringLiteral("Ca&ncel"),
                            QStringLiteral("4085"));
  // Enter presses Cancel, not OK.
  CancelButton->setDefault(true);

  for (QLineEdit* box : txtIPAddress) {
    box->setAlignment(Qt::AlignCenter);
    box->setMaxLength(3);
    box->installEventFilter(this);
  }
  txtPortNumber->setAlignment(Qt::AlignCenter);
  txtPortNumber->setMaxLength(5);
  txtPortNumber->installEventFilter(this);
  txtModbusID->setMaxLength(3);
  InstallDigitsOnly(txtModbusID);
  // The filter is here just for selecting the text on focus; eventFilter lets this box's keys
  // through untouched.
  txtModbusID->installEventFilter(this);

  QFont bold = Label5->font();
  bold.setBold(true);
  Label5->setFont(bold);
  QPalette heading = Label5->palette();
  heading.setColor(QPalette::WindowText, heading.color(QPalette::Highlight));
  Label5->setPalette(heading);

  // Checked before the toggled signals are connected, so OptionClicked does not run while the
  // dialog is still being built.
  optUART->setChecked(true);
  // toggled also fires for the button that loses the check, hence the test of `on`. It fires for
  // setChecked in code as well, so Activate can run OptionClicked through these connections.
  connect(optUSB, &QRadioButton::toggled, this, [this](bool on) { if (on) OptionClicked(PortOption::Usb); });
  connect(optUART, &QRadioButton::toggled, this, [this](bool on) { if (on) OptionClicked(PortOption::Serial); });
  connect(optEthernet, &QRadioButton::toggled, this,
          [this](bool on) { if (on) OptionClicked(PortOption::Ethernet); });
  connect(Command1, &QPushButton::clicked, this, &ser_setting_form::Command1_Click);
  connect(CancelButton, &QPushButton::clicked, this, &ser_setting_form::CancelButton_Click);
  connect(cmdConnect, &QPushButton::clicked, this, &ser_setting_form::cmdConnect_Click);
  connect(btnReadPara, &QPushButton::clicked, this, [this] { if (ctx_.readParameters) ctx_.readParameters(); });
  connect(btnWritePara, &QPushButton::clicked, this, [this] { if (ctx_.writeParameters) ctx_.writeParameters(); });

  // Comes last because it reads, hides and moves the controls created above.
  Load();
}

// Brings the controls in line with the stored settings and fits the window's size. It runs before
// the window is visible; the stored connection type is left to Activate.
void ser_setting_form::Load() {
  Settings& s = ctx_.link.settings;
  LinkState& st = ctx_.link.state;
  setWindowIcon(QIcon(QStringLiteral(":/pictures/shell/window-icon.svg")));
  if (!st.EthernetLink) frameEthernet->setEnabled(false);

  ApplyLanguage(this, s.LanguageOffset);
  SetHelpContextId(this, kHelpTopic);
  // These four texts are set after ApplyLanguage, so they stand whatever that pass put there.
  Label2->setText(ResText(4289, s.LanguageOffset));
  optUSB->setText(ResText(4290, s.LanguageOffset));
  optUART->setText(ResText(4292, s.LanguageOffset));
  Label1->setText(ResText(4293, s.LanguageOffset));

  // The port has to be closed before ScanComPorts test-opens the candidates through the same
  // serial object; a port still held open could not be opened again and would drop out of the
  // list.
  if (ctx_.link.serial.IsOpen()) CloseCommPort(ctx_.link);

  // With a live connection the address boxes and the USB and serial choices start locked; with the
  // link chosen but not connected they start open.
  if (st.EthernetLink) {
    EnableDisableCtrls(!st.EthernetConnected);
    SetBoxTextColor(true);
  }
  // The no-address marker and an empty text are skipped, because DisplayIPAddress reports an error
  // for an address it cannot split into four parts.
  if (s.IpAddress != kNoIpAddress && !s.IpAddress.isEmpty()) DisplayIPAddress();

  FillList(CmbBaud, BaudRateTexts(), s.BaudIndex);
  FillList(cmbParity, ParityTexts(), s.ParityIndex);
  FillList(cmbStop, StopBitTexts(), s.StopBitIndex);

  ScanComPorts();

  if (ctx_.scale) {
    ScaleFormToScreen(this, *ctx_.scale);
    ScaleFormToDPI(this, *ctx_.scale);
  }

  // The model decides whether the two parameter buttons are visible, the callbacks whether they
  // can be pressed.
  const bool buttons = ModelHasParameterButtons(ctx_.deviceModelIndex);
  btnReadPara->setVisible(buttons);
  btnWritePara->setVisible(buttons);
  btnReadPara->setEnabled(static_cast<bool>(ctx_.readParameters));
  btnWritePara->setEnabled(static_cast<bool>(ctx_.writeParameters));
  if (!buttons) {
    // OK and Cancel move up into the row of the hidden buttons; the frame and
    // the window lose that row.
    QRectF frame = TwipGeometry(Frame1);
    // In the unscaled layout the cut is 5115 - 4560 = 555 twips: the frame shrinks to 4560, OK and
    // Cancel move from 5325 to 4770, and the window goes from 5865 to 5310.
    const double cut = frame.height() - TwipGeometry(btnReadPara).top();
    frame.setHeight(frame.height() - cut);
    SetTwipGeometry(Frame1, frame);
    for (QPushButton* b : {Command1, CancelButton}) {
      QRectF r = TwipGeometry(b);
      r.moveTop(r.top() - cut);
      SetTwipGeometry(b, r);
    }
    QRectF w = TwipGeometry(this);
    w.setHeight(w.height() - cut);
    SetTwipGeometry(this, w);
  }
  ApplyTwipGeometry(this);

  // Centring needs the final size of the window, so it follows the geometry steps. The available
  // area leaves out the taskbar.
  if (QScreen* screen = QApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

// Entries are bare numbers such as "3", without a COM prefix. The list is appended to and not
// cleared first, so a second call would repeat its entries.
void ser_setting_form::ScanComPorts() {
  const std::vector<int> candidates = ctx_.candidatePorts ? ctx_.candidatePorts() : SystemComPortNumbers();
  for (int n : OpenableComPorts(ctx_.link.serial, candidates)) cmbCommPort->addItem(QString::number(n));
}

// A window can get more than one show event, and activateQueued_ keeps the later ones from queuing
// Activate again. The timer is tied to the dialog and is dropped if the dialog is destroyed first.
void ser_setting_form::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!activateQueued_) {
    activateQueued_ = true;
    // After the window is up, so that a warning it gives sits over it.
    QTimer::singleShot(0, this, &ser_setting_form::Activate);
  }
}

// Selects the stored connection type and sets the controls to match. It can also be called
// directly; activated_ then turns the queued call into a no-op, so a warning is not given twice.
void ser_setting_form::Activate() {
  if (activated_) return;
  activated_ = true;
  Settings& s = ctx_.link.settings;
  LinkState& st = ctx_.link.state;
  txtModbusID->setText(QString::number(s.ModbusId));
  // Also under the serial or USB choice: a connection left up by an earlier
  // OK is what Connect acts on once Ethernet is chosen again.
  ShowConnectCaption();
  // TCP is compared as a whole value and before the USB flag, so a TCP setting never reaches the
  // bit test below.
  if (s.CommPort == kCommPortTcp) {
    optEthernet->setChecked(true);
    cmbCommPort->hide();
    // Cancel closes the socket, so it stays disabled while a connection is up.
    if (st.EthernetConnected) CancelButton->setEnabled(false);
    // Needed after setChecked above: if that changed the choice, OptionClicked has just unlocked
    // the boxes and the other two options. This call locks them again for a live connection, while
    // Connect stays enabled so the user can disconnect.
    EnableDisableCtrls(!st.EthernetConnected);
    if (s.IpAddress != kNoIpAddress && !s.IpAddress.isEmpty()) DisplayIPAddress();
    return;
  }
  if (s.CommPort & kCommPortUsbFlag) {
    // Changing the check runs OptionClicked, which counts the USB bridges and may show the missing
    // cable warning at this point.
    optUSB->setChecked(true);
    if (optUSB->isEnabled()) optUSB->setFocus();
    EnableCtrls(false);
    return;
  }
  // The serial option is normally checked since construction, so no toggled signal comes and
  // OptionClicked does not run. The steps needed from it are therefore taken here.
  optUART->setChecked(true);
  if (optUART->isEnabled()) optUART->setFocus();
  EnableCtrls(false);
  QStringList entries;
  for (int i = 0; i < cmbCommPort->count(); ++i) entries << cmbCommPort->itemText(i);
  // With no port that could be opened there is nothing to select. The option stays chosen, and OK
  // would pass an empty COM entry to StorePortChoice.
  if (entries.isEmpty()) {
    cmbCommPort->setEnabled(false);
    Show(ResText(4223, s.LanguageOffset), PromptIcon::Warning);
    return;
  }
  cmbCommPort->setCurrentIndex(ComEntryFor(entries, s.CommPort));
}

// Adjusts the controls to the newly checked option. The settings are left alone until OK or
// Connect, so switching back and forth stores nothing.
void ser_setting_form::OptionClicked(PortOption option) {
  switch (option) {
    case PortOption::Usb:
      EnableCtrls(false);
      // The count is refreshed on each switch to USB, so a cable plugged in meanwhile is noticed
      // when the option is chosen again. A count of zero just warns; the option stays selected and
      // the remaining steps still run.
      CountUsbBridges(ctx_.link);
      if (ctx_.link.state.UsbBridgeCount == 0) Show(UsbCableMissingText(), PromptIcon::Warning);
      cmbCommPort->hide();
      frameEthernet->setEnabled(false);
      cmdConnect->setEnabled(false);
      break;
    case PortOption::Serial:
      EnableCtrls(false);
      cmbCommPort->show();
      frameEthernet->setEnabled(false);
      cmdConnect->setEnabled(false);
      // A filled list without a selection would give OK an empty COM entry.
      if (cmbCommPort->count() > 0 && cmbCommPort->currentIndex() < 0) cmbCommPort->setCurrentIndex(0);
      break;
    case PortOption::Ethernet:
      cmbCommPort->hide();
      // The frame and then the boxes have to be enabled before setFocus, since Qt gives no focus
      // to a disabled widget.
      frameEthernet->setEnabled(true);
      EnableCtrls(true);
      EnableDisableCtrls(true);
      txtIPAddress[0]->setFocus();
      break;
  }
}

// Greys or restores the text of the four address boxes, the port box and their labels. The
// Disabled colour group is left alone, so a disabled box keeps the style's own colour whatever
// `normal` says.
void ser_setting_form::SetBoxTextColor(bool normal) {
  const QColor color = normal ? palette().color(QPalette::Active, QPalette::WindowText)
                              : palette().color(QPalette::Active, QPalette::Dark);
  for (int i = 0; i < 5; ++i) {
    QLineEdit* box = Box(i);
    QPalette p = box->palette();
    p.setColor(QPalette::Active, QPalette::Text, color);
    p.setColor(QPalette::Inactive, QPalette::Text, color);
    box->setPalette(p);
  }
  for (QLabel* label : {lblIpAddress, lblPortNo}) {
    QPalette p = label->palette();
    p.setColor(QPalette::Active, QPalette::WindowText, color);
    p.setColor(QPalette::Inactive, QPalette::WindowText, color);
    label->setPalette(p);
  }
}

// Changes the text colour and the Connect button; whether the boxes accept input is up to
// EnableDisableCtrls.
void ser_setting_form::EnableCtrls(bool flag) {
  SetBoxTextColor(flag);
  cmdConnect->setEnabled(flag);
}

// Locks what must not change under a live connection. The Ethernet option and Connect are left
// out, so Disconnect remains within reach.
void ser_setting_form::EnableDisableCtrls(bool flag) {
  for (int i = 0; i < 5; ++i) Box(i)->setEnabled(flag);
  optUSB->setEnabled(flag);
  optUART->setEnabled(flag);
}

// The wider lock that ConnectSocket puts around a connection attempt. Passing true also unlocks
// the address boxes and the USB and serial options, so a caller with a live connection has to
// follow it with EnableDisableCtrls(false).
void ser_setting_form::EnableDisableCommParameters(bool flag) {
  for (int i = 0; i < 5; ++i) Box(i)->setEnabled(flag);
  txtModbusID->setEnabled(flag);
  CmbBaud->setEnabled(flag);
  cmbParity->setEnabled(flag);
  cmbStop->setEnabled(flag);
  // Unlocking must not enable a button whose callback is unset.
  btnReadPara->setEnabled(flag && ctx_.readParameters);
  btnWritePara->setEnabled(flag && ctx_.writeParameters);
  optUSB->setEnabled(flag);
  optUART->setEnabled(flag);
}

// Fills as many address boxes as the stored text yields. With three parts, three boxes are filled,
// the error is shown and the port box keeps its text.
void ser_setting_form::DisplayIPAddress() {
  const Settings& s = ctx_.link.settings;
  IpBoxes boxes = Boxes();
  const int filled = SplitIpAddress(s.IpAddress, boxes);
  // The limit of 4 keeps the loop off index 4, which is the port box.
  for (int i = 0; i < std::min(filled, 4); ++i) Box(i)->setText(boxes[static_cast<size_t>(i)]);
  if (filled < 4) {
    Show(QStringLiteral("The stored IP Address \"%1\" cannot be shown: it needs four numbers separated by dots.")
             .arg(s.IpAddress),
         PromptIcon::Critical);
    return;
  }
  txtPortNumber->setText(QString::number(s.EthernetPort));
}

// Reports one failure at a time: the offending box is emptied and focused, and the others keep
// their text for the next try.
bool ser_setting_form::ValidateIPAndPort() {
  const auto failure = CheckIpBoxes(Boxes());
  if (!failure) return true;
  Show(failure->message, PromptIcon::Information);
  QLineEdit* box = Box(failure->box);
  box->clear();
  box->setFocus();
  return false;
}

// Disabling Frame1 does two jobs: it blocks the controls inside it and serves as the flag that
// Busy reads. Code that disabled Frame1 for another purpose would also block Cancel, Esc and
// closing.
void ser_setting_form::EnableFrames(bool flag) {
  CancelButton->setEnabled(flag);
  Command1->setEnabled(flag);
  Frame1->setEnabled(flag);
  frameEthernet->setEnabled(flag);
  if (flag) unsetCursor();
  else setCursor(Qt::WaitCursor);
}

bool ser_setting_form::Busy() const { return !Frame1->isEnabled(); }

namespace {

// Lets the code that reads and writes the device's parameters work through the CommParamsView
// interface instead of the form's controls. It holds a reference to the form and so must not
// outlive it; the form owns it.
class FormParamsView final : public CommParamsView {
 public:
  explicit FormParamsView(ser_setting_form& f) : f_(f) {}
  PortOption Option() const override {
    if (f_.optUSB->isChecked()) return PortOption::Usb;
    if (f_.optEthernet->isChecked()) return PortOption::Ethernet;
    return PortOption::Serial;
  }
  int ComEntryCount() const override { return f_.cmbCommPort->count(); }
  QString SelectedComEntry() const override { return f_.cmbCommPort->currentText(); }
  QString ModbusIdText() const override { return f_.txtModbusID->text(); }
  // A list without a selection reports -1, which is raised to 0 so that callers get no negative
  // index.
  std::array<int, 3> ListPositions() const override {
    return {std::max(0, f_.CmbBaud->currentIndex()), std::max(0, f_.cmbParity->currentIndex()),
            std::max(0, f_.cmbStop->currentIndex())};
  }
  // An index outside its list leaves that list without a selection, and ListPositions then reports
  // 0 for it.
  void ShowParams(int id, int baud, int parity, int stop) override {
    f_.txtModbusID->setText(QString::number(id));
    f_.CmbBaud->setCurrentIndex(baud);
    f_.cmbParity->setCurrentIndex(parity);
    f_.cmbStop->setCurrentIndex(stop);
  }
  void EnableFrames(bool enable) override { f_.EnableFrames(enable); }
  void SetOkEnabled(bool enable) override { f_.Command1->setEnabled(enable); }
  void DisableEthernetBoxes() override {
    for (QLineEdit* box : f_.txtIPAddress) box->setEnabled(false);
    f_.txtPortNumber->setEnabled(false);
  }
  void FocusModbusId() override { f_.txtModbusID->setFocus(); }
  // Qt stacks override cursors, so each true needs a matching false or the wait cursor stays. This
  // cursor covers the whole application, while EnableFrames sets one for the dialog alone.
  void SetBusy(bool busy) override {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
  }

 private:
  ser_setting_form& f_;
};

}  // namespace

// Created on first use and then reused; the reference is valid as long as the dialog exists.
CommParamsView& ser_setting_form::ParamsView() {
  if (!paramsView_) paramsView_ = std::make_unique<FormParamsView>(*this);
  return *paramsView_;
}

// Collects the controls into a PortChoice and lets StorePortChoice decide. A refusal keeps the
// dialog open with the focus on the Modbus ID. The socket is not touched, so an open connection
// carries on after the dialog closes.
void ser_setting_form::Command1_Click() {
  PortChoice choice;
  choice.option = optUSB->isChecked() ? PortOption::Usb : optEthernet->isChecked() ? PortOption::Ethernet
                                                                                     : PortOption::Serial;
  choice.modbusIdText = txtModbusID->text();
  choice.comEntry = cmbCommPort->currentIndex() >= 0 ? cmbCommPort->currentText() : QString();
  choice.baudIndex = CmbBaud->currentIndex();
  choice.parityIndex = cmbParity->currentIndex();
  choice.stopIndex = cmbStop->currentIndex();
  choice.boxes = Boxes();
  const PortStoreResult r = StorePortChoice(choice, ctx_.link.settings, ctx_.link.state);
  if (!r.stored) {
    Show(r.refusal, PromptIcon::Information);
    txtModbusID->setFocus();
    return;
  }
  // An unusable address or port does not hold up OK: the choice counts as stored, and the user is
  // warned before the save.
  if (r.warnIpOrPort) Show(InvalidIpOrPortText(), PromptIcon::Warning);
  if (ctx_.saveConfig) ctx_.saveConfig();
  done(QDialog::Accepted);
}

// Ends through done() and so bypasses reject(), which leaves the socket alone. The Busy test also
// covers calls that do not come from the button.
void ser_setting_form::CancelButton_Click() {
  if (Busy()) return;
  ctx_.socket.Close();
  done(QDialog::Rejected);
}

void ser_setting_form::reject() {
  if (Busy()) return;
  QDialog::reject();
}

void ser_setting_form::closeEvent(QCloseEvent* e) {
  // Refused while the device's parameters are being read or written.
  if (Busy()) {
    e->ignore();
    return;
  }
  // For a visible dialog the base handler calls reject(), so a close request ends the same way as
  // Esc.
  QDialog::closeEvent(e);
}

// Acts as Connect or Disconnect, and the boxes must pass both checks in either case. Empty boxes
// are caught first with a general warning; ValidateIPAndPort then names the first bad value.
void ser_setting_form::cmdConnect_Click() {
  const IpBoxes boxes = Boxes();
  if (IpOrPortMissing(boxes)) {
    Show(InvalidIpOrPortText(), PromptIcon::Warning);
    return;
  }
  if (!ValidateIPAndPort()) return;
  Settings& s = ctx_.link.settings;
  LinkState& st = ctx_.link.state;
  // ConnectEthernet is given just the link and the socket, so the address and port must be in the
  // settings before ConnectSocket runs.
  s.IpAddress = QStringList{boxes[0], boxes[1], boxes[2], boxes[3]}.join(u'.');
  s.EthernetPort = BoxValue(boxes[kPortBox]);
  // The link state decides, never the caption: that is in the user's language.
  if (!st.EthernetConnected) {
    // A failed attempt leaves before saveConfig: the typed address stays in the settings in memory
    // but is not saved by this click.
    if (!ConnectSocket()) return;
    st.EthernetLink = true;
    st.EthernetConnected = true;
    ShowConnectCaption();
    Command1->setEnabled(true);
    CancelButton->setEnabled(false);
    // ConnectSocket has unlocked everything on its way out, so the address boxes and the other
    // options are locked again here.
    EnableDisableCtrls(false);
  } else {
    ctx_.socket.Close();
    st.EthernetLink = false;
    st.EthernetConnected = false;
    // The caption is derived from EthernetConnected, so the flag has to change first.
    ShowConnectCaption();
    CancelButton->setEnabled(true);
    EnableDisableCtrls(true);
  }
  if (ctx_.saveConfig) ctx_.saveConfig();
}

// Locks the controls for the duration of the attempt. On success OK is still disabled on return
// and cmdConnect_Click enables it; on failure ConnectionLost has already done so.
bool ser_setting_form::ConnectSocket() {
  Command1->setEnabled(false);
  cmdConnect->setEnabled(false);
  setCursor(Qt::WaitCursor);
  EnableDisableCommParameters(false);
  const bool connected = ConnectEthernet(ctx_.link, ctx_.socket);
  EnableDisableCommParameters(true);
  unsetCursor();
  cmdConnect->setEnabled(true);
  if (!connected) ConnectionLost();  // the failure has been shown
  return connected;
}

// Also meant for calls from outside ConnectSocket, so it undoes each lock itself instead of
// relying on what the caller has restored. EthernetLink keeps its value.
void ser_setting_form::ConnectionLost() {
  EnableDisableCommParameters(true);
  unsetCursor();
  EnableDisableCtrls(true);
  ctx_.link.state.EthernetConnected = false;
  ShowConnectCaption();
  Command1->setEnabled(true);
  cmdConnect->setEnabled(true);
  CancelButton->setEnabled(true);
}

void ser_setting_form::ShowConnectCaption() {
  cmdConnect->setText(CaptionText(ctx_.link.state.EthernetConnected ? kDisconnect : kConnect,
                                  ctx_.link.settings.LanguageOffset));
}

// The order is fixed: address parts at 0 to 3 and the port at 4, matching Box() and kPortBox.
IpBoxes ser_setting_form::Boxes() const {
  return {txtIPAddress[0]->text(), txtIPAddress[1]->text(), txtIPAddress[2]->text(), txtIPAddress[3]->text(),
          txtPortNumber->text()};
}

// Does no range check; `i` must be 0 to 4.
QLineEdit* ser_setting_form::Box(int i) const { return i == kPortBox ? txtPortNumber : txtIPAddress[static_cast<size_t>(i)]; }

// Returning true swallows an event and false passes it on to the box. FocusIn selects the text,
// FocusOut drops what is not a number, and KeyPress asks AddressBoxKey whether the key is accepted
// and where the focus goes.
bool ser_setting_form::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (!box) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) {
    // Queued past the click that gave the focus; skipped when the focus only
    // passed through while boxes were being disabled.
    QTimer::singleShot(0, box, [box] {
      // The box is the timer's context object, so this does not run once the box has been
      // destroyed.
      if (box->hasFocus()) box->selectAll();
    });
    return false;
  }
  if (box == txtModbusID) return false;
  int index = -1;
  for (int i = 0; i < 5; ++i)
    if (Box(i) == box) index = i;
  if (index < 0) return false;
  if (event->type() == QEvent::FocusOut) {
    // Empty text is left alone. A number that is out of range also stays and is reported when
    // Connect is pressed.
    if (!box->text().isEmpty() && !IsNumber(box->text())) box->clear();
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  QChar ch;
  if (key->key() == Qt::Key_Backspace) {
    ch = u'\b';
  } else if (key->text().size() == 1 && key->text()[0].unicode() >= 32 &&
             !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    ch = key->text()[0];
  } else {
    return false;  // Tab, Enter, Esc, arrows and shortcuts keep their meaning
  }
  // The box has not seen the key yet, so this is the length before it takes effect.
  const int length = static_cast<int>(box->text().size());
  const BoxKeyResult r = AddressBoxKey(index, ch, length, AutoAdvanceArmed);
  if (r.action == BoxKeyAction::Drop) return true;
  // The key is still delivered afterwards, so it replaces the old text instead of being added to
  // it.
  if (r.clearFirst) box->clear();
  if (r.focusBox >= 0) {
    // Moving the focus sends FocusOut through this filter at once, before the key has reached the
    // text, so that check sees the old content.
    Box(r.focusBox)->setFocus();
    // A Backspace that only stepped back has nothing to delete.
    if (ch == u'\b' && length == 0) return true;
  }
  // The key itself goes to the box it was typed in.
  return false;
}

// `ctx` is held by reference and must live until the dialog closes. The dialog result is dropped;
// callers find the outcome in the link's settings and state.
void ShowPortSettingsDialog(PortSettingsContext& ctx, QWidget* parent) {
  ser_setting_form dlg(ctx, parent);
  dlg.exec();
}

}  // namespace mirvane
