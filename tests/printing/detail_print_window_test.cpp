// The detailed print on the main window as the program builds it: the page
// dialog, the PDF it writes (checked with poppler's tools), the editor put back
// as it was, and the guards around a print (empty program, cancelled set-up,
// a second print or an edit started while one runs).

#include "commands/MenuTree.h"
#include "editor/ui/Form1.h"
#include "editor/ui/LadderCell.h"
#include "model/ProgramFile.h"
#include "model/ProgramOps.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TimingProfile.h"
#include "platform/Twips.h"
#include "printing/DetailPage.h"
#include "printing/RecordingSurface.h"
#include "printing/ui/DetailPagePainter.h"
#include "printing/ui/DetailPrinter.h"
#include "shell/ui/PrintingHost.h"
#include "printing/module/QtPrinting.h"
#include "printing/ui/print_pages_form.h"
#include "shell/AppContext.h"
#include "shell/ui/AppStartup.h"
#include "shell/ui/frmMain.h"
#include "support/LadderShowcase.h"
#include "support/CommandPrinters.h"
#include "support/RealMainWindow.h"
#include "support/ProgramBuilder.h"
#include "support/QtPrinters.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompts.h"
#include "support/SmallFilesystem.h"
#include "printing_tools.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtMath>

#include <gtest/gtest.h>

namespace mirvane {
namespace {

using namespace mirvane::testing;

// Offers one printer but cancels every set-up dialog, so a print gets as far as the dialog and no
// further. The count tells whether it got there at all.
class CountingPrinters : public PrinterAccess {
 public:
  int dialogs = 0;
  int PrinterCount() const override { return 1; }
  Outcome ShowSetupDialog(PrintOrientation, QString*) override {
    ++dialogs;
    return Outcome::Cancelled;
  }
  std::unique_ptr<PrintSurface> OpenDocument(PrintOrientation, QString*) override { return nullptr; }
};

// Opens the real main window in a temporary folder and sends every print to a PDF file there. Each
// test then drives the window as a user would and examines the file, the prompts and the state of
// the editor.
class DetailPrintWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One millisecond replaces the print's own pauses, which would otherwise slow down every test.
    // The profile and the printers are handed over by address, so TearDown has to withdraw them
    // before these members are destroyed.
    timing.PrintLayoutPauseMs = 1;
    timing.PrintCapturePauseMs = 1;
    SetTiming(&timing);
    pdf = dir.filePath("detail.pdf");
    printers.forcedPdf = pdf;
    SetAppPrinters(&printers);
    w = test::OpenRealMainWindow(ctx, dir);
    QApplication::processEvents();
    form = w->findChild<Form1*>();
    host = w->findChild<PrintingHost*>();
    ASSERT_TRUE(form && host);
  }
  // The window is closed first, while the printers and the timing it was opened with are still in
  // place.
  void TearDown() override {
    test::CloseRealMainWindow(w);
    SetAppPrinters(nullptr);
    SetTiming(nullptr);
  }

  // A program whose last used line is 23, opened from a path.
  void LoadProgramOf23Lines() {
    ProgramBuilder b;
    b.line(0).contact(I(1)).coil(Q(1));
    b.line(11).contact(I(2)).coil(M(5));
    b.line(22).contact(T(3)).coil(Q(2));
    ProgramData p = b.build();
    // The whole program is about to be replaced, so the title block the window started with is
    // carried over, and only then are the fields the tests look for set.
    for (int i = 0; i < 9; ++i) p.TitleBlock[static_cast<size_t>(i)] = ctx.program.TitleBlock[static_cast<size_t>(i)];
    p.ProgramPath = QStringLiteral("/home/user/programs/pump-station.kw6");
    p.ProgramTitle = QStringLiteral("pump-station.kw6");
    p.TitleBlock[0] = QStringLiteral("Pump station");
    p.TitleBlock[1] = QStringLiteral("J. Doe");
    p.TitleBlock[5] = QStringLiteral("my page");
    p.LineComments[11] = QStringLiteral("Second page starts here");
    ctx.document.Replace([&](ProgramData& program) { program = p; });
    // Replacing the data does not by itself give the tests a redrawn window, so the ladder is
    // refreshed before they use it.
    form->RefreshLadderScreen(false);
  }

  // Members are destroyed in reverse order, so the window goes before the context, the prompts and
  // the printers, and the temporary folder goes last.
  QTemporaryDir dir;
  QString pdf;
  TimingProfile timing;
  QtPrinterAccess printers;
  test::ScopedScriptedPrompts prompts;
  AppContext ctx;
  std::unique_ptr<frmMain> w;
  // Both are found among the window's children and belong to it; they are valid only while the
  // window is.
  Form1* form = nullptr;
  PrintingHost* host = nullptr;
};

TEST_F(DetailPrintWindowTest, PagesTwoAndThreeOfThreePrintAsTwoLandscapePagesAndTheEditorComesBack) {
  LoadProgramOf23Lines();
  // A position other than the top, so that the check after the print can tell a restored scroll
  // bar from one that was merely reset.
  form->SetTopLine(5);
  QApplication::processEvents();
  const auto titleBefore = ctx.program.TitleBlock;
  const bool toolboxBefore = w->toolboxSubWindow()->isVisible();
  const bool errorsBefore = w->errorListSubWindow()->isVisible();
  // Both panels must be showing at the start, or finding them unchanged afterwards would say
  // nothing about hiding and restoring them.
  ASSERT_TRUE(toolboxBefore);
  ASSERT_TRUE(errorsBefore);
  // The children as the main window arranges them, so that only the print could move them.
  w->ArrangeChildWindows();
  QApplication::processEvents();
  const QRect frameBefore = w->ladderSubWindow()->geometry();

  int dialogs = 0;
  // Stands in for the user at the page dialog. It runs inside the print command, so everything it
  // checks is the state of the window while a print is under way. The locals it captures by
  // reference outlive that call.
  host->detail().showPageDialog = [&](print_pages_form& d) {
    ++dialogs;
    d.show();
    QApplication::processEvents();
    test::Shot(d, QStringLiteral("print-pages-form"));
    for (int i = 0; i < kDetailMaxPages; ++i) {
      EXPECT_EQ(d.box(i)->isEnabled(), i < 3) << i;
      EXPECT_EQ(d.box(i)->isChecked(), i < 3) << i;
    }
    EXPECT_FALSE(d.selectAllButton()->isEnabled());
    EXPECT_TRUE(d.deselectAllButton()->isEnabled());
    // Page 1 is taken out, which leaves pages 2 and 3 to print and enables the button that ticks
    // all again.
    d.box(0)->click();
    EXPECT_TRUE(d.selectAllButton()->isEnabled()) << "box 1 cleared";
    // While the dialog is up, neither editing nor another print can start.
    EXPECT_FALSE(w->action(CommandId::mnuFileNew)->isEnabled());
    EXPECT_FALSE(w->action(CommandId::mnuFilePrintDetail)->isEnabled());
    EXPECT_FALSE(w->toolButton(ButtonId::Print)->isEnabled());
    // Starts a print directly, not through the disabled menu item, so the refusal has to come from
    // the command itself. A second dialog would raise the count checked below.
    w->RunCommand(CommandId::mnuFilePrintDetail);
    // The main window arranging its children meanwhile must not shrink what is captured.
    w->ArrangeChildWindows();
    test::Shot(*w, QStringLiteral("detail-print-look"));
    d.okButton()->click();
  };
  QImage lastPage;
  // Called for each page, so after the print this holds the last one, page 3.
  host->detail().pageCaptured = [&](const QImage& img) { lastPage = img; };
  w->RunCommand(CommandId::mnuFilePrintDetail);
  EXPECT_EQ(dialogs, 1) << "the print started inside the first one was refused";
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
  if (!test::ShotDir().isEmpty()) lastPage.save(test::ShotDir() + QStringLiteral("/detail-print-page.png"));
  const QSize printLook = QSize(TwipsToPixels(15315), TwipsToPixels(12190)).boundedTo(form->maximumSize());
  // The image counts device pixels, so on a scaled screen it must be divided by the pixel ratio
  // before it is compared with a size in window pixels.
  EXPECT_EQ(lastPage.size() / lastPage.devicePixelRatio(), printLook) << "the whole print look was captured";

  const PdfInfo info = ReadPdfInfo(pdf);
  EXPECT_EQ(info.pages, 2);
  EXPECT_TRUE(info.landscape) << info.raw.toStdString();
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Model:"))) << text.toStdString();
  // The page box counts the pages of the program, not the sheets printed: the two sheets say "2 of
  // 3" and "3 of 3".
  EXPECT_TRUE(text.contains(QStringLiteral("2 of 3")));
  EXPECT_TRUE(text.contains(QStringLiteral("3 of 3")));
  EXPECT_FALSE(text.contains(QStringLiteral("1 of 3"))) << "page 1 was not ticked";
  EXPECT_TRUE(text.contains(QStringLiteral("/home/user/programs/pump-station.kw6")));
  EXPECT_TRUE(text.contains(QStringLiteral("Second page starts here")));
  SavePdfPages(pdf, QStringLiteral("detail-print"));

  // The editor as it was.
  EXPECT_EQ(form->verticalScrollBar()->value(), 5);
  // The scroll bar and the editor's own top line are two records of the same position, and both
  // must be back at 5.
  EXPECT_EQ(ctx.editor.TopLine, 5);
  EXPECT_EQ(w->toolboxSubWindow()->isVisible(), toolboxBefore);
  EXPECT_EQ(w->errorListSubWindow()->isVisible(), errorsBefore);
  EXPECT_TRUE(w->toolbar()->isVisible());
  EXPECT_TRUE(w->action(CommandId::mnuViewFuncSelector)->isChecked());
  EXPECT_TRUE(w->action(CommandId::mnuViewErrors)->isChecked());
  EXPECT_EQ(ctx.program.TitleBlock, titleBefore) << "the page field keeps the user's text";
  // Printing must not leave the program marked as changed.
  EXPECT_FALSE(ctx.program.ProgramModified);
  EXPECT_EQ(w->ladderSubWindow()->geometry(), frameBefore);
  EXPECT_TRUE(form->verticalScrollBar()->isVisible());
  EXPECT_TRUE(form->gridArea()->isEnabled());
  EXPECT_EQ(ctx.editor.DrawColour, kDefaultDrawColour);
  EXPECT_EQ(ctx.editor.LinkBackColour, kLinkBack);
  const auto* header = form->findChild<QLabel*>(QStringLiteral("lblPLCModel"));
  // Passes when the window has no such label as well as when it has a hidden one.
  EXPECT_FALSE(header && header->isVisible());
  EXPECT_TRUE(w->action(CommandId::mnuFileNew)->isEnabled());
  EXPECT_TRUE(w->toolButton(ButtonId::Print)->isEnabled());
  EXPECT_FALSE(ctx.editor.PrintingPages);
  test::Shot(*w, QStringLiteral("detail-print-after"));
}

// How the page picture (window pixels) lies on the paper (points): it fills
// the paper inside its quarter-inch margins, 200 twips down.
struct PaperMap {
  double x0 = 0, y0 = 0, sx = 1, sy = 1;  // points
  explicit PaperMap(const PdfInfo& info) {
    constexpr double kMarginPt = 18;
    const QSize size = DetailPageSize();
    // A point is 20 twips, the unit the fitting works in. A side of 792 points, for example,
    // leaves (792 - 36) * 20 = 15120 twips between the margins. The same function the print is
    // tested with does the fitting, so the map follows its rules.
    const PictureFit fit = FitPictureToPage(size.width(), size.height(), (info.widthPt - 2 * kMarginPt) * 20,
                                            (info.heightPt - 2 * kMarginPt) * 20);
    x0 = kMarginPt + fit.x / 20;
    y0 = kMarginPt + fit.y / 20;
    // The scale is in points per window pixel, one value for each direction.
    sx = fit.width / 20 / size.width();
    sy = fit.height / 20 / size.height();
  }
  // The way back, from a position on the paper to a window pixel. It lets a word found in the PDF
  // be compared with the window's layout.
  double WindowX(double xPt) const { return (xPt - x0) / sx; }
  // The whole pixels of a page rendered at `dpi` inside a window rectangle, clear of its edges' antialiasing.
  QRect OnPaper(const QRect& r, int dpi) const {
    const double k = dpi / 72.0;
    // QRect::right() is the last pixel inside, so the true edge is right() + 1. Rounding goes
    // inwards, and one more pixel is dropped on each side, because a pixel partly covered by a
    // neighbouring line would not be blank.
    return QRect(QPoint(qCeil((x0 + r.left() * sx) * k) + 1, qCeil((y0 + r.top() * sy) * k) + 1),
                 QPoint(qFloor((x0 + (r.right() + 1) * sx) * k) - 2, qFloor((y0 + (r.bottom() + 1) * sy) * k) - 2));
  }
};

// Records every show, hide, move, resize and style change of a window and
// the widgets inside it from construction to Seen().
class WindowChanges : public QObject {
 public:
  // The filter sits on the application, so it sees the events of widgets created later too;
  // eventFilter then keeps those of this window alone.
  explicit WindowChanges(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
  ~WindowChanges() override { qApp->removeEventFilter(this); }
  QStringList Seen() const { return seen_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // Only events that change how the window looks or where things stand. Painting is left out,
    // since a repaint alone changes nothing the user would notice.
    static const QEvent::Type kinds[] = {QEvent::Show,          QEvent::Hide,          QEvent::Move,
                                         QEvent::Resize,        QEvent::StyleChange,   QEvent::PaletteChange,
                                         QEvent::FontChange,    QEvent::EnabledChange};
    // Gives null for objects that are not widgets, which are then passed over.
    auto* widget = qobject_cast<QWidget*>(o);
    if (widget && (widget == &window_ || window_.isAncestorOf(widget)) &&
        std::find(std::begin(kinds), std::end(kinds), e->type()) != std::end(kinds))
      seen_ << QStringLiteral("%1 %2").arg(widget->objectName().isEmpty() ? QLatin1String(widget->metaObject()->className())
                                                                         : widget->objectName())
                   .arg(static_cast<int>(e->type()));
    // The event goes on to its receiver; returning true would swallow it and alter the very
    // behaviour being watched.
    return false;
  }

 private:
  QWidget& window_;
  QStringList seen_;
};

// Counts the pixels in which any colour channel is below 250, so near-white left by rendering
// passes as blank. The rectangle must lie inside the image; the caller asserts this first.
int NonWhitePixels(const QImage& image, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (qRed(c) < 250 || qGreen(c) < 250 || qBlue(c) < 250) ++n;
    }
  return n;
}

// The showcase program printed whole: the pages hold the element names, coil
// comments and line comments the ladder window shows, and nothing of a
// window's controls; the editor is never scrolled.
TEST_F(DetailPrintWindowTest, ShowcasePagesShowWhatTheWindowShowsWithoutWindowControls) {
  ctx.program = testing::LadderShowcaseProgram();
  ctx.program.ProgramPath = QStringLiteral("/home/user/showcase.kw6");
  ctx.program.TitleBlock[0] = QStringLiteral("Showcase");
  // Stored as day, month, year; the footer lines expected below show it as 12/15/2026.
  ctx.program.TitleBlock[4] = QStringLiteral("15/12/2026");
  form->RefreshLadderScreen(false);
  host->detail().showPageDialog = [](print_pages_form& d) {
    d.show();
    QApplication::processEvents();
    d.okButton()->click();
  };
  // Catches a scroll that is undone again, which comparing the position before and after would
  // miss.
  QSignalSpy scrolled(form->verticalScrollBar(), &QScrollBar::valueChanged);
  const QString today = QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy"));
  // Nothing of the ladder window is shown, hidden, moved, resized or restyled while the pages print.
  QApplication::processEvents();  // the window settles from its opening first
  WindowChanges changes(*form);
  // A copy, so that each printed page can be compared with the editor as it was before the print.
  const EditorState editorBefore = ctx.editor;
  std::vector<DetailPage> printed;
  int pageNo = 0;
  host->detail().pageCaptured = [&](const QImage&) {
    // Lays out the same page once more from the same program and style, so the cells can be
    // compared with the window's after the print. The counter is raised here, which makes the page
    // numbers in the messages below count from one.
    printed.push_back(LayOutDetailPage(ctx.program, pageNo++, 2,
                                       CurrentDetailPageLook(SymbolStyle(w->ViewMode()), 1.0, 0)));
    EXPECT_EQ(ctx.editor.DrawColour, editorBefore.DrawColour) << "page " << pageNo;
    EXPECT_EQ(ctx.editor.LinkBackColour, editorBefore.LinkBackColour) << "page " << pageNo;
    EXPECT_FALSE(ctx.editor.PrintingPages) << "page " << pageNo;
    EXPECT_TRUE(form->verticalScrollBar()->isVisible()) << "page " << pageNo;
  };
  w->RunCommand(CommandId::mnuFilePrintDetail);
  // Read straight after the command, before the checks that follow could cause events of their
  // own.
  const QStringList changed = changes.Seen();
  EXPECT_TRUE(changed.isEmpty()) << changed.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(scrolled.count(), 0) << "the editor was scrolled";
  EXPECT_EQ(form->verticalScrollBar()->value(), 0);
  EXPECT_EQ(ctx.editor.TopLine, 0);

  // The first page's cells carry the names, coil functions and captions the window's cells show.
  ASSERT_EQ(printed.size(), 2u);
  for (size_t i = 0; i < printed[0].cells.size(); ++i) {
    const PageCell& c = printed[0].cells[i];
    const int n = static_cast<int>(i);
    // Turns the position in the page's single list back into an index within its kind: with 30
    // contacts, entry 35 is link 5 and entry 60 is coil 0.
    const int index = n < kScreenContacts ? n : n < 2 * kScreenContacts ? n - kScreenContacts : n - 2 * kScreenContacts;
    // The window stands at its first line and so shows the same ten lines as page 1. Page 2 has no
    // counterpart on the screen and is checked through its text alone.
    const LadderCell* shown = form->cell(c.kind, index);
    ASSERT_TRUE(shown) << c.kind << " " << index;
    const auto text = [](const CellText& t) { return t.visible ? t.text : QString(); };
    EXPECT_EQ(text(c.label), text(shown->label())) << c.kind << " " << index;
    EXPECT_EQ(c.glyph.visible, shown->glyph().visible) << c.kind << " " << index;
    // The function of a hidden symbol has no meaning, so it is compared only when the symbol is
    // drawn.
    if (c.glyph.visible) {
      EXPECT_EQ(c.glyph.function, shown->glyph().function) << c.kind << " " << index;
    }
    EXPECT_EQ(c.caption, shown->caption()) << c.kind << " " << index;
  }
  const PdfInfo info = ReadPdfInfo(pdf);
  ASSERT_EQ(info.pages, 2);
  SavePdfPages(pdf, QStringLiteral("detail-print-showcase"));

  // The spacing is single here because every line read from the PDF is simplified before the
  // comparison, which folds runs of blanks into one.
  const QString header = QStringLiteral("Model: 110-240 V AC - TervaleM1 Date: ") + today;
  const QString headings =
      QStringLiteral("Contact-1 Connection-1 Contact-2 Connection-2 Contact-3 Connection-3 Coil Comments");
  // Lines in the order they stand on the paper. A line comment begins above the element names of
  // its row, so the second half of a wrapped one lands on the names' line, as in "02 t1 C2 Q2 when
  // the delay runs out". The letter before some coil names, such as S or R, is the coil's
  // function.
  const QStringList pages[] = {
      {header, headings, QStringLiteral("Pump runs while start is held"), QStringLiteral("01 I1 i2 M3 Q1"),
       QStringLiteral("Start button Stop button Run latch Pump motor"), QStringLiteral("Alarm lamp toggles"),
       QStringLiteral("02 t1 C2 Q2 when the delay runs out"), QStringLiteral("Delay on start Box counter Alarm lamp"),
       QString::fromUtf8("Horario de trabajo: lunes a sábado"), QString::fromUtf8("03 Ø1 ø2 S Q3"),
       QStringLiteral("Working hours"), QStringLiteral("04 A1 p1 H1 R Q4"), QStringLiteral("Tank level high"),
       QStringLiteral("05 Z1 j4 M1"), QStringLiteral("06 K2 l8 S M2"), QStringLiteral("07 X1 U1 v2 R M64"),
       QStringLiteral("08 W3 m12 T16 T T1"), QStringLiteral("Delay on start"), QStringLiteral("09 I5 R T2"),
       QStringLiteral("10 I6 C C1"), QStringLiteral("Project : Showcase Version : Date : 12/15/2026"),
       QStringLiteral("Author : Approved by : Page no. : 1 of 2"), QStringLiteral("Mirvane - /home/user/showcase.kw6")},
      {header, headings, QStringLiteral("11 I7 D C1"), QStringLiteral("12 I8 R C1"), QStringLiteral("13 h1 E H1"),
       QStringLiteral("14 I3 A H2"), QStringLiteral("15 I4 X3"), QStringLiteral("16 I1 U1"),
       QStringLiteral("Start button"), QStringLiteral("17"), QStringLiteral("18"), QStringLiteral("19"),
       QStringLiteral("20"), QStringLiteral("Project : Showcase Version : Date : 12/15/2026"),
       QStringLiteral("Author : Approved by : Page no. : 2 of 2"), QStringLiteral("Mirvane - /home/user/showcase.kw6")},
  };
  // The PDF tool counts pages from one and the array from zero.
  for (int page = 1; page <= 2; ++page) {
    QStringList lines;
    for (const QString& l : PdfPageText(pdf, page).split(QLatin1Char('\n')))
      if (!l.simplified().isEmpty()) lines << l.simplified();
    EXPECT_EQ(lines, pages[page - 1]) << "page " << page << ":\n" << lines.join(QLatin1Char('\n')).toStdString();
  }

  // Where the window has its comment boxes' scroll bars and the date picker's
  // drop-down button, the paper is blank.
  constexpr int kDpi = 150;
  const QImage sheet = PdfPageImage(pdf, 1, kDpi);
  ASSERT_FALSE(sheet.isNull());
  struct Blank {
    QString part;
    QRect window;
  };
  // Window pixels. The button's place, x 773 to 789, lies within the date field's 688 to 792. Each
  // scroll bar strip, x 886 to 900, stays two pixels inside the right edge of its comment box and
  // moves down 48 pixels with each row.
  std::vector<Blank> blanks{{QStringLiteral("date picker button"), QRect(773, 565, 17, 14)}};
  // Lines 4 to 10 have no comment to reach into the scroll bar's place.
  for (int r = 3; r < kVisibleRows; ++r)
    blanks.push_back({QStringLiteral("comment scroll bar %1").arg(r + 1), QRect(886, 69 + 48 * r, 15, 45)});
  // The marks are drawn on a copy; the blank check reads the unmarked sheet.
  QImage marked = sheet.convertToFormat(QImage::Format_RGB32);
  QPainter marker(&marked);
  marker.setPen(Qt::red);
  for (const Blank& b : blanks) {
    const QRect onPaper = PaperMap(info).OnPaper(b.window, kDpi);
    // Guards the pixel reads that follow, and would also reveal a wrong paper map.
    ASSERT_TRUE(sheet.rect().contains(onPaper)) << b.part.toStdString();
    EXPECT_EQ(NonWhitePixels(sheet, onPaper), 0) << b.part.toStdString();
    // The outline falls just outside the checked area, so the saved picture shows all of what was
    // examined.
    marker.drawRect(onPaper.adjusted(-1, -1, 0, 0));
  }
  marker.end();
  if (!test::ShotDir().isEmpty()) marked.save(test::ShotDir() + QStringLiteral("/detail-print-blank-parts.png"));
}

// The symbol style ticked in the View menu is the print's: element names sit
// in the rung's gap in the device family's style, at the cell's top left in
// the other two.
TEST_F(DetailPrintWindowTest, PagesTakeTheTickedSymbolStyle) {
  LoadProgramOf23Lines();
  host->detail().showPageDialog = [](print_pages_form& d) {
    // Called directly in place of showing the dialog; the three pages expected below show that the
    // boxes are ticked by then.
    d.Form_Activate();
    d.okButton()->click();
  };
  // The first contact cell starts at x 30. A name in the rung's gap starts some 30 to 50 pixels
  // into it, one at the top left within 8. The ranges leave room for different fonts.
  const struct {
    int style;
    double left, right;  // where "I1" may start, window pixels
  } styles[] = {{0, 60, 80}, {1, 33, 38}, {2, 33, 38}};
  for (const auto& s : styles) {
    // Without this, a print that wrote nothing would be judged by the file of the style before.
    QFile::remove(pdf);
    w->RunCommand(ViewEditModeItem(s.style));
    ASSERT_EQ(w->ViewMode(), s.style);
    w->RunCommand(CommandId::mnuFilePrintDetail);
    const PdfInfo info = ReadPdfInfo(pdf);
    ASSERT_EQ(info.pages, 3) << s.style;
    const std::optional<QRectF> word = PdfWordBox(pdf, 1, QStringLiteral("I1"));
    ASSERT_TRUE(word) << s.style;
    // Only the horizontal place is needed to tell the styles apart, so the word's left edge is
    // taken back to window pixels.
    const double left = PaperMap(info).WindowX(word->left());
    EXPECT_GE(left, s.left) << s.style;
    EXPECT_LE(left, s.right) << s.style;
  }
  EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(DetailPrintWindowTest, CancelledPageDialogPrintsNothingAndRestores) {
  LoadProgramOf23Lines();
  // Scrolled away from the top, so that a cancelled print which moved the editor would be noticed.
  form->SetTopLine(12);
  host->detail().showPageDialog = [](print_pages_form& d) {
    d.show();
    QApplication::processEvents();
    d.cancelButton()->click();
  };
  w->RunCommand(CommandId::mnuFilePrintDetail);
  // No file at all, not merely an empty one.
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_EQ(form->verticalScrollBar()->value(), 12);
  EXPECT_TRUE(w->toolboxSubWindow()->isVisible());
  EXPECT_TRUE(w->errorListSubWindow()->isVisible());

  // OK with no box ticked prints nothing either.
  host->detail().showPageDialog = [](print_pages_form& d) {
    d.show();
    QApplication::processEvents();
    // Clears the three ticked boxes, after which there is nothing left to clear and the button
    // disables itself. OK can still be clicked, and the print must cope with an empty choice.
    d.deselectAllButton()->click();
    EXPECT_FALSE(d.deselectAllButton()->isEnabled());
    d.okButton()->click();
  };
  w->RunCommand(CommandId::mnuFilePrintDetail);
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_EQ(form->verticalScrollBar()->value(), 12);
}

TEST_F(DetailPrintWindowTest, EmptyProgramSaysNothingToPrintWithoutAPrinterDialog) {
  // Replaces the fixture's PDF printer, so the test can tell whether the set-up dialog was
  // reached.
  CountingPrinters counting;
  SetAppPrinters(&counting);
  w->RunCommand(CommandId::mnuFilePrintDetail);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Nothing to Print! "));
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
  // An empty program is noticed before the printer set-up, so the user is not asked to choose a
  // printer for nothing.
  EXPECT_EQ(counting.dialogs, 0);

  // A cancelled set-up: no message, nothing changed.
  prompts.clear();
  LoadProgramOf23Lines();
  // Goes through the toolbar's drop-down, whereas the empty program above was printed through the
  // menu command. The set-up is reached once, and its cancelling stays silent.
  w->toolbarMain_ButtonMenuClick(PrintEntryId::ProgramInDetail);
  EXPECT_EQ(counting.dialogs, 1);
  EXPECT_TRUE(prompts.shown().empty());
  EXPECT_TRUE(w->toolboxSubWindow()->isVisible());
  EXPECT_TRUE(w->action(CommandId::mnuFileNew)->isEnabled());
}

TEST_F(DetailPrintWindowTest, TheOtherPrintsRunFromTheMenuAndTheDropDown) {
  LoadProgramOf23Lines();
  // Points the program at the source tree's data folder while these prints run. The override is
  // global and has to be cleared at the end of the test.
  SetApplicationFolderOverride(QStringLiteral(MIRVANE_TEST_DATA_DIR "/../../data"));
  const struct {
    CommandId menuItem;
    PrintEntryId entryKey;
    const char* expected;
    int pages;
  } prints[] = {{CommandId::mnuFilePrintShort, PrintEntryId::ProgramInShort, "Pump station", 1},
                {CommandId::mnuPrintParameters, PrintEntryId::Parameters, "Timer Block Parameters", 1},
                {CommandId::mnuPrintComments, PrintEntryId::Comments, "Second page starts here", 1}};
  for (const auto& p : prints) {
    for (bool fromMenu : {true, false}) {
      // Both routes write to the same path, so the menu's file must be gone before the drop-down
      // is judged.
      QFile::remove(pdf);
      if (fromMenu)
        w->action(p.menuItem)->trigger();
      else
        w->toolbarMain_ButtonMenuClick(p.entryKey);
      EXPECT_TRUE(prompts.shown().empty()) << p.menuItem << prompts.texts().join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(ReadPdfInfo(pdf).pages, p.pages) << p.menuItem;
      EXPECT_TRUE(PdfText(pdf).contains(QLatin1String(p.expected))) << p.menuItem;
      if (fromMenu) SavePdfPages(pdf, CommandName(p.menuItem));
    }
  }
  EXPECT_TRUE(w->action(CommandId::mnuFileNew)->isEnabled());
  SetApplicationFolderOverride(QString());
}

// The drop-down tells its items apart by their keys, so each starts its
// print whatever language their captions are in.
TEST(PrintDropDown, EveryItemStartsItsPrintInAllFourLanguages) {
  // Builds its own windows without the fixture, so the settings file and the application data
  // folder are redirected here to keep the user's own untouched.
  QTemporaryDir dir;
  SetRegistryFileOverride(dir.filePath("registry.ini"));
  SetAppDataFolderOverride(dir.filePath("appdata"));
  test::ScopedScriptedPrompts prompts;
  for (int offset : {0, 900, 1800, 2700}) {
    AppContext ctx;
    // The language is set before the window is loaded, so that its captions come out in that
    // language.
    ctx.settings.LanguageOffset = offset;
    frmMain w(ctx);
    w.Load();
    QStringList started;
    for (PrintEntryId key : {PrintEntryId::ProgramInShort, PrintEntryId::ProgramInDetail, PrintEntryId::Parameters,
                             PrintEntryId::Comments})
      w.SetPrintHandler(key, [&started, key] { started << PrintEntryName(key); });
    QMenu* drop = w.toolButton(ButtonId::Print)->menu();
    ASSERT_TRUE(drop);
    QStringList captions;
    for (QAction* a : drop->actions()) {
      captions << a->text();
      // Triggers the items in menu order. The expected list therefore proves that each starts its
      // own print, once, whatever its caption says.
      a->trigger();
    }
    EXPECT_EQ(started, (QStringList{QStringLiteral("Program In Short"), QStringLiteral("Program In Detail"),
                                    QStringLiteral("Parameters"), QStringLiteral("Comments")}))
        << offset << ": " << captions.join(QLatin1Char('|')).toStdString();
  }
  SetRegistryFileOverride(QString());
  SetAppDataFolderOverride(QString());
}

// Every print to a PDF file on a disk with no room for it: one message
// with the file and the cause, and no part of the PDF left behind; a file
// already at the target stays as it was. The detailed print has 23 pages,
// and the disk fills up on the first or part way through.
TEST_F(DetailPrintWindowTest, APrintToAFullDiskSaysSoOnceAndLeavesNoFile) {
  SetApplicationFolderOverride(QStringLiteral(MIRVANE_TEST_DATA_DIR "/../../data"));
  {
    ProgramBuilder b;
    for (int line = 0; line <= 220; line += 10) b.line(line).contact(I(1 + line % 8)).coil(Q(1 + line % 4));
    ProgramData p = b.build();
    p.ProgramPath = QStringLiteral("/home/user/programs/long.kw6");
    p.ProgramTitle = QStringLiteral("long.kw6");
    p.LineComments[11] = QStringLiteral("Second page starts here");
    ctx.document.Replace([&](ProgramData& program) { program = p; });
    form->RefreshLadderScreen(false);
  }
  // Counted separately: how many pages were asked for and how many were drawn before the print
  // gave up.
  int ticked = 0, drawn = 0;
  host->detail().showPageDialog = [&ticked](print_pages_form& d) {
    d.show();
    QApplication::processEvents();
    for (int i = 0; i < kDetailMaxPages; ++i) ticked += d.box(i)->isChecked();
    d.okButton()->click();
  };
  host->detail().pageCaptured = [&drawn](const QImage&) { ++drawn; };
  const QByteArray old = "%PDF-1.4 the print of last week\n";
  // 32 KB lets the detailed print get through several pages before the disk is full; 4096 bytes
  // run out almost at once. Each print is tried, some with an old file in the way and some on an
  // empty disk.
  const struct {
    CommandId print;
    bool oldFile;
    long room;  // bytes on the disk (one page of memory: the old file fills it)
    bool partWay;
  } cases[] = {{CommandId::mnuFilePrintDetail, false, 32 * 1024, true},
               {CommandId::mnuFilePrintDetail, true, 4096, false},
               {CommandId::mnuFilePrintShort, false, 4096, false},
               {CommandId::mnuPrintParameters, true, 4096, false},
               {CommandId::mnuPrintComments, false, 4096, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE((CommandName(c.print) + QLatin1String(c.oldFile ? " over an old file" : "")).toStdString());
    test::SmallFilesystem disk(c.room);
    // The test cannot work where neither way of limiting the space is available, so it is skipped,
    // not failed.
    if (!disk.active()) GTEST_SKIP() << "neither a small file system nor a file-size limit here";
    prompts.clear();
    ticked = drawn = 0;
    pdf = disk.filePath(QStringLiteral("long.pdf"));
    // From here on the prints go to the small disk instead of the fixture's folder.
    printers.forcedPdf = pdf;
    if (c.oldFile) {
      // The file is closed at the end of this block, so its bytes are written before the print
      // opens the same path.
      QFile f(pdf);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_EQ(f.write(old), old.size());
    }
    w->action(c.print)->trigger();
    // Comparing the whole list checks that there is exactly one message, along with its icon,
    // button and title.
    EXPECT_EQ(prompts.shown(), (std::vector<test::ShownPrompt>{{PrintFileFailureText(pdf, disk.cause()),
                                                                PromptIcon::Critical, PromptButtons::Ok,
                                                                kProductTitle}}));
    // The sentence is also spelt out here, so a change in the wording made by PrintFileFailureText
    // does not pass unnoticed.
    EXPECT_EQ(prompts.texts().value(0), QStringLiteral("The file ") + pdf + QStringLiteral(" could not be written: ") +
                                            disk.cause());
    // The whole folder is listed, so a temporary file left beside the target would fail the test
    // as well.
    EXPECT_EQ(disk.entries(), c.oldFile ? QStringList{QStringLiteral("long.pdf")} : QStringList());
    if (c.oldFile) {
      QFile f(pdf);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), old);
    }
    if (c.print == CommandId::mnuFilePrintDetail) {
      EXPECT_EQ(ticked, 23);
      // In the part-way case some pages must have been drawn, but not all 23, so the failure is
      // met in the middle and ends the print. In the other case the disk has no room from the
      // start, and at most two pages may be drawn before the print stops.
      if (c.partWay) EXPECT_TRUE(drawn > 2 && drawn < 23) << drawn << " pages drawn";
      else EXPECT_LE(drawn, 2) << "the print stops at the failure";
    }
  }
  SetApplicationFolderOverride(QString());
}

}  // namespace
}  // namespace mirvane
