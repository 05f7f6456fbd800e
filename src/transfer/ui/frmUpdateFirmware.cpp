/*
 * Runs the modal dialog that takes a firmware package from disk, checks and unpacks it, and sends
 * it to the device over the serial port or the TCP link. Browse shows the package's version and
 * date and enables Start when its checks pass. Start prepares the line and hands the work to
 * StartFirmwareUpdate, passing the dialog along for progress and notes. running_ spans the whole
 * Start click and holds off a second start, browsing, the port settings and closing. Stop only
 * asks for an end, so the window can close once that click has returned.
 */
#include "transfer/ui/frmUpdateFirmware.h"

#include "comm/PortReady.h"
#include "model/Language.h"
#include "model/ui/ApplyLanguage.h"
#include "platform/FileDialogs.h"
#include "platform/Prompts.h"
#include "platform/TcpTransport.h"
#include "platform/ui/FormKit.h"
#include "transfer/FirmwarePackage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>

namespace mirvane {
namespace {

// The bar's range starts at 1, so 767 steps fill it.
constexpr int kProgressMax = 768;

// The instruction pane's text, one entry per line.
enum class Line { Heading, Title, Text, Gap };
// One line of the pane. The kind selects its style in InstructionHtml, and an empty text makes a
// blank line.
struct InstructionLine {
  Line kind;
  const char* text;
};
constexpr InstructionLine kInstructions[] = {
    {Line::Heading, "Updating Your Device"},
    {Line::Gap, ""},
    {Line::Title, "Introduction:"},
    {Line::Text, "You can update device firmware any time to the latest version by "},
    {Line::Text, "downloading latest .QOVX file in your device."},
    {Line::Gap, ""},
    {Line::Title, "Procedure:"},
    {Line::Text, "1.  Connect the device to personal computer (PC) using"},
    {Line::Text, "communication cable."},
    {Line::Gap, ""},
    {Line::Text, "2.  Browse for the updated version of .QOVX file. Confirm that the"},
    {Line::Text, "QOVX file version is latest than that of device version."},
    {Line::Gap, ""},
    {Line::Text, "3.  Check communication port settings parameters.It should be"},
    {Line::Text, "Baud Rate - 9600"},
    {Line::Text, "Parity  - NONE "},
    {Line::Text, "Stop Bits - 1 "},
    {Line::Gap, ""},
    {Line::Text, "4.  Press OK key on the device and then click Start button."},
    {Line::Gap, ""},
    {Line::Text, "5.  Keep the OK key pressed until connection is complete."},
    {Line::Gap, ""},
    {Line::Text, "6.  After this, confirm downloading by click Yes button, else click"},
    {Line::Text, "No to abort downloading."},
    {Line::Gap, ""},
    {Line::Text, "7.  If by any chance there is error in communication or power loss"},
    {Line::Text, "during  downloading and device firmware is erased,then switch"},
    {Line::Text, "ON the device.LCD backlight starts blinking. Then follow the"},
    {Line::Text, "above procedure for downloading the new version."},
};

// Turns each table entry into a paragraph of its own. The text is translated first and escaped
// afterwards, so that a '<' or '&' in a translation shows as a character instead of being read as
// markup.
QString InstructionHtml(int languageOffset) {
  QString html = QStringLiteral("<div style=\"font-family:Verdana,'DejaVu Sans',sans-serif; font-size:10pt\">");
  for (const InstructionLine& l : kInstructions) {
    const QString text = CaptionText(QString::fromLatin1(l.text), languageOffset).toHtmlEscaped();
    QString style = QStringLiteral("margin:0; margin-left:12px; white-space:pre; font-size:9pt;");
    // An empty paragraph would have no line of text to give it height; the hard space keeps the
    // gap visible.
    QString body = text.isEmpty() ? QStringLiteral("&nbsp;") : text;
    if (l.kind == Line::Heading) {
      style = QStringLiteral("margin:0; margin-left:12px; white-space:pre; font-size:11pt; font-weight:bold; "
                             "text-decoration:underline; color:#800000;");
    } else if (l.kind == Line::Title) {
      // A title adds to the plain style, while a heading replaces it with a larger one of its own.
      style += QStringLiteral(" font-weight:bold;");
    }
    // Both arguments go into one arg call, so a "%1" or "%2" inside the text is not taken for a
    // placeholder.
    html += QStringLiteral("<p style=\"%1\">%2</p>").arg(style, body);
  }
  return html + QStringLiteral("</div>");
}

QRectF Twips(const QWidget* w) { return TwipGeometry(w); }

}  // namespace

// Builds the controls at twip positions, then translates, scales and places them. The dialog opens
// with Start off, because no package has been read yet, and with Stop, the bar and the note
// inactive.
frmUpdateFirmware::frmUpdateFirmware(FirmwareDialogContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ctx_(ctx),
      boot_(ctx.link.state, ctx.link.StopRequest, bootSerial_, ctx.link.tcp),
      update_{boot_, ctx.link.state, package_, ctx.imageFolder, ctx.link.settings.LanguageOffset, false} {
  setObjectName(QStringLiteral("frmUpdateFirmware"));
  setModal(true);
  // The help pane lies below the buttons; the dialog opens without it.
  constexpr double kPaneTop = 3480;
  // The form is exactly kPaneTop high, which puts the help pane just below its visible part until
  // Check1_Click makes the window taller.
  FormKit kit(this, 8700, kPaneTop, QStringLiteral("Update Firmware"), QStringLiteral("4198"));
  Label8 = kit.Label(QStringLiteral("Label8"), {120, 150, 2400, 255}, QStringLiteral("QOVX File"),
                     QStringLiteral("4193"));
  txtBinFile = kit.TextBox(QStringLiteral("txtBinFile"), {120, 420, 7035, 345});
  BrowseBinFile = kit.Button(QStringLiteral("BrowseBinFile"), {7275, 405, 1305, 375}, QStringLiteral("&Browse"),
                             QStringLiteral("326"));
  Frame2 = kit.Frame(QStringLiteral("Frame2"), {120, 930, 8460, 1035}, QStringLiteral("Information"),
                     QStringLiteral("4194"));
  Label5 = kit.Label(QStringLiteral("Label5"), {240, 330, 1500, 255}, QStringLiteral("Version :"),
                     QStringLiteral("4056"), Frame2);
  lblVersion = kit.Label(QStringLiteral("lblVersion"), {1800, 330, 6420, 255}, QString(), QString(), Frame2);
  Label6 = kit.Label(QStringLiteral("Label6"), {240, 660, 1500, 255}, QStringLiteral("Date/Time"),
                     QStringLiteral("4195"), Frame2);
  lblDateTime = kit.Label(QStringLiteral("lblDateTime"), {1800, 660, 6420, 255}, QString(), QString(), Frame2);
  lblNote = kit.Label(QStringLiteral("lblNote"), {120, 2085, 8460, 255}, QString());
  prgBar = kit.Place(new QProgressBar(this), QStringLiteral("prgBar"), {120, 2370, 8460, 285});
  WriteHexFileButton = kit.Button(QStringLiteral("WriteHexFileButton"), {120, 2835, 1455, 495}, QStringLiteral("Start"),
                                  QStringLiteral("4196"));
  Command1 = kit.Button(QStringLiteral("Command1"), {1695, 2835, 3750, 495}, QStringLiteral("Comm Port S&ettings"),
                        QStringLiteral("118"));
  StopButton = kit.Button(QStringLiteral("StopButton"), {5565, 2835, 1455, 495}, QStringLiteral("&Stop"),
                          QStringLiteral("4197"));
  Check1 = kit.Button(QStringLiteral("Check1"), {7140, 2835, 1440, 495}, QStringLiteral("&Help"),
                      QStringLiteral("241"));
  RichTextBox1 = kit.Place(new QTextBrowser(this), QStringLiteral("RichTextBox1"),
                           {120, kPaneTop, 8460, kPaneTop - 110});

  // The path is only shown here: it comes from Browse or from the folder search below, not from
  // typing.
  txtBinFile->setReadOnly(true);
  lblNote->setStyleSheet(QStringLiteral("color: #0000ff;"));
  prgBar->setTextVisible(false);
  WriteHexFileButton->setIcon(QIcon(QStringLiteral(":/pictures/toolbar/transfer.svg")));
  StopButton->setIcon(QIcon(QStringLiteral(":/pictures/toolbar/end.svg")));
  Check1->setIcon(QIcon(QStringLiteral(":/pictures/toolbar/help.svg")));
  // The button stays down while the help is open, and Check1_Click reads that state to know which
  // way to resize.
  Check1->setCheckable(true);
  // Enter must never start an update by accident.
  for (QPushButton* b : {BrowseBinFile, WriteHexFileButton, Command1, StopButton, Check1}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  RichTextBox1->setReadOnly(true);
  RichTextBox1->setOpenLinks(false);
  RichTextBox1->setLineWrapMode(QTextEdit::NoWrap);
  RichTextBox1->setHtml(InstructionHtml(ctx_.link.settings.LanguageOffset));
  RichTextBox1->hide();

  connect(BrowseBinFile, &QPushButton::clicked, this, &frmUpdateFirmware::BrowseBinFile_Click);
  connect(WriteHexFileButton, &QPushButton::clicked, this, &frmUpdateFirmware::WriteHexFileButton_Click);
  connect(StopButton, &QPushButton::clicked, this, &frmUpdateFirmware::StopButton_Click);
  connect(Check1, &QPushButton::clicked, this, &frmUpdateFirmware::Check1_Click);
  // The line settings must not change under a running update, so the click does nothing then, nor
  // when no callback was given.
  connect(Command1, &QPushButton::clicked, this, [this] {
    if (!running_ && ctx_.showPortSettings) ctx_.showPortSettings();
  });

  // Form_Load
  setWindowIcon(QIcon(QStringLiteral(":/pictures/shell/window-icon.svg")));
  ApplyLanguage(this, ctx_.link.settings.LanguageOffset);
  prgBar->setRange(1, kProgressMax);
  prgBar->setValue(1);
  // A package lying ready is named, though Start waits until one is read.
  if (!ctx_.packageFolder.isEmpty()) {
    const QStringList found =
        QDir(ctx_.packageFolder).entryList({QStringLiteral("*.qovx")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // With several packages in the folder the first by name is shown, letter case ignored.
    if (!found.isEmpty()) {
      packagePath_ = found.first();
      txtBinFile->setText(packagePath_);
    }
  }
  if (ctx_.scale) {
    ScaleFormToScreen(this, *ctx_.scale);
    ScaleFormToDPI(this, *ctx_.scale);
  }
  ApplyTwipGeometry(this);
  WriteHexFileButton->setEnabled(false);
  StopButton->setEnabled(false);
  prgBar->hide();
  lblNote->hide();
  // Centres the dialog in the primary screen's free area. This follows the geometry call because
  // rect() must already have its final size.
  if (QScreen* screen = QApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

frmUpdateFirmware::~frmUpdateFirmware() {
  // An override cursor belongs to the whole application, so one left set would outlive the dialog.
  SetBusyCursor(false);
  boot_.ResetBootPort();
  // The unpacked image is only needed while the dialog is open.
  DeleteFirmwarePayload(ctx_.imageFolder);
}

void frmUpdateFirmware::SetBusyCursor(bool busy) {
  // Qt stacks override cursors, and each one set needs its own restore. Ignoring a repeated state
  // keeps at most one on the stack, so callers may switch it off without knowing whether it is on.
  if (busy == cursor_) return;
  cursor_ = busy;
  if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

// Takes away what the dialog shows of a package and locks Start, after which a successful Browse
// is needed to go on.
void frmUpdateFirmware::ClearPackage() {
  txtBinFile->clear();
  lblVersion->clear();
  lblDateTime->clear();
  WriteHexFileButton->setEnabled(false);
}

void frmUpdateFirmware::BrowseBinFile_Click() {
  if (running_) return;
  FileDialogRequest request;
  request.defaultExt = QStringLiteral("qovx");
  request.filter = QStringLiteral("(*.QOVX)|*.qovx");
  request.fileMustExist = true;
  request.pathMustExist = true;
  const auto chosen = AppFileDialogs().ShowOpen(request);
  if (!chosen) return;  // Cancel leaves everything as it was
  packagePath_ = chosen->fileName;
  txtBinFile->setText(packagePath_);
  SetBusyCursor(true);
  WriteHexFileButton->setEnabled(false);
  // The former package's image goes before the new file is read, so a failed read cannot leave the
  // old image beside the new name.
  DeleteFirmwarePayload(ctx_.imageFolder);
  lblVersion->clear();
  lblDateTime->clear();
  // The package is read once: a file that cannot be read is said once, with
  // its path, and every check below looks at the same bytes.
  // A package that fails any check its format carries is refused here rather than at Start.
  bool accepted = false;
  if (const auto bytes = ReadCheckedFirmwarePackage(packagePath_, package_, ctx_.link.settings.LanguageOffset)) {
    lblVersion->setText(FirmwareVersionText(*bytes));
    lblDateTime->setText(FormatFirmwareBuildDate(*bytes));
    // The unpacking runs only when both texts could be made, since && stops at the first false
    // part. Any result other than Invalid is accepted.
    accepted = !lblVersion->text().isEmpty() && !lblDateTime->text().isEmpty() &&
               UnpackFirmwarePayload(*bytes, ctx_.imageFolder) != FirmwarePayload::Invalid;
  }
  if (accepted) WriteHexFileButton->setEnabled(true);
  else ClearPackage();
  SetBusyCursor(false);
}

// Gets the line ready, by serial port or TCP, and then runs the update to its end inside this
// click.
void frmUpdateFirmware::WriteHexFileButton_Click() {
  // One update at a time; a click that reaches us from inside its waits is dropped.
  if (running_) return;
  running_ = true;
  // Clears the running state and the busy cursor on every way out, including the early returns
  // below. Without it a failed port check would leave the dialog refusing to start or close.
  struct Done {
    frmUpdateFirmware* d;
    ~Done() {
      d->running_ = false;
      d->SetBusyCursor(false);
    }
  } done{this};
  DeviceLink& link = ctx_.link;
  // Goes round again only when the user chose to retry; otherwise one pass either returns or
  // reaches the break.
  for (;;) {
    if (!CheckPortReady(link)) return;
    // The boot loader talks 9600,N,8,1: what the serial port runs with counts,
    // and over the TCP link the serial settings play no part.
    if (!link.state.EthernetLink && !CheckFirmwareLineSettings(link.serial.SettingsText())) return;
    SetBusyCursor(true);
    link.state.CommErrorDialogMode = false;
    link.state.DeviceAnswered = false;
    // The choice is cleared as it is used, so one retry gives one more pass and not an endless
    // loop. The port and its settings are then checked afresh.
    if (link.state.CommRetryChosen) {
      link.state.CommRetryChosen = false;
      continue;
    }
    if (link.state.CommCancelChosen) {
      link.state.CommCancelChosen = false;
      return;
    }
    break;
  }
  // Copied at each start, because the port settings can be changed from this dialog between two
  // updates.
  boot_.CommPort = link.settings.CommPort;
  boot_.ModbusId = link.settings.ModbusId;
  if (link.state.EthernetLink) {
    // The device link connects when it needs to; the update shares its socket.
    if (!ConnectEthernet(link, ctx_.socket)) return;
    RunUpdate();
    return;
  }
  // Two handles on one port would share its bytes.
  if (link.serial.IsOpen()) CloseCommPort(link);
  // The port is reset whether or not it opened and whatever the update's result, so the next start
  // begins from a closed state.
  if (boot_.OpenBootPort()) RunUpdate();
  boot_.ResetBootPort();
}

// Called with the line ready. It locks the buttons, runs the update and unlocks them again; a
// success is announced here, while a failure adds no message of its own.
void frmUpdateFirmware::RunUpdate() {
  SetUpdating(true);
  // A stop asked for earlier must not carry over into this run, so both requests are cleared
  // before the update begins.
  boot_.ClearStop();
  ctx_.link.StopRequest = false;
  // Taken again at each run, since the constructor only stored the language of the moment the
  // dialog opened.
  update_.languageOffset = ctx_.link.settings.LanguageOffset;
  const bool ok = StartFirmwareUpdate(update_, *this, true, txtBinFile->text());
  if (ok) AppPrompts().Message(QStringLiteral("Successful!"), PromptIcon::Information, PromptButtons::Ok, kProductTitle);
  SetUpdating(false);
  // The package changed on disk since Browse and fails its checks now: it is
  // refused as Browse refuses one, and Start waits for another package.
  if (update_.PackageRefused) ClearPackage();
}

// Switches between the updating and the idle look. Help is not in the list and stays usable
// throughout, so the instructions can be read while the update runs.
void frmUpdateFirmware::SetUpdating(bool updating) {
  for (QWidget* w : std::initializer_list<QWidget*>{WriteHexFileButton, Command1, txtBinFile, BrowseBinFile})
    w->setEnabled(!updating);
  StopButton->setEnabled(updating);
  prgBar->setValue(1);
  prgBar->setVisible(updating);
  lblNote->setVisible(updating);
  // Emptied when the run ends, so that the next one does not open with an old note.
  if (!updating) lblNote->clear();
}

// Also reached through QueryUnload when the user tries to close the window. running_ stays true
// here; it falls only when the Start click returns.
void frmUpdateFirmware::StopButton_Click() {
  if (!running_) return;
  boot_.RequestStop();
  SetBusyCursor(false);
  // The update ends at its next step; the buttons come back then.
  StopButton->setEnabled(false);
}

// Grows or shrinks the window by the pane's top plus 10 twips, read from the pane so that it
// follows the scaling. Unscaled, 3480 becomes 6970; the pane ends at 3480 + 3370 = 6850, which
// leaves a margin of 120 below it, as at its left side.
void frmUpdateFirmware::Check1_Click() {
  QRectF r = Twips(this);
  const double step = Twips(RichTextBox1).top() + 10;
  const bool shown = Check1->isChecked();
  r.setHeight(r.height() + (shown ? step : -step));
  SetTwipGeometry(this, r);
  ApplyTwipGeometry(this);
  RichTextBox1->setVisible(shown);
}

void frmUpdateFirmware::InitProgress() {
  prgBar->setRange(1, kProgressMax);
  prgBar->setValue(1);
}

void frmUpdateFirmware::StepProgress() {
  // Steps beyond the maximum leave the bar full, so the number of steps need not match its range.
  if (prgBar->value() < prgBar->maximum()) prgBar->setValue(prgBar->value() + 1);
}

// Fills the bar at once, also after fewer steps than its range has.
void frmUpdateFirmware::FillProgress() { prgBar->setValue(prgBar->maximum()); }

void frmUpdateFirmware::SetNote(const QString& text) { lblNote->setText(text); }

void frmUpdateFirmware::ShowPackageHeader(const QString& version, const QString& buildDate) {
  // What Start checked and sends, also when the file changed since Browse.
  lblVersion->setText(version);
  lblDateTime->setText(buildDate);
}

// Tells whether the window may close. During an update the attempt counts as a press of Stop and
// is refused, so the user has to close again once the update has ended.
bool frmUpdateFirmware::QueryUnload() {
  if (!running_) return true;
  StopButton_Click();
  return false;
}

// Escape arrives here without passing through closeEvent, so the question has to be asked in both
// places.
void frmUpdateFirmware::reject() {
  if (QueryUnload()) QDialog::reject();
}

// Closing in mid-update would end exec and destroy the dialog while RunUpdate still uses its
// members.
void frmUpdateFirmware::closeEvent(QCloseEvent* e) {
  if (!QueryUnload()) {
    e->ignore();
    return;
  }
  // QDialog's own handler calls reject() for a visible dialog, so QueryUnload is asked a second
  // time; with running_ false it agrees again.
  QDialog::closeEvent(e);
}

// Asks for consent before the dialog is built, so a No leaves the link and the image folder
// untouched.
void ShowFirmwareUpdate(FirmwareDialogContext& ctx, QWidget* parent) {
  // Never from inside a device exchange.
  if (ctx.link.state.WaitActive) return;
  const QString question = ResText(4286, ctx.link.settings.LanguageOffset);
  if (AppPrompts().Message(question, PromptIcon::None, PromptButtons::YesNo, kProductTitle) != PromptAnswer::Yes)
    return;
  // The dialog lives on the stack: exec returns when it closes, and its destructor then resets the
  // boot port and deletes the unpacked image before this function ends.
  frmUpdateFirmware dlg(ctx, parent);
  dlg.exec();
}

}  // namespace mirvane
