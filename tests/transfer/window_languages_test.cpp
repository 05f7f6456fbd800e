// The transfer window in Portuguese, Polish and Spanish.
#include "model/Language.h"
#include "support/Screenshots.h"
#include "support/WindowLanguages.h"
#include "transfer/TransferFixture.h"
#include "transfer/ui/frmUpdateFirmware.h"
#include "transfer/ui/transfer_form.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace mirvane::test {
namespace {

// Every test here is a TEST_P and runs once for each entry of kOtherUiLanguages. The parameter
// supplies the offset, which each body stores in settings before it builds a window, and the name
// that marks screenshots and the test instance.
class TransferWindowLanguages : public TransferFixture, public ::testing::WithParamInterface<UiLanguage> {
 protected:
  // The lambda calls rig.ctx() when the window asks for it, which matters because the tests fill
  // rig.program after the fixture has been built and replace it between clicks.
  TransferDialogContext dialogCtx{ctx, [this] { return rig.ctx(); }, &rig.document, nullptr, nullptr};
};

TEST_P(TransferWindowLanguages, IdleWindow) {
  settings.LanguageOffset = GetParam().offset;
  transfer_form dlg(dialogCtx);
  ExpectTranslated(dlg, GetParam(), QStringLiteral("transfer_form"));
}

TEST_P(TransferWindowLanguages, FirmwareUpdateWithItsInstructions) {
  settings.LanguageOffset = GetParam().offset;
  QTemporaryDir dir;
  FirmwareDialogContext fctx{link, tcp, dir.filePath(QStringLiteral("user")), QString(), nullptr, {}};
  frmUpdateFirmware dlg(fctx);
  ExpectTranslated(dlg, GetParam(), QStringLiteral("frmUpdateFirmware"));
  dlg.Check1->click();
  ExpectTranslated(dlg, GetParam(), QStringLiteral("frmUpdateFirmware_help"), {QStringLiteral("QOVX NONE LCD")});
}

// The texts the window shows while a download and an upload run: its status
// line at every request the device receives, and the message boxes as the
// message box puts them on screen.
TEST_P(TransferWindowLanguages, StatusTextsAndMessagesOfADownloadAndAnUpload) {
  // The expected texts are written out here instead of being fetched through ResText, so a wrong
  // translation fails the test. Texts that are fetched by number, such as 4297, prove which
  // message is shown but not its wording.
  struct Texts {
    int language;
    const char* writingLadder;
    const char* writingSfb;
    const char* reading;
    const char* readingLadder;
    const char* readingSfb;
    const char* readDone;
  };
  const Texts all[] = {
      {kLanguagePortuguese, "Gravando o programa ladder no dispositivo. Aguarde...",
       "Gravando os dados SFB no dispositivo. Aguarde...", "Lendo do dispositivo. Aguarde...",
       "Lendo o programa ladder do dispositivo. Aguarde...", "Lendo os dados SFB do dispositivo. Aguarde...",
       "O programa foi lido com sucesso."},
      {kLanguagePolish, "Zapis programu drabinkowego do urządzenia. Proszę czekać...",
       "Zapis danych SFB do urządzenia. Proszę czekać...", "Odczyt z urządzenia. Proszę czekać...",
       "Odczyt programu drabinkowego z urządzenia. Proszę czekać...",
       "Odczyt danych SFB z urządzenia. Proszę czekać...", "Program został odczytany pomyślnie."},
      {kLanguageSpanish, "Escribiendo el programa ladder en el dispositivo. Espere...",
       "Escribiendo los datos SFB en el dispositivo. Espere...", "Leyendo del dispositivo. Espere...",
       "Leyendo el programa ladder del dispositivo. Espere...", "Leyendo los datos SFB del dispositivo. Espere...",
       "El programa se ha leído correctamente."},
  };
  const int lang = GetParam().offset;
  // Looks the row up by language, so the order of the table does not matter. The iterator is
  // dereferenced directly, which makes a row for each language in kOtherUiLanguages a precondition
  // of the test.
  const Texts& want = *std::find_if(std::begin(all), std::end(all), [&](const Texts& t) { return t.language == lang; });
  auto u8 = [](const char* text) { return QString::fromUtf8(text); };
  // The expected sequence starts with an empty text because the status line is still blank when
  // the first request arrives. The last entry, 4298, is taken from the label after the click has
  // returned.
  const QStringList download = {QString(), ResText(4297, lang), u8(want.writingLadder), u8(want.writingSfb),
                                ResText(4298, lang)};
  const QStringList upload = {QString(), u8(want.reading), u8(want.readingLadder), u8(want.readingSfb),
                              ResText(4306, lang)};
  settings.LanguageOffset = lang;
  rig.program = FullProgram();
  transfer_form dlg(dialogCtx);
  dlg.show();
  QStringList statuses, cut;
  // The hook samples the label each time the emulator is about to reply and passes the reply on
  // unchanged. A text equal to the previous one is dropped, so ten requests during one phase add
  // one entry. The isEmpty test comes first because last() needs a non-empty list, and it also
  // lets the blank first text in.
  emu.ReplyHook = [&](const QByteArray&, const QByteArray& reply) {
    if (statuses.isEmpty() || statuses.last() != dlg.Label1->text()) {
      statuses << dlg.Label1->text();
      cut << CutOffCaptions(dlg);  // each text fits the status line
      Shot(dlg, QStringLiteral("transfer-status_%1_%2").arg(QLatin1String(GetParam().name)).arg(statuses.size()));
    }
    return reply;
  };
  const QString leaveRun = ResText(4279, lang) + QStringLiteral("\r\n") + ResText(4282, lang);
  auto shown = [&] {
    QStringList out;
    for (const ShownPrompt& p : box.shown()) out << MessageText(p.text, lang);
    return out.join(u'|').toStdString();
  };

  // click() runs the whole transfer before it returns, so the answers must already be queued, in
  // the order of the questions.
  box.QueueAnswer(PromptAnswer::Yes);  // the device leaves Run mode
  box.QueueAnswer(PromptAnswer::No);   // ... and stays stopped
  dlg.pc_to_leg->click();
  statuses << dlg.Label1->text();
  EXPECT_EQ(statuses.join(u'|').toStdString(), download.join(u'|').toStdString());
  EXPECT_EQ(shown(), (QStringList{leaveRun,
                                  ResText(4300, lang) + QStringLiteral("\r\n\r\n\r\n") + ResText(345, lang)})
                         .join(u'|')
                         .toStdString());

  // Both records are emptied so that the upload is compared on its own; cut is kept, and the check
  // further down covers both directions. ProgramModified is cleared because an upload over unsaved
  // changes first asks whether to save them, which would take an answer and add a box.
  statuses.clear();
  box.clear();
  rig.program.ProgramModified = false;
  box.QueueAnswer(PromptAnswer::Yes);  // the device leaves Run mode
  dlg.leg_to_pc->click();
  statuses << dlg.Label1->text();
  EXPECT_EQ(statuses.join(u'|').toStdString(), upload.join(u'|').toStdString());
  EXPECT_EQ(shown(), (QStringList{leaveRun, u8(want.readDone)}).join(u'|').toStdString());
  EXPECT_EQ(cut.join(u'\n').toStdString(), "");
  Shot(dlg, QStringLiteral("transfer-read_") + QString::fromLatin1(GetParam().name));
}

// An upload with losses and one from a blank device: the boxes as the
// message box puts them on screen and the status line the upload leaves.
TEST_P(TransferWindowLanguages, AnUploadWithLossesAndOneFromABlankDevice) {
  // The losses field names the two values damaged below, one on each line. A blank device has two
  // texts: noProgramKept goes into the box and adds that the open program is unchanged, while the
  // shorter noProgram is left on the status line.
  struct Texts {
    int language;
    const char* lossHead;
    const char* losses;
    const char* readWithLosses;
    const char* noProgram;
    const char* noProgramKept;
  };
  const Texts all[] = {
      {kLanguagePortuguese, "Alguns valores lidos do dispositivo não puderam ser incluídos no programa:",
       "linha 3\r\ntemporizador T1", "O programa foi lido, exceto os valores listados.",
       "O dispositivo não contém nenhum programa.",
       "O dispositivo não contém nenhum programa. O programa aberto não foi alterado."},
      {kLanguagePolish, "Niektórych wartości odczytanych z urządzenia nie można było przenieść do programu:",
       "linia 3\r\nczasomierz T1", "Program odczytano z pominięciem wymienionych wartości.",
       "Urządzenie nie zawiera programu.", "Urządzenie nie zawiera programu. Otwarty program nie został zmieniony."},
      {kLanguageSpanish, "Algunos valores leídos del dispositivo no se pudieron incorporar al programa:",
       "línea 3\r\ntemporizador T1", "El programa se ha leído, salvo los valores indicados.",
       "El dispositivo no contiene ningún programa.",
       "El dispositivo no contiene ningún programa. El programa abierto no se ha modificado."},
  };
  const int lang = GetParam().offset;
  const Texts& want = *std::find_if(std::begin(all), std::end(all), [&](const Texts& t) { return t.language == lang; });
  auto u8 = [](const char* text) { return QString::fromUtf8(text); };
  const QString leaveRun = ResText(4279, lang) + QStringLiteral("\r\n") + ResText(4282, lang);
  auto shown = [&] {
    QStringList out;
    for (const ShownPrompt& p : box.shown()) out << MessageText(p.text, lang);
    return out;
  };
  ProgramImage damaged{};
  ASSERT_TRUE(PackImageTables(FullProgram(), damaged, true).ok);
  damaged[2 * kCellsPerLine + 1] = 0;     // line 3: the first contact's number
  damaged[kTimerRecordOffset + 2] = 200;  // T1: a mode the device does not have
  const QByteArray memory(reinterpret_cast<const char*>(damaged.data()), kProgramImageSize);

  settings.LanguageOffset = lang;
  transfer_form dlg(dialogCtx);
  dlg.show();

  emu.device().ladder = memory.left(kLadderBlockSize);
  emu.device().sfb = memory.mid(kSfbBlockOffset);
  rig.program = FullProgram(11);
  rig.program.ProgramModified = false;
  box.QueueAnswer(PromptAnswer::Yes);  // the device leaves Run mode
  dlg.leg_to_pc->click();
  EXPECT_EQ(shown(), (QStringList{leaveRun, u8(want.lossHead) + QStringLiteral("\r\n") + u8(want.losses),
                                  u8(want.readWithLosses)}));
  EXPECT_EQ(dlg.Label1->text(), u8(want.readWithLosses));
  EXPECT_EQ(CutOffCaptions(dlg).join(u'\n').toStdString(), "");
  // The flag was cleared before the click, so a true value comes from the upload, which marks a
  // program that lost values as changed.
  EXPECT_TRUE(rig.program.ProgramModified);
  Shot(dlg, QStringLiteral("transfer-read-with-losses_") + QString::fromLatin1(GetParam().name));

  // Both blocks filled with zeros make the device blank. The open program is built anew because
  // the upload above replaced it, and its flag is cleared again to keep the save question away.
  emu.device().ladder = QByteArray(kLadderBlockSize, '\0');
  emu.device().sfb = QByteArray(kSfbBlockSize, '\0');
  rig.program = FullProgram(11);
  rig.program.ProgramModified = false;
  box.clear();
  box.QueueAnswer(PromptAnswer::Yes);
  dlg.leg_to_pc->click();
  EXPECT_EQ(shown(), (QStringList{leaveRun, u8(want.noProgramKept)}));
  EXPECT_EQ(dlg.Label1->text(), u8(want.noProgram));
  EXPECT_EQ(CutOffCaptions(dlg).join(u'\n').toStdString(), "");
  // The grid is compared with a freshly built program, so an upload that cleared or partly filled
  // it would show.
  EXPECT_EQ(rig.program.LadderGrid, FullProgram(11).LadderGrid);
  EXPECT_FALSE(rig.program.ProgramModified);
  Shot(dlg, QStringLiteral("transfer-blank-device_") + QString::fromLatin1(GetParam().name));
}

// Device > PC with unsaved changes asks the save question of every other
// save prompt in the window's language; No reads the device's program over
// the changes, Cancel ends the upload before anything is read.
TEST_P(TransferWindowLanguages, SaveQuestionBeforeAnUploadOverChanges) {
  struct Texts {
    int language;
    const char* saveQuestion;
    const char* readDone;
  };
  const Texts all[] = {
      {kLanguagePortuguese, "Deseja salvar as alterações?", "O programa foi lido com sucesso."},
      {kLanguagePolish, "Czy zapisać wprowadzone zmiany?", "Program został odczytany pomyślnie."},
      {kLanguageSpanish, "¿Desea guardar los cambios?", "El programa se ha leído correctamente."},
  };
  const int lang = GetParam().offset;
  const Texts& want = *std::find_if(std::begin(all), std::end(all), [&](const Texts& t) { return t.language == lang; });
  const QString question = QString::fromUtf8(want.saveQuestion);
  const QString leaveRun = ResText(4279, lang) + QStringLiteral("\r\n") + ResText(4282, lang);
  auto shown = [&] {
    QStringList out;
    for (const ShownPrompt& p : box.shown()) out << MessageText(p.text, lang);
    return out;
  };
  ProgramImage onDevice{};
  ASSERT_TRUE(PackImageTables(FullProgram(), onDevice, true).ok);
  const QByteArray memory(reinterpret_cast<const char*>(onDevice.data()), kProgramImageSize);
  emu.device().ladder = memory.left(kLadderBlockSize);
  emu.device().sfb = memory.mid(kSfbBlockOffset);
  ProgramData edited = testing::ProgramBuilder().line(5).contact(testing::I(4)).coil(testing::Q(4)).build();
  edited.DeviceModelIndex = 9;

  settings.LanguageOffset = lang;
  transfer_form dlg(dialogCtx);
  dlg.show();

  // The read field says whether the upload went on, and decides both whether ladder requests are
  // expected and which grid should remain.
  struct Case {
    const char* name;
    PromptAnswer answer;
    QStringList boxes;
    bool read;
  };
  const Case cases[] = {
      {"No", PromptAnswer::No, {leaveRun, question, QString::fromUtf8(want.readDone)}, true},
      {"Cancel", PromptAnswer::Cancel, {leaveRun, question}, false},
  };
  // Each pass restores the edited program, since the No case overwrites it, and empties the
  // request log so that ladder reads of an earlier pass do not count for Cancel.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.program = edited;
    rig.program.ProgramModified = true;
    box.clear();
    emu.ClearLog();
    box.QueueAnswer(PromptAnswer::Yes);  // the device leaves Run mode
    box.QueueAnswer(c.answer);           // the changes
    dlg.leg_to_pc->click();
    EXPECT_EQ(shown().join(u'|').toStdString(), c.boxes.join(u'|').toStdString());
    // Index 1 below is the save question, after the one about Run mode; the assertion keeps the
    // access inside the list.
    ASSERT_GE(box.shown().size(), 2u);
    EXPECT_EQ(box.shown()[1].icon, PromptIcon::Warning);
    EXPECT_EQ(box.shown()[1].buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(box.shown()[1].title, kProductTitle);
    EXPECT_EQ(ItemRequests(kFnReadItem, kItemLadder).empty(), !c.read);
    EXPECT_EQ(rig.program.LadderGrid, c.read ? FullProgram().LadderGrid : edited.LadderGrid);
  }
}

// The returned name becomes the suffix of each test name, so it must be unique and made of
// letters, digits or underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Languages, TransferWindowLanguages, ::testing::ValuesIn(kOtherUiLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirvane::test
