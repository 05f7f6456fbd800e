// One cell edit in the real main window, from the user's press or key to the
// edited cell painted again: a full 250-line program open, the window built
// as the program builds it. Edits alternate between placing the toolbox's
// pick on a contact cell and deleting it with Del, so the program returns to
// the same state every second edit; each writes its undo snapshot.

#include "BenchWindow.h"
#include "editor/ui/Form1.h"
#include "editor/ui/FunctionToolbox.h"
#include "editor/ui/LadderCell.h"
#include "model/ProgramFile.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "support/RandomProgram.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace mirvane {
namespace {

class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

class EditBench {
 public:
  EditBench() {
    ctx_.Files.AppFolder = dir_.filePath(QStringLiteral("app"));
    QDir().mkpath(ctx_.Files.AppFolder);
    w_ = std::make_unique<frmMain>(ctx_);
    w_->Load();
    w_->resize(1280, 1000);
    w_->show();
    {
      FileContext fc = w_->fileContext();
      LoadStartupProgram(fc);
    }
    InstallChildWindows(*w_, ctx_);
    QApplication::processEvents();
    box_ = w_->findChild<FunctionToolbox*>();
    form_ = w_->findChild<Form1*>();
  }
  ~EditBench() { w_.reset(); }

  // Opens a full program through File > Open and scrolls to its middle.
  QString Open(unsigned seed) {
    if (!box_ || !form_) return QStringLiteral("the toolbox or the ladder window is missing");
    ProgramData p;
    testing::RandomProgramMaker(seed).Fill(p);
    const QString file = dir_.filePath(QStringLiteral("full.kw6"));
    if (!WriteProgramFile(p, file)) return QStringLiteral("could not write ") + file;
    ctx_.Files.CommandLineFile = file;
    ctx_.Files.PendingFileFlag = true;
    w_->action(CommandId::mnuFileOpen)->trigger();
    QApplication::processEvents();
    if (ctx_.program.ProgramPath != file) return QStringLiteral("the program did not open");
    // The grid takes clicks again once the open's re-enable timer has run.
    if (!QTest::qWaitFor([this] { return form_->gridArea()->isEnabled(); }, 5000))
      return QStringLiteral("the ladder stayed disabled after the open");
    form_->verticalScrollBar()->setValue(kLadderLines / 2);
    QApplication::processEvents();
    return QString();
  }

  LadderCell* Cell(int index) const { return form_->cell(kKindContact, index); }

  void Click(QWidget* target) {
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
  }
  void PickInput(int row) {
    Click(box_->button(QStringLiteral("Inputs")));
    Click(box_->findChild<QLabel*>(QStringLiteral("lblElement_%1").arg(row)));
  }

  // Processes events until `cell` has been painted again; false if it never is.
  static bool WaitPainted(PaintCounter& counter, int before) {
    for (int i = 0; i < 1000 && counter.paints == before; ++i) QApplication::processEvents();
    return counter.paints != before;
  }

  AppContext& ctx() { return ctx_; }
  int promptsShown() const { return env_.prompts.shown; }

 private:
  bench::BenchEnvironment env_;
  QTemporaryDir& dir_ = env_.dir;
  AppContext ctx_;
  std::unique_ptr<frmMain> w_;
  FunctionToolbox* box_ = nullptr;
  Form1* form_ = nullptr;
};

void BM_CellEditToRepaint(benchmark::State& state) {
  EditBench b;
  if (const QString error = b.Open(7); !error.isEmpty()) {
    state.SkipWithError(error.toStdString().c_str());  // copied by the library
    return;
  }
  // Line 2 of the screen, middle contact: emptied first, then I1 placed and deleted in turn.
  LadderCell* cell = b.Cell(3 * 1 + 1);
  const int line = b.ctx().editor.TopLine + 1;
  const int column = ContactElementColumn(1);
  b.Click(cell);
  QTest::keyClick(cell, Qt::Key_Delete);
  QApplication::processEvents();
  if (b.ctx().program.Cell(line, column) != kCellEmpty) {
    state.SkipWithError("Del did not empty the cell");
    return;
  }
  PaintCounter counter;
  cell->installEventFilter(&counter);
  const int promptsBefore = b.promptsShown();

  using Clock = std::chrono::steady_clock;
  std::chrono::duration<double, std::milli> placing{}, deleting{};
  bool place = true;
  for (auto _ : state) {
    state.PauseTiming();
    if (place)
      b.PickInput(0);
    else
      b.Click(cell);  // the selection Del acts on
    const int before = counter.paints;
    state.ResumeTiming();

    const Clock::time_point start = Clock::now();
    if (place)
      QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(5, 5));
    else
      QTest::keyClick(cell, Qt::Key_Delete);
    if (!EditBench::WaitPainted(counter, before)) {
      state.SkipWithError("the edited cell was not painted again");
      break;
    }

    const Clock::duration took = Clock::now() - start;
    state.PauseTiming();
    (place ? placing : deleting) += took;
    const int16_t expected = place ? int16_t('I') : kCellEmpty;
    if (b.ctx().program.Cell(line, column) != expected) {
      state.SkipWithError(place ? "the pick was not placed" : "Del did not empty the cell");
      break;
    }
    place = !place;
    state.ResumeTiming();
  }
  cell->removeEventFilter(&counter);
  // Mean milliseconds of each kind of edit (each is half of the iterations).
  const double half = static_cast<double>(state.iterations()) / 2;
  state.counters["place_ms"] = placing.count() / half;
  state.counters["delete_ms"] = deleting.count() / half;
  if (b.promptsShown() != promptsBefore) state.SkipWithError("a message box came up during the edits");
}
BENCHMARK(BM_CellEditToRepaint)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
}  // namespace mirvane
