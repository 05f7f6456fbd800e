#include "transfer/TransferFixture.h"

#include "model/Language.h"
#include "support/Screenshots.h"
#include "support/TextFit.h"
#include "transfer/ui/transfer_form.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace mirvane::test {
namespace {

uint8_t B(const QByteArray& b, int i) { return static_cast<uint8_t>(b[i]); }

class TransferDialog : public TransferFixture {
 protected:
  TransferDialogContext dialogCtx{ctx, [this] { return rig.ctx(); }, &rig.document, nullptr, nullptr};
};

TEST_F(TransferDialog, OpensIdleAndEscCloses) {
  transfer_form dlg(dialogCtx);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), ResText(4032, 0));
  EXPECT_TRUE(dlg.Label1->text().isEmpty());
  EXPECT_FALSE(dlg.prgBar->isVisible());
  EXPECT_FALSE(dlg.cmd_stop->isVisible());
  for (QPushButton* b : {dlg.pc_to_leg, dlg.leg_to_pc, dlg.Command2, dlg.Command3}) EXPECT_TRUE(b->isEnabled());
  Shot(dlg, QStringLiteral("transfer-idle"));
  static_cast<QDialog&>(dlg).reject();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(TransferDialog, BusyWhileWritingAndStopEndsTheDownload) {
  rig.program = FullProgram();
  transfer_form dlg(dialogCtx);
  dlg.show();
  int segments = 0;
  bool checked = false;
  emu.ReplyHook = [&](const QByteArray& req, const QByteArray& reply) {
    if (B(req, 1) != kFnWriteItem || B(req, 3) != kItemLadder) return reply;
    ++segments;
    if (segments == 6) {
      // Mid-transfer: only Stop is usable, the bar moves, nothing else starts.
      checked = true;
      EXPECT_TRUE(dlg.cmd_stop->isVisible());
      EXPECT_TRUE(dlg.cmd_stop->isEnabled());
      for (QPushButton* b : {dlg.pc_to_leg, dlg.leg_to_pc, dlg.Command2, dlg.Command3}) EXPECT_FALSE(b->isEnabled());
      EXPECT_TRUE(dlg.prgBar->isVisible());
      EXPECT_EQ(dlg.prgBar->maximum(), 4390);
      EXPECT_EQ(dlg.prgBar->value(), 1000);
      EXPECT_EQ(dlg.Label1->text(), QStringLiteral("Writing Ladder into the device. Please wait..."));
      Shot(dlg, QStringLiteral("transfer-busy"));
      static_cast<QDialog&>(dlg).reject();  // Esc
      dlg.close();   // the window's close
      EXPECT_TRUE(dlg.isVisible());
      dlg.leg_to_pc_Click();  // a second transfer inside the first is dropped
      dlg.cmd_stop->click();
      // Stop only asks: the buttons stay off until the transfer has ended.
      EXPECT_FALSE(dlg.pc_to_leg->isEnabled());
      EXPECT_FALSE(dlg.Command2->isEnabled());
    }
    return reply;
  };
  box.QueueAnswer(PromptAnswer::Yes);
  dlg.pc_to_leg->click();
  EXPECT_TRUE(checked);
  EXPECT_LE(segments, 7);
  EXPECT_TRUE(ItemRequests(kFnReadItem, kItemLadder).empty());  // no upload started
  EXPECT_TRUE(ItemRequests(kFnWriteItem, kItemConfig).empty());
  EXPECT_EQ(dlg.Label1->text(), ResText(4299, 0));
  EXPECT_FALSE(dlg.cmd_stop->isVisible());
  EXPECT_FALSE(dlg.prgBar->isVisible());
  for (QPushButton* b : {dlg.pc_to_leg, dlg.leg_to_pc, dlg.Command2, dlg.Command3}) EXPECT_TRUE(b->isEnabled());
  Shot(dlg, QStringLiteral("transfer-stopped"));
}

// The status line and the bar lie inside the status frame, below its title
// and top line as the style draws them, in every language: after a download
// (the status line then says the data were written), while the bar shows,
// and after an upload.
TEST_F(TransferDialog, TheStatusLineStaysInsideItsFrameInEveryLanguage) {
  const struct {
    int offset;
    const char* name;
  } languages[] = {{kLanguageEnglish, "en"}, {kLanguagePortuguese, "pt"}, {kLanguagePolish, "pl"},
                   {kLanguageSpanish, "es"}};
  for (const auto& language : languages) {
    SCOPED_TRACE(language.name);
    settings.LanguageOffset = language.offset;
    rig.program = FullProgram();
    transfer_form dlg(dialogCtx);
    dlg.show();
    QStringList misfits;
    auto look = [&](const QString& when) {
      for (const TextMisfit& m : FrameContentMisfits(dlg))
        misfits << when + QStringLiteral(": ") + m.control + QStringLiteral(" \"") + m.text + QStringLiteral("\": ") +
                       m.problem;
      // The line of text starts below the frame's top line and its title.
      EXPECT_GE(dlg.Label1->y(), dlg.Frame1->contentsRect().top()) << when.toStdString();
    };
    look(QStringLiteral("idle"));
    bool barChecked = false;
    emu.ReplyHook = [&](const QByteArray& req, const QByteArray& reply) {
      if (!barChecked && B(req, 1) == kFnWriteItem && B(req, 3) == kItemLadder && dlg.prgBar->isVisible()) {
        barChecked = true;
        look(QStringLiteral("writing"));
      }
      return reply;
    };
    box.QueueAnswer(PromptAnswer::Yes);  // the device leaves Run mode
    box.QueueAnswer(PromptAnswer::No);   // ... and stays stopped
    dlg.pc_to_leg->click();
    emu.ReplyHook = nullptr;
    EXPECT_TRUE(barChecked);
    ASSERT_EQ(dlg.Label1->text(), ResText(4298, language.offset));
    look(QStringLiteral("written"));
    Shot(dlg, QStringLiteral("transfer-written_%1").arg(QLatin1String(language.name)));
    rig.program.ProgramModified = false;
    box.QueueAnswer(PromptAnswer::Yes);  // the device leaves Run mode
    dlg.leg_to_pc->click();
    ASSERT_EQ(dlg.Label1->text(), ResText(4306, language.offset));
    look(QStringLiteral("read"));
    EXPECT_EQ(misfits.join(u'\n').toStdString(), "");
  }
}

}  // namespace
}  // namespace mirvane::test
