// A program file name whose symbolic links lead round in a loop, opened as a
// user does it: typed into File > Open's dialog, dropped on the ladder, named
// on the command line. Each is refused with the path and the cause in the
// chosen language, as a folder or a pipe is, and the program on screen stays.

#include "editor/ui/Form1.h"
#include "model/Language.h"
#include "model/ProgramFile.h"
#include "shell/ui/frmMain.h"
#include "support/ProgramBuilder.h"
#include "support/ScopedQtFileDialogs.h"
#include "support/ScriptedPrompts.h"
#include "support/StartedProgram.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace mirvane {
namespace {

struct LanguageCase {
  int offset;
  const char* name;
  QString unable;  // the refusal's first words
  QString cause;
};

const LanguageCase kCases[] = {
    {kLanguageEnglish, "en", "Unable to open file.", "Too many levels of symbolic links"},
    {kLanguagePortuguese, "pt", "Não foi possível abrir o arquivo.", "Níveis demais de links simbólicos"},
    {kLanguagePolish, "pl", "Nie można otworzyć pliku.", "Zbyt wiele poziomów dowiązań symbolicznych"},
    {kLanguageSpanish, "es", "No se puede abrir el archivo.", "Demasiados niveles de enlaces simbólicos"},
};

// Writes `path` into the open dialog's file name and presses Enter. A box the
// dialog shows itself is noted in `dialogBoxes` and closed, and a dialog that
// stays open after it is cancelled, so the test goes on.
void ChooseInOpenDialog(const QString& path, QStringList* dialogBoxes) {
  QTimer::singleShot(0, [path, dialogBoxes] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) {
      ADD_FAILURE() << "no open dialog";
      if (modal) modal->close();
      return;
    }
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) {
      ADD_FAILURE() << "the open dialog has no file name box";
      dialog->reject();
      return;
    }
    QTimer::singleShot(0, dialog, [dialogBoxes] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        dialogBoxes->append(box->text());
        box->close();
      }
    });
    // Set at once: typed key by key, a file that exists opens the completion
    // list, which would take the Enter.
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
    if (dialog->isVisible()) dialog->reject();
  });
}

// A file dragged over `target` and let go there: the drag enters first, so
// the drop goes where the drag was taken.
void Drop(QWidget& target, const QString& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  ASSERT_TRUE(enter.isAccepted()) << "the window took no drag";
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &drop);
}

// Two links that name each other.
QString MakeLoop(const QTemporaryDir& dir) {
  const QString loop = dir.filePath("Loop.kw6");
  EXPECT_TRUE(QFile::link(dir.filePath("Round.kw6"), loop));
  EXPECT_TRUE(QFile::link(loop, dir.filePath("Round.kw6")));
  return loop;
}

std::vector<test::ShownPrompt> Refusal(const LanguageCase& c, const QString& path) {
  return {{c.unable + u' ' + path + QStringLiteral("\r\n") + c.cause, PromptIcon::Critical, PromptButtons::Ok,
           kProductTitle}};
}

TEST(LinkLoopOpen, ChosenOrDroppedIsRefusedWithTheCauseInTheLanguageAndTheProgramStays) {
  for (const LanguageCase& c : kCases) {
    SCOPED_TRACE(c.name);
    test::StartedProgram program(c.offset);
    test::ScopedScriptedPrompts prompts;
    ASSERT_TRUE(program.Start(prompts));
    test::ScopedQtFileDialogs dialogs;

    const QString pump = program.dir.filePath("Pump.kw6");
    const ProgramData p = testing::ProgramBuilder().line(0).contact(testing::I(1)).coil(testing::Q(1)).build();
    ASSERT_TRUE(WriteProgramFile(p, pump));
    const QString loop = MakeLoop(program.dir);
    // Compared as plain strings, which a failure prints readably.
    auto expectPumpStays = [&] {
      EXPECT_EQ(program.ctx.program.ProgramPath.toStdString(), pump.toStdString());
      EXPECT_EQ(program.ctx.program.LadderGrid, p.LadderGrid);
      EXPECT_EQ(program.w->windowTitle().toStdString(), ("Mirvane      ( Pump.kw6 )  ( " + pump + " )").toStdString());
    };

    QStringList dialogBoxes;
    ChooseInOpenDialog(pump, &dialogBoxes);
    program.w->action(CommandId::mnuFileOpen)->trigger();
    ASSERT_EQ(program.ctx.program.ProgramPath.toStdString(), pump.toStdString());
    EXPECT_TRUE(prompts.shown().empty());

    // Typed into File > Open: the dialog hands it on, the open refuses it.
    ChooseInOpenDialog(loop, &dialogBoxes);
    program.w->action(CommandId::mnuFileOpen)->trigger();
    EXPECT_EQ(dialogBoxes, QStringList()) << dialogBoxes.join(u'|').toStdString();
    EXPECT_EQ(prompts.shown(), Refusal(c, loop));
    expectPumpStays();

    // Dropped on the ladder window, once it takes input again after the open.
    prompts.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.w->ladderWindow()->isEnabled(); }, 5000));
    Drop(*program.w->ladderWindow(), loop);
    EXPECT_EQ(prompts.shown(), Refusal(c, loop));
    expectPumpStays();
  }
}

TEST(LinkLoopOpen, NamedOnTheCommandLineIsRefusedWithTheCauseInTheLanguage) {
  for (const LanguageCase& c : kCases) {
    SCOPED_TRACE(c.name);
    test::StartedProgram program(c.offset);
    const QString loop = MakeLoop(program.dir);
    test::ScopedScriptedPrompts prompts;
    ASSERT_TRUE(program.Start(prompts, loop));
    EXPECT_EQ(prompts.shown(), Refusal(c, loop));
    // The program starts with an empty program.
    EXPECT_EQ(program.ctx.program.ProgramTitle.toStdString(), "Untitled.kw6");
    EXPECT_EQ(program.ctx.program.ProgramPath.toStdString(), "");
    EXPECT_EQ(program.w->windowTitle().toStdString(), "Mirvane      ( Untitled.kw6 )  (  )");
  }
}

}  // namespace
}  // namespace mirvane
