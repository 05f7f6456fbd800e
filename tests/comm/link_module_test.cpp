// The link module: where the program finds it, the link's devices made by it
// on first use, and the texts shown where the link is used when it is missing.
#include "LinkFixture.h"

#include "comm/PortSettings.h"
#include "comm/TransactionEngine.h"
#include "model/Language.h"
#include "platform/LinkModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace mirvane::test {
namespace {

// A link whose transports take their devices from `module` instead of the
// program's, over the fixture's settings and state.
class ModuleLink : public LinkFixture {
 protected:
  void UseModule(QStringList candidates) {
    module = std::make_unique<LinkModule>(std::move(candidates));
    moduleSerial = std::make_unique<SerialTransport>(nullptr, module.get());
    moduleTcp = std::make_unique<TcpTransport>(nullptr, module.get());
    moduleLink = std::make_unique<DeviceLink>(
        DeviceLink{state, settings, stop, *moduleSerial, *moduleTcp, usb, {}, {}, {}});
    ASSERT_TRUE(ApplyCommSettings(*moduleLink));
  }

  void TearDown() override {
    if (moduleSerial) moduleSerial->Close();
    if (moduleTcp) moduleTcp->Close();
    LinkFixture::TearDown();
  }

  // A file of the module's name that is no library.
  QString NotALibrary() {
    const QString path = scratch.filePath(QLatin1String(LinkModule::kFileName));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write("not a library\n");
    return path;
  }

  QTemporaryDir scratch;
  std::unique_ptr<LinkModule> module;
  std::unique_ptr<SerialTransport> moduleSerial;
  std::unique_ptr<TcpTransport> moduleTcp;
  std::unique_ptr<DeviceLink> moduleLink;
};

// Only places that belong to the program: beside it first, then the
// installed library folder, never the current folder or a search path. The
// build tree's module serves only programs inside the build tree, such as
// this test program in a folder of its own.
TEST(LinkModuleSearch, LooksBesideTheProgramThenInstalledAndTheBuildTreeOnlyForProgramsInIt) {
  const QString built = LinkModule::ProgramCandidates().last();
  const QString buildTree = QFileInfo(built).absolutePath();
  ASSERT_EQ(QFileInfo(built).fileName(), QLatin1String(LinkModule::kFileName));
  ASSERT_TRUE(QFileInfo::exists(built));
  ASSERT_NE(buildTree, QCoreApplication::applicationDirPath());  // not beside this program
  struct Case {
    QString programDir;
    bool buildTreeModule;
  } cases[] = {
      {QCoreApplication::applicationDirPath(), true},
      {buildTree, true},
      {buildTree + QStringLiteral("/bench/"), true},
      {QStringLiteral("/usr/bin"), false},
      {QStringLiteral("/opt/mirvane/bin"), false},
      {buildTree + QStringLiteral("-other/bin"), false},  // a name that only begins like the tree
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.programDir.toStdString());
    const QStringList paths = LinkModule::CandidatesFor(c.programDir);
    ASSERT_GE(paths.size(), 2);
    EXPECT_EQ(paths[0], QDir(QDir::cleanPath(c.programDir)).filePath(QLatin1String(LinkModule::kFileName)));
    EXPECT_EQ(paths.contains(built), c.buildTreeModule);
    for (const QString& path : paths) {
      EXPECT_TRUE(QDir::isAbsolutePath(path)) << path.toStdString();
      EXPECT_EQ(QFileInfo(path).fileName(), QLatin1String(LinkModule::kFileName)) << path.toStdString();
    }
  }
  ASSERT_TRUE(LinkModule::Program().Load()) << LinkModule::Program().ErrorText().toStdString();
  EXPECT_TRUE(LinkModule::Program().ErrorText().isEmpty());
  EXPECT_EQ(LinkModule::Program().LoadedPath(), built);
}

// Through a module loaded by the factory, past a candidate that is no
// library: frames go to the emulated device and its replies come back, on
// the pseudo-terminal and over TCP on 127.0.0.1.
TEST_F(ModuleLink, DevicesOfALoadedModuleCarryFramesOverAPtyAndTcp) {
  UseModule(QStringList{NotALibrary()} + LinkModule::ProgramCandidates());
  ASSERT_TRUE(module->Load()) << module->ErrorText().toStdString();
  EXPECT_EQ(module->LoadedPath(), LinkModule::ProgramCandidates().last());

  ASSERT_TRUE(OpenCommPort(*moduleLink)) << moduleSerial->ErrorText().toStdString();
  QByteArray query = Query({1, 17}), reply;
  EXPECT_TRUE(ExecuteTransaction(*moduleLink, query, reply, Timing().FrameGapMs));
  CloseCommPort(*moduleLink);
  ASSERT_EQ(emu.Replies().size(), 1u);
  EXPECT_EQ(emu.Replies().back().channel, EmulatorChannel::Pty);
  EXPECT_EQ(reply, emu.Replies().back().bytes);

  state.EthernetLink = true;
  settings.CommPort = kCommPortTcp;
  settings.IpAddress = QStringLiteral("127.0.0.1");
  settings.EthernetPort = emu.TcpPort();
  ASSERT_TRUE(ConnectEthernet(*moduleLink, *moduleTcp));
  query = Query({1, 100, 0, 6, 0, 0});
  EXPECT_TRUE(ExecuteTransaction(*moduleLink, query, reply, Timing().FrameGapMs));
  ASSERT_EQ(emu.Replies().size(), 2u);
  EXPECT_EQ(emu.Replies().back().channel, EmulatorChannel::Tcp);
  EXPECT_EQ(reply, emu.Replies().back().bytes);
  EXPECT_TRUE(prompts.shown().empty());
}

// Without a module the program runs on; the serial check and the TCP connect
// each show why there is no link, the device is never reached, and the
// message comes out in the user's language with its detail intact.
TEST_F(ModuleLink, AMissingModuleIsToldWhereTheLinkIsUsed) {
  struct Case {
    const char* name;
    QStringList candidates;
    QString detailPart;  // a piece of the reason shown
  };
  const QString bogus = NotALibrary();
  const Case cases[] = {
      {"nowhere to be found", {QStringLiteral("/nonexistent/a/libmirvane_link.so"), QStringLiteral("/nonexistent/b/libmirvane_link.so")},
       QStringLiteral("libmirvane_link.so was not found in /nonexistent/a, /nonexistent/b.")},
      {"no library", {bogus, QStringLiteral("/nonexistent/libmirvane_link.so")}, bogus},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.clear();
    settings.CommPort = kCom;
    state.EthernetLink = false;
    UseModule(c.candidates);
    EXPECT_FALSE(module->Load());
    const QString text = module->ErrorText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("The communication module could not be loaded: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(c.detailPart)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(".\r\nReinstall the program to restore it."))) << text.toStdString();
    EXPECT_TRUE(module->LoadedPath().isEmpty());

    EXPECT_FALSE(CheckPortReady(*moduleLink));
    EXPECT_FALSE(moduleSerial->IsOpen());
    EXPECT_EQ(prompts.texts(), QStringList{text + QStringLiteral("\r\n\r\n") + SerialFailureText()});

    prompts.clear();
    settings.CommPort = kCommPortTcp;
    settings.IpAddress = QStringLiteral("127.0.0.1");
    settings.EthernetPort = emu.TcpPort();
    EXPECT_FALSE(ConnectEthernet(*moduleLink, *moduleTcp));
    EXPECT_FALSE(moduleTcp->IsOpen());
    EXPECT_FALSE(state.EthernetConnected);
    EXPECT_FALSE(state.WaitActive);
    EXPECT_EQ(prompts.texts(), QStringList{text});
    EXPECT_TRUE(emu.Requests().empty());

    const QString detail = text.mid(text.indexOf(QStringLiteral(": ")) + 2).section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_EQ(MessageText(text, kLanguageSpanish),
              QStringLiteral("No se pudo cargar el módulo de comunicación: ") + detail +
                  QStringLiteral("\r\nReinstale el programa para restaurarlo."));
  }
}

}  // namespace
}  // namespace mirvane::test
