// Every window in Portuguese, Polish and Spanish: no English caption left
// (names and codes excepted), nothing cut off, and a picture of each.
#include "blocks/ui/HourMeterFrm.h"
#include "blocks/ui/analog_form.h"
#include "blocks/ui/compare_form.h"
#include "blocks/ui/counter_form.h"
#include "blocks/ui/frmAnalogScaling.h"
#include "blocks/ui/frmTimeswitchBlock.h"
#include "blocks/ui/timer_form.h"
#include "cellmenus/ui/frmAllComments.h"
#include "editor/ui/frmFind.h"
#include "model/Language.h"
#include "platform/SerialTransport.h"
#include "simulator/SimulationImageFile.h"
#include "blocks/AnalogFunctionParams.h"
#include "model/ui/ApplyLanguage.h"
#include "model/ui/frmSelectLanguage.h"
#include "platform/TimingProfile.h"
#include "printing/ui/print_pages_form.h"
#include "runmode/ui/I_O_form.h"
#include "runmode/ui/run_parameters.h"
#include "shell/AppContext.h"
#include "shell/ui/config_form.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/ShellPictures.h"
#include "shell/ui/opening_form.h"
#include "shell/ui/SimulatorHost.h"
#include "simulator/ui/frmDevSimulation.h"
#include "shell/ui/SoftTextScreenHost.h"
#include "shell/ui/WindowContexts.h"
#include "softtext/ui/dlgSoftMsgEmbeddedData.h"
#include "softtext/ui/run_text_form.h"
#include "support/CommandPrinters.h"
#include "utilities/ui/frmPasswordCheck.h"
#include "utilities/ui/frmPasswordSelection.h"

#include "support/FakeSimulationLibrary.h"
#include "support/ProgramBuilder.h"
#include "support/RealMainWindow.h"
#include "support/ScriptedPrompts.h"
#include "support/WindowLanguages.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using test::UiLanguage;

TEST(CaptionTable, ParsesEscapesAndSkipsCommentsAndBrokenLines) {
  // Of the five lines, the comment, the line without a key and the line without a tab are dropped,
  // which leaves 2. Both line endings are accepted, and a written \n inside a field becomes a real
  // line break in the key as well as in the translation.
  QHash<QString, QString> t;
  const int n = StringTableParser::ParseCaptions(
      QStringLiteral("# comment\r\nCancel\tCancelar\r\nLine one\\nLine two\tLinha um\\nLinha dois\n\tno key\nno tab\n"), t);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(t.value(QStringLiteral("Cancel")), QStringLiteral("Cancelar"));
  EXPECT_EQ(t.value(QStringLiteral("Line one\nLine two")), QStringLiteral("Linha um\nLinha dois"));
}

// The %1.. placeholders of a text, sorted.
QStringList Placeholders(const QString& text) {
  // Repeated placeholders stay in the list, so losing one of two is noticed. Sorting allows a
  // translation to change their order: "%1 of %2" and "%2: %1" both give %1, %2. One digit is
  // read, so %10 would count as %1.
  QStringList out;
  auto it = QRegularExpression(QStringLiteral("%\\d")).globalMatch(text);
  while (it.hasNext()) out << it.next().captured();
  out.sort();
  return out;
}

// Portuguese serves as the reference list. Comparing in both directions finds captions a language
// lacks as well as captions it has alone, and the collected names come out as one failure per
// language.
TEST(CaptionTable, EveryLanguageTranslatesTheSameCaptionsAndKeepsPlaceholders) {
  const auto& pt = CaptionTable(kLanguagePortuguese);
  ASSERT_FALSE(pt.isEmpty());
  for (const UiLanguage& l : test::kOtherUiLanguages) {
    QStringList missing;
    for (auto it = pt.cbegin(); it != pt.cend(); ++it) {
      const auto t = CaptionTranslation(it.key(), l.offset);
      // A translation with the wrong placeholders counts as missing too: the value meant for a
      // lost one would have no place in the finished message.
      if (!t) missing << it.key();
      else if (Placeholders(*t) != Placeholders(it.key())) missing << it.key() + QStringLiteral(" (placeholders)");
    }
    // The way back: a caption that another language translates and Portuguese does not is a gap in
    // the Portuguese table.
    for (auto it = CaptionTable(l.offset).cbegin(); it != CaptionTable(l.offset).cend(); ++it)
      if (!pt.contains(it.key())) missing << it.key() + QStringLiteral(" (not in Portuguese)");
    EXPECT_TRUE(missing.isEmpty()) << l.name << ": " << missing.join(QStringLiteral(" | ")).toStdString();
  }
  // English has no translation step, so the caption itself is returned.
  EXPECT_EQ(CaptionText(QStringLiteral("Cancel"), kLanguageEnglish), QStringLiteral("Cancel"));
}

TEST(CaptionTable, ATranslatedTextIsNeverTranslatedAgain) {
  // Windows run the caption pass after texts from the numbered table are in
  // place, and some run it twice: no text of a language may be the English key
  // of a different text.
  for (const UiLanguage& l : test::kOtherUiLanguages) {
    const auto& table = CaptionTable(l.offset);
    QStringList twice;
    // Looks up a text that is already translated as if it were an English key. A hit is harmless
    // when it yields the same text, as with words spelled alike in both languages; any other hit
    // would change the text in a second pass.
    auto check = [&](const QString& shown) {
      const auto again = table.constFind(shown);
      if (again != table.cend() && *again != shown) twice << shown + QStringLiteral(" -> ") + *again;
    };
    for (const QString& t : table) check(t);
    // Goes through the ids from 1 up to just below kLanguagePortuguese, then jumps to 4000 and
    // goes on to 4899. Ids without a text of their own in the language are passed over.
    for (int id = 1; id < 4900; id = id == kLanguagePortuguese - 1 ? 4000 : id + 1)
      if (const auto t = LookupOwnText(id, l.offset)) check(*t);
    EXPECT_TRUE(twice.isEmpty()) << l.name << ": " << twice.join(QStringLiteral(" | ")).toStdString();
  }
}

TEST(CaptionTable, MessagesBuiltFromTemplatesComeOutInTheLanguageWithTheirPiecesIntact) {
  // A path holding a placeholder of its own must come through as it is.
  const QString path = QStringLiteral("/home/ana/%1 drafts/pump.kw6");
  // Both values go into one arg() call, which fills the placeholders in a single pass. With two
  // chained calls the %1 inside the path would be taken for a placeholder and the path would be
  // damaged.
  const QString writeFailed = QStringLiteral("Unable to write the file %1.\n%2").arg(path, QStringLiteral("No space left"));
  // This text and the next ones come from the code that produces them or have its exact wording,
  // so a template that no longer fits its message shows up here.
  const QString busy = SerialOpenFailureText(QStringLiteral("/dev/ttyUSB0"), SerialOpenCause::Busy);
  const QString modbus = QStringLiteral("ModBus ID modified\r\nDevice ModBus ID =") + QString::number(17);
  QString noImage;
  // A file that does not exist makes the reader produce its real failure text, with a reason
  // supplied by the system.
  EXPECT_FALSE(ReadSimulationImageFile(QStringLiteral("/nonexistent/sim.img"), 32, &noImage));
  ASSERT_TRUE(noImage.startsWith(QStringLiteral("Cannot open the simulation image file /nonexistent/sim.img: ")));
  // The reason differs between systems, so it is cut out of the message, from behind the first ":
  // ", and put into the expected translations unchanged.
  const QString ioError = noImage.mid(noImage.indexOf(QStringLiteral(": ")) + 2);
  struct Case {
    int language;
    QString english, expected;
  } cases[] = {
      {kLanguagePortuguese, writeFailed,
       QStringLiteral("Não foi possível gravar o arquivo /home/ana/%1 drafts/pump.kw6.\nNo space left")},
      {kLanguagePolish, writeFailed, QStringLiteral("Nie można zapisać pliku /home/ana/%1 drafts/pump.kw6.\nNo space left")},
      {kLanguageSpanish, writeFailed,
       QStringLiteral("No se pudo escribir el archivo /home/ana/%1 drafts/pump.kw6.\nNo space left")},
      {kLanguagePortuguese, busy,
       QStringLiteral("Não foi possível abrir a porta serial /dev/ttyUSB0: ela está ocupada.\r\nOutro programa está "
                      "usando a porta; feche esse programa e tente de novo.")},
      {kLanguageSpanish, SerialOpenFailureText(QStringLiteral("/dev/ttyS3"), SerialOpenCause::Other,
                                               QStringLiteral("Input/output error")),
       QStringLiteral("No se pudo abrir el puerto serie /dev/ttyS3: Input/output error.")},
      {kLanguagePortuguese, modbus, QStringLiteral("ID ModBus modificado\r\nID ModBus do dispositivo =17")},
      {kLanguagePolish, modbus, QStringLiteral("Zmieniono ID ModBus\r\nID ModBus urządzenia =17")},
      {kLanguageSpanish, modbus, QStringLiteral("ID ModBus modificado\r\nID ModBus del dispositivo =17")},
      {kLanguagePolish, noImage,
       QStringLiteral("Nie można otworzyć pliku obrazu symulacji /nonexistent/sim.img: ") + ioError},
      {kLanguageSpanish, ScalingWarningText(QStringLiteral("V1"), QStringLiteral("V3")),
       QStringLiteral("Los valores de escala analógica de los canales 'V1' y 'V3' no son iguales.\r\n¿Desea continuar "
                      "?\r\n\r\nConsulte la ayuda para más detalles.")},
      {kLanguagePolish, QStringLiteral("Line 3: the link in cell 5 (value 300) does not fit the device."),
       QStringLiteral("Linia 3: połączenie w komórce 5 (wartość 300) nie pasuje do urządzenia.")},
      // A fixed caption still wins over a template it also matches.
      {kLanguagePortuguese, QStringLiteral("Maximum Value is 999.9"), QStringLiteral("O valor máximo é 999.9")},
      {kLanguagePortuguese, QStringLiteral("Maximum Value is 9999"), QStringLiteral("O valor máximo é 9999")},
      // Texts no template covers stay as they are.
      {kLanguagePolish, QStringLiteral("Unable to write the file x"), QStringLiteral("Unable to write the file x")},
      {kLanguageSpanish, QStringLiteral("3 bytes"), QStringLiteral("3 bytes")},
      {kLanguagePortuguese, QString(), QString()},
  };
  // Each text is checked three ways: the translation is right, translating the result again
  // changes nothing, and asking for English gives the text back as it was.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english.toStdString());
    const QString shown = MessageText(c.english, c.language);
    EXPECT_EQ(shown, c.expected);
    EXPECT_EQ(MessageText(shown, c.language), shown);  // never translated twice
    EXPECT_EQ(MessageText(c.english, kLanguageEnglish), c.english);
  }
}

// Covers the places a caption can sit in: window title, label, button and tool tip. "Pump 3"
// stands for a user's own text, which has no entry in the table and must come through untouched.
TEST(CaptionTable, TheWindowPassTranslatesCaptionsOnceAndLeavesOtherTextsAlone) {
  QWidget w;
  w.setWindowTitle(QStringLiteral("Device Utilities"));
  auto* label = new QLabel(QStringLiteral("Output:"), &w);
  auto* button = new QPushButton(QStringLiteral("&Cancel"), &w);
  button->setToolTip(QStringLiteral("Help"));
  auto* value = new QLabel(QStringLiteral("Pump 3"), &w);
  auto* date = new QDateEdit(QDate(2026, 12, 17), &w);
  // A month written as a word shows whether the date field follows the language: December has to
  // appear as "dic".
  date->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
  // The second pass must find nothing left to translate, as some windows run the pass twice.
  for (int pass = 0; pass < 2; ++pass) TranslateCaptions(&w, kLanguageSpanish);
  EXPECT_EQ(date->text(), QStringLiteral("17 dic 2026"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Utilidades del dispositivo"));
  EXPECT_EQ(label->text(), QStringLiteral("Salida:"));
  // The access key mark stays in front of the same letter after the translation.
  EXPECT_EQ(button->text(), QStringLiteral("&Cancelar"));
  EXPECT_EQ(button->toolTip(), QStringLiteral("Ayuda"));
  EXPECT_EQ(value->text(), QStringLiteral("Pump 3"));

  // For English the pass must leave the label as it is.
  QLabel english(QStringLiteral("Output:"));
  TranslateCaptions(&english, kLanguageEnglish);
  EXPECT_EQ(english.text(), QStringLiteral("Output:"));
}

TEST(CaptionTable, TheLogosTagLinesAreTranslated) {
  // The logo's words are replaced by their English text: the picture must keep it.
  QFile f(QStringLiteral(":/pictures/shell/logo.svg"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString svg = QString::fromUtf8(f.readAll());
  for (const QString& line : {QStringLiteral("Ladder programming for Tervale relays"),
                             QStringLiteral("Design  \u00B7  Check  \u00B7  Simulate  \u00B7  Transfer")}) {
    // The angle brackets demand that the line is the whole text of one element. A line split over
    // two elements or worded differently would not be found and would stay English in the picture.
    EXPECT_TRUE(svg.contains(u'>' + line + u'<')) << line.toStdString();
    for (const UiLanguage& l : test::kOtherUiLanguages) EXPECT_TRUE(CaptionTranslation(line, l.offset)) << l.name;
  }
  const QSize size(220, 250);
  // The same logo drawn at the same size has to differ between two languages, which proves that
  // the words really are replaced. The pixmaps are turned into images because those can be
  // compared pixel by pixel.
  EXPECT_NE(ProductLogo(size, 1.0, kLanguageEnglish).toImage(), ProductLogo(size, 1.0, kLanguagePolish).toImage());
}

// One window to look at and the way to create it. The factory receives the context, the prompts
// and the language offset, because some windows take the language from the context's settings and
// others as a plain number.
struct WindowCase {
  const char* name;
  std::function<std::unique_ptr<QWidget>(AppContext&, Prompts&, int)> make;
};

// A program using the first timer and counter, so their windows show the "used" state.
ProgramData SampleProgram() {
  using namespace mirvane::testing;
  // Timer and counter each appear as a contact and as a coil. The dialogs below open at row 0, so
  // it has to be the first of each that the program uses.
  ProgramBuilder b;
  b.line(0).contact(T(1)).contact(C(1)).coil(Q(1));
  b.line(1).contact(I(1)).coil(T(1));
  b.line(2).contact(I(2)).coil(C(1));
  return b.build();
}

// Holds what the windows are built from, so that all of it outlives any single window. The context
// is shared by all windows within one test and created anew for the next.
class TranslatedWindows : public ::testing::TestWithParam<UiLanguage> {
 protected:
  void SetUp() override {
    // Has to happen before a window is created, and has to match the offset handed to the
    // factories, or windows of one test would appear in two languages.
    ctx.settings.LanguageOffset = GetParam().offset;
    ctx.program = SampleProgram();
  }
  // Creates one window, has its texts checked, and closes it before the next one is made. The
  // trace puts the name of the window into any failure message.
  void Check(const WindowCase& c) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> w = c.make(ctx, prompts, GetParam().offset);
    test::ExpectTranslated(*w, GetParam(), QString::fromLatin1(c.name));
    w->close();
  }
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  ScaleFactors scale;
  // Values for the input and output window, which takes them in its constructor together with the
  // two flags below.
  std::array<int16_t, 8> analog{};
  bool monitorActive = false, deviceLinkOpen = false;
};

TEST_P(TranslatedWindows, Dialogs) {
  // The order of this table matters. The windows share one context, and the entry for analog_form
  // changes the model in it, so the entries after it are built with that model too. A window meant
  // for the initial model belongs above it.
  const WindowCase cases[] = {
      {"config_form", [](AppContext& c, Prompts&, int) { return std::make_unique<config_form>(c); }},
      {"about_form", [](AppContext&, Prompts&, int l) { return std::make_unique<about_form>(l); }},
      {"frmFind", [](AppContext& c, Prompts& p, int) { return std::make_unique<frmFind>(c.program, c.editor, c.settings, c.scale, p); }},
      {"frmAllComments", [](AppContext& c, Prompts&, int) { return std::make_unique<frmAllComments>(c.document, c.settings, c.scale); }},
      {"print_pages_form",
       [this](AppContext&, Prompts&, int l) { return std::make_unique<print_pages_form>(l, scale); }},
      {"frmPasswordCheck", [](AppContext&, Prompts&, int l) { return std::make_unique<frmPasswordCheck>(l); }},
      {"frmPasswordSelection_set",
       [](AppContext&, Prompts&, int l) { return std::make_unique<frmPasswordSelection>(true, l); }},
      {"frmPasswordSelection_reset",
       [](AppContext&, Prompts&, int l) { return std::make_unique<frmPasswordSelection>(false, l); }},
      {"timer_form", [](AppContext& c, Prompts&, int) { return std::make_unique<timer_form>(BlockDialogContextOf(c), 0); }},
      {"counter_form", [](AppContext& c, Prompts&, int) { return std::make_unique<counter_form>(BlockDialogContextOf(c), 0); }},
      {"compare_form", [](AppContext& c, Prompts&, int) { return std::make_unique<compare_form>(BlockDialogContextOf(c), 0); }},
      {"dlgSoftMsgEmbeddedData",
       [](AppContext& c, Prompts& p, int) { return std::make_unique<dlgSoftMsgEmbeddedData>(SoftTextContextOf(c), p); }},
      {"run_text_form", [](AppContext& c, Prompts& p, int) { return std::make_unique<run_text_form>(SoftTextContextOf(c), p, 0); }},
      {"I_O_form",
       [this](AppContext&, Prompts&, int l) {
         auto w = std::make_unique<I_O_form>(analog, monitorActive, deviceLinkOpen, l, nullptr);
         // The model is set before the window is handed over, so the texts are checked with all
         // three extension modules present.
         w->SetModel(true, {1, 1, 1});
         return w;
       }},
      // The analog windows on a model with analog inputs and every extension module.
      {"analog_form",
       [](AppContext& c, Prompts&, int) {
         // This stays set for the rest of the test: the scaling, time switch and hour meter
         // windows that follow are created with the same model and modules.
         c.program.DeviceModelIndex = 6;
         c.program.ExtModuleSelected = {1, 1, 1};
         return std::make_unique<analog_form>(BlockDialogContextOf(c), 0);
       }},
      {"frmAnalogScaling", [](AppContext& c, Prompts&, int) { return std::make_unique<frmAnalogScaling>(BlockDialogContextOf(c)); }},
      {"frmTimeswitchBlock", [](AppContext& c, Prompts&, int) { return std::make_unique<frmTimeswitchBlock>(BlockDialogContextOf(c), 0); }},
      {"HourMeterFrm", [](AppContext& c, Prompts&, int) { return std::make_unique<HourMeterFrm>(BlockDialogContextOf(c), 0); }},
  };
  for (const WindowCase& c : cases) Check(c);
}

TEST_P(TranslatedWindows, FirstRunLanguageQuestionAndSplash) {
  // The language question is asked before any language is known: it shows
  // all four languages whatever the setting, so only its fit is checked.
  QTemporaryDir dir;
  frmSelectLanguage ask(ctx.settings, dir.filePath(QStringLiteral("Config.ini")), prompts);
  ask.show();
  // The list of captions that do not fit is printed one per line, so a failure names the texts to
  // shorten.
  EXPECT_TRUE(test::CutOffCaptions(ask).isEmpty()) << test::CutOffCaptions(ask).join(u'\n').toStdString();
  QWidget main;
  // The splash gets the address of main, so main is declared first and destroyed last.
  opening_form splash(GetParam().offset, &main, 60000);
  test::ExpectTranslated(splash, GetParam(), QStringLiteral("opening_form"));
  // Closes the splash explicitly instead of leaving it to end by itself after the test has moved
  // on.
  splash.CloseSplash();
}

TEST_P(TranslatedWindows, MainWindowItsChildWindowsAndTheWindowsItOpens) {
  QTemporaryDir dir;
  TimingProfile timing;
  // Sets the run and library waits to zero, so the test does not spend real time on them.
  timing.RunPassMs = 0;
  timing.RunRepaintMs = 0;
  timing.SimLibraryWaitMs = 0;
  // The profile is a local variable and its address is handed over, so it has to be withdrawn
  // again before this function ends. It is set before the main window opens, so the window works
  // with it from the start.
  SetTiming(&timing);
  auto w = test::OpenRealMainWindow(ctx, dir);
  // The simulator gets these fake libraries by address and loads no real one, so they have to live
  // as long as it may use them.
  testing::FakeSimulationLibraries libs;
  SimulatorHost* sim = InstallDeviceSimulator(*w, ctx, &libs);
  // Set before the simulator is opened further down, so that its window appears at its normal size
  // and not across the whole screen.
  sim->showMaximized = false;
  QApplication::processEvents();
  // The file name in the title is no caption and is the same in all languages, so it is passed as
  // a text that may stay untranslated.
  test::ExpectTranslated(*w, GetParam(), QStringLiteral("frmMain"), {QStringLiteral("Untitled.kw6")});

  w->action(CommandId::mnuViewParameters)->trigger();
  // Lets the window that the command opened finish appearing before it is looked for and its texts
  // are measured.
  QApplication::processEvents();
  run_parameters* parameters = OpenParametersWindow(w.get());
  ASSERT_TRUE(parameters);
  test::ExpectTranslated(*parameters, GetParam(), QStringLiteral("run_parameters"));
  // Each child window is closed, and the closing processed, before the next one opens, so that the
  // checks do not get in each other's way.
  parameters->close();
  QApplication::processEvents();

  w->RunCommand(CommandId::mnuOptionDevSim);
  QApplication::processEvents();
  // The host has a window only once the command has opened one, so this is checked before the
  // pointer is followed.
  ASSERT_TRUE(sim->window());
  test::ExpectTranslated(*sim->window(), GetParam(), QStringLiteral("frmDevSimulation"));
  sim->window()->close();
  QApplication::processEvents();

  SoftTextScreenHost* screen = InstallDeviceScreen(*w, ctx);
  // The device screen is loaded without being shown and then set up for use on the PC. Both steps
  // come before its window is asked for.
  screen->LoadHidden();
  screen->SetUpForPc();
  ASSERT_TRUE(screen->window());
  test::ExpectTranslated(*screen->window(), GetParam(), QStringLiteral("device_screen"));
  // The screen is unloaded through its host, not closed like the other two windows, and this
  // happens while the main window still exists.
  screen->Unload();
  QApplication::processEvents();

  // The main window goes first, while the zero waits still apply to whatever it does on closing;
  // the profile is withdrawn after that.
  test::CloseRealMainWindow(w);
  SetTiming(nullptr);
}

// Runs all tests of the fixture once per language and ends their names with the language, so a
// failure shows at once which translation is meant.
INSTANTIATE_TEST_SUITE_P(Languages, TranslatedWindows, ::testing::ValuesIn(test::kOtherUiLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirvane
