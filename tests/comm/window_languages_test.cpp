// The link windows in Portuguese, Polish and Spanish.
#include "comm/LinkFixture.h"
#include "comm/LinkProbe.h"
#include "comm/ui/frmCommunicationErrorMsg.h"
#include "comm/ui/ser_setting_form.h"
#include "support/WindowLanguages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

// Builds the port settings dialog and the communication error window once for each language in
// kOtherUiLanguages and passes both to ExpectTranslated.
class LinkWindowLanguages : public LinkFixture, public ::testing::WithParamInterface<UiLanguage> {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    // Set before the test body runs, so both windows are constructed with the language already
    // chosen.
    settings.LanguageOffset = GetParam().offset;
  }
  // Has to stay declared above probeCtx, which takes it: members are initialised in declaration
  // order.
  ProbeState probe;
  ProbeContext probeCtx{link, probe, [] {}};
  PortSettingsContext pctx{link, tcp, 0, nullptr, [] {}, [] { return std::vector<int>{7}; }, {}, {}};
};

TEST_P(LinkWindowLanguages, PortSettingsAndCommunicationError) {
  {
    ser_setting_form dlg(pctx);
    ExpectTranslated(dlg, GetParam(), QStringLiteral("ser_setting_form"));
  }
  frmCommunicationErrorMsg err(probeCtx);
  ExpectTranslated(err, GetParam(), QStringLiteral("frmCommunicationErrorMsg"));
}

INSTANTIATE_TEST_SUITE_P(Languages, LinkWindowLanguages, ::testing::ValuesIn(kOtherUiLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirvane::test
