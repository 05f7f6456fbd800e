// File > Send in the main window as the program starts it: the open program is
// saved where it lives, then handed to the mail program as an attachment under
// its own name; a user who goes back from the question about characters the
// file cannot hold gets neither a save nor a mail.

#include "model/CodePage.h"
#include "model/ProgramFile.h"
#include "model/UnholdableTexts.h"
#include "shell/AppContext.h"
#include "shell/ui/frmMain.h"
#include "support/CommandPrinters.h"
#include "support/RealMainWindow.h"
#include "support/ScopedCodePage.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

class RecordingMail : public MailSender {
 public:
  MailResult Send(const MailMessage& m) override {
    ++calls;
    sent = m;
    QFile f(m.attachmentPath);
    if (f.open(QIODevice::ReadOnly)) attachment = f.readAll();
    return MailResult::Sent;
  }
  int calls = 0;
  MailMessage sent;
  QByteArray attachment;
};

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FileSendWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = test::OpenRealMainWindow(ctx, dir);
    w->services().Mail = &mail;
    QApplication::processEvents();
  }
  void TearDown() override { test::CloseRealMainWindow(w); }

  void Menu(CommandId item) {
    QAction* a = w->action(item);
    ASSERT_TRUE(a->isEnabled()) << item;
    a->trigger();
    QApplication::processEvents();
  }
  // A program saved as Pump.kw6, then changed.
  QString SavedThenChanged(const QString& comment) {
    const QString path = dir.filePath(QStringLiteral("Pump.kw6"));
    ctx.document.Change([](ProgramData& p) { p.Cell(0, 0) = 73; });
    dialogs.QueueFile(path);
    Menu(CommandId::mnuFileSave);
    EXPECT_EQ(ctx.program.ProgramPath, path);
    ctx.document.Change([&](ProgramData& p) {
      p.Comment(ElementKind::I, 0) = comment;
      p.ProgramModified = true;
    });
    return path;
  }

  QTemporaryDir dir;
  test::ScopedScriptedPrompts prompts;
  test::ScopedScriptedFileDialogs dialogs;
  AppContext ctx;
  std::unique_ptr<frmMain> w;
  RecordingMail mail;
};

TEST_F(FileSendWindowTest, SavesTheProgramThenMailsItUnderItsName) {
  const QString path = SavedThenChanged(QStringLiteral("Pump start"));
  Menu(CommandId::mnuFileSend);
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join('|').toStdString();
  ASSERT_EQ(mail.calls, 1);
  EXPECT_EQ(mail.sent.attachmentName, QStringLiteral("Pump.kw6"));
  EXPECT_EQ(mail.sent.subject, QStringLiteral("Your message subject"));
  ProgramData saved;
  ASSERT_TRUE(ReadProgramFile(saved, path));
  EXPECT_EQ(saved.Comment(ElementKind::I, 0), QStringLiteral("Pump start"));
  EXPECT_EQ(mail.attachment, ReadAll(path)) << "the mail carries the program as saved";
  EXPECT_FALSE(ctx.program.ProgramModified);
}

TEST_F(FileSendWindowTest, GoingBackFromTheLossQuestionSendsAndSavesNothing) {
  test::ScopedCodePage codePage(CodePage::Windows1252);
  const QString path = SavedThenChanged(QStringLiteral("Zwłoka"));
  const QByteArray before = ReadAll(path);
  prompts.QueueAnswer(PromptAnswer::No);
  Menu(CommandId::mnuFileSend);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(mail.calls, 0);
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_TRUE(ctx.program.ProgramModified);

  // Yes: saved with the letter lost, as the question said, and mailed.
  prompts.clear();
  prompts.QueueAnswer(PromptAnswer::Yes);
  Menu(CommandId::mnuFileSend);
  EXPECT_EQ(prompts.shown().size(), 1u);
  ASSERT_EQ(mail.calls, 1);
  EXPECT_TRUE(ReadAll(path).contains("Zw?oka"));
  EXPECT_EQ(mail.attachment, ReadAll(path));
}

}  // namespace
}  // namespace mirvane
