// The windows that edit the program outside the ladder (a block dialog, the
// comments window, the soft-text editor) store through the document: what they
// store is announced, and the check runs once after them.

#include "blocks/ui/timer_form.h"
#include "cellmenus/ui/frmAllComments.h"
#include "check/ProgramCheckScheduler.h"
#include "shell/AppContext.h"
#include "shell/ui/WindowContexts.h"
#include "softtext/ui/run_text_form.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace mirvane {
namespace {

// The enum value is used directly as the index, so the names must stay in the order of BlockTable,
// and a new table needs a name here or the read goes past the end of the array.
QString TableName(BlockTable t) {
  static const char* const kNames[] = {"Timer", "Counter", "TimeSwitch", "Analog",
                                       "Compare", "HourMeter", "Scaling", "SoftText"};
  return QString::fromLatin1(kNames[static_cast<int>(t)]);
}

// Every announcement of the document, in order, as text.
QStringList* Record(ProgramDocument& doc, QObject* context) {
  // The log belongs to the context object and is deleted with it, so the returned pointer may be
  // used only while the context is alive. The context is also the receiver of the connections
  // below, which ends them at the same moment.
  auto* log = new QStringList;
  QObject::connect(context, &QObject::destroyed, [log] { delete log; });
  auto add = [log](const QString& s) { log->append(s); };
  QObject::connect(&doc, &ProgramDocument::linesChanged, context,
                   [add](int a, int b) { add(QStringLiteral("lines %1-%2").arg(a).arg(b)); });
  QObject::connect(&doc, &ProgramDocument::lineCommentsChanged, context,
                   [add](int a, int b) { add(QStringLiteral("line comments %1-%2").arg(a).arg(b)); });
  QObject::connect(&doc, &ProgramDocument::elementCommentsChanged, context,
                   [add] { add(QStringLiteral("element comments")); });
  QObject::connect(&doc, &ProgramDocument::blockChanged, context, [add](BlockTable t, int i) {
    add(QStringLiteral("block %1 %2").arg(TableName(t)).arg(i));
  });
  QObject::connect(&doc, &ProgramDocument::programReplaced, context, [add] { add(QStringLiteral("replaced")); });
  QObject::connect(&doc, &ProgramDocument::undoStateChanged, context, [add] { add(QStringLiteral("undo")); });
  QObject::connect(&doc, &ProgramDocument::modifiedChanged, context,
                   [add](bool m) { add(m ? QStringLiteral("modified") : QStringLiteral("unmodified")); });
  QObject::connect(&doc, &ProgramDocument::contentChanged, context, [add] { add(QStringLiteral("content")); });
  return log;
}

// Selecting everything first makes the typed keys replace the old text. Real key presses are used
// because setText() does not emit textEdited, so a window waiting for user input could miss the
// change.
void Type(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
}

// A window a user has filled in; `ok` stores and closes it.
struct Filled {
  // Both members hold the window: ok captures the same shared pointer, so calling it works for as
  // long as either is kept.
  std::shared_ptr<QDialog> window;
  std::function<void()> ok;
};

// Opens the form at row 1, the number that later appears in "block Timer 1". The flag chooses
// which field is changed, the comment or the first preset.
Filled TimerForm(AppContext& ctx, bool comment) {
  auto d = std::make_shared<timer_form>(BlockDialogContextOf(ctx), 1);
  // The form takes its undo step through this hook. The comments window below is given none, and
  // its expected log has no "undo" entry.
  d->recordUndoStep = [&ctx] { ctx.document.RecordUndoStep(0); };
  d->show();
  if (comment) Type(d->CommentBox, QStringLiteral("pump"));
  else Type(d->Text1[0], QStringLiteral("12.34"));
  return {d, [d] { d->OkButton->click(); }};
}

Filled CommentsWindow(AppContext& ctx) {
  auto d = std::make_shared<frmAllComments>(ctx.document, ctx.settings, ctx.scale);
  d->show();
  // The keys that follow need a window that is on screen and active, so this waits until it is
  // exposed and then lets the activation be processed.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(d.get()));
  d->activateWindow();
  QApplication::processEvents();
  QTest::keyClicks(d->editBox(), QStringLiteral("start"));
  return {d, [d] { d->okButton()->click(); }};
}

Filled SoftTextEditor(AppContext& ctx, test::ScriptedPrompts& prompts) {
  // Row 3 gets a character and is marked as used before the editor opens, so that clearing it is a
  // real change for OK to store.
  ctx.program.SoftTextTable[3][0] = 65;
  ctx.program.SoftTextUsed[3] = 1;
  auto w = std::make_shared<run_text_form>(SoftTextContextOf(ctx), prompts, 3);
  w->recordUndoStep = [&ctx] { ctx.document.RecordUndoStep(0); };
  w->show();
  QApplication::processEvents();
  // This clears the text inside the editor; the test expects the announcement from the later click
  // on OK.
  w->clearAllButton()->click();
  return {w, [w] { w->okButton()->click(); }};
}

// The expected texts fix the order as well as the number of announcements: an entry sent twice or
// out of turn changes the joined string and fails.
TEST(WindowChanges, EachStoreIsAnnouncedOnce) {
  struct Case {
    const char* name;
    std::function<Filled(AppContext&, test::ScriptedPrompts&)> fill;
    const char* announced;
  };
  const Case cases[] = {
      {"timer preset, OK", [](AppContext& c, test::ScriptedPrompts&) { return TimerForm(c, false); },
       "block Timer 1|undo|modified|content"},
      // The store writes the whole row: the presets as the form normalised them, too.
      {"timer comment, OK", [](AppContext& c, test::ScriptedPrompts&) { return TimerForm(c, true); },
       "element comments|block Timer 1|undo|modified|content"},
      {"comments window, OK", [](AppContext& c, test::ScriptedPrompts&) { return CommentsWindow(c); },
       "element comments|modified|content"},
      {"soft text cleared, OK", SoftTextEditor, "block SoftText 3|undo|modified|content"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedScriptedPrompts prompts;
    AppContext ctx;
    // The window is filled in before the recording starts, so whatever the set-up itself changes
    // stays out of the log. The context object comes after the document and is destroyed before
    // it.
    const Filled w = c.fill(ctx, prompts);
    QObject context;
    QStringList* log = Record(ctx.document, &context);
    w.ok();
    EXPECT_EQ(log->join(u'|').toStdString(), c.announced);
    // A prompt would mean that the store asked something or complained, although all of these
    // inputs are acceptable.
    EXPECT_TRUE(prompts.shown().empty());
  }
}

// Three windows stored one after the other, before the event loop turns: one check.
TEST(WindowChanges, ABurstOfStoresRunsTheCheckOnce) {
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  // The scheduler listens from here on, so it also sees whatever opening and filling the three
  // windows does to the document.
  ProgramCheckScheduler checker(ctx.document, ctx.ProgramErrors, ctx.settings.LanguageOffset);
  const Filled windows[] = {TimerForm(ctx, false), CommentsWindow(ctx), SoftTextEditor(ctx, prompts)};
  // Lets any check caused by the set-up run and settle. The count starts only afterwards, so that
  // a leftover check cannot be mistaken for one caused by the stores.
  QApplication::processEvents();
  ASSERT_FALSE(checker.pending());
  int checks = 0;
  QObject::connect(&checker, &ProgramCheckScheduler::checked, [&checks] { ++checks; });
  // No events are processed between the three stores. The scheduler can therefore only mark a
  // check as pending, and the three requests have to merge into one.
  for (const Filled& w : windows) w.ok();
  EXPECT_TRUE(checker.pending());
  // The second turn gives a surplus check, had one been queued behind the first, the chance to run
  // and be counted.
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(checks, 1);
  EXPECT_FALSE(checker.pending());
}

}  // namespace
}  // namespace mirvane
