// The transfer window in Portuguese, Polish and Spanish.
#include "support/WindowLanguages.h"
#include "transfer/TransferFixture.h"
#include "transfer/ui/frmUpdateFirmware.h"
#include "transfer/ui/transfer_form.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

class TransferWindowLanguages : public TransferFixture, public ::testing::WithParamInterface<UiLanguage> {
 protected:
  TransferDialogContext dialogCtx{ctx, [this] { return rig.ctx(); }, nullptr, {}, {}, {}, {}, {}};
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

INSTANTIATE_TEST_SUITE_P(Languages, TransferWindowLanguages, ::testing::ValuesIn(kOtherUiLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirvane::test
