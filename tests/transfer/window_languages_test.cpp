// The transfer window in Portuguese, Polish and Spanish.
#include "support/WindowLanguages.h"
#include "transfer/TransferFixture.h"
#include "transfer/ui/transfer_form.h"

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

INSTANTIATE_TEST_SUITE_P(Languages, TransferWindowLanguages, ::testing::ValuesIn(kOtherUiLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirvane::test
