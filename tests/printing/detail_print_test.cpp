// The detailed print's rules without windows: pages of ten lines, the page
// dialog's texts and buttons, the header and page texts, fitting a captured
// picture onto the paper, and the printer set-up sequence every print starts with.

#include "platform/TimingProfile.h"
#include "printing/DetailPrint.h"
#include "printing/PrinterSetup.h"
#include "printing/RecordingSurface.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace mirvane {
namespace {

// The last used line is rounded up to whole tens: 240 still ends page 24, while 241 opens page 25.
// An empty program has no pages at all.
TEST(DetailPageCount, IsTheLastUsedLineInPagesOfTen) {
  const struct {
    int lines, pages;
  } cases[] = {{0, 0}, {1, 1}, {10, 1}, {11, 2}, {23, 3}, {240, 24}, {241, 25}, {250, 25}};
  for (const auto& c : cases) EXPECT_EQ(DetailPageCount(c.lines), c.pages) << c.lines;
}

TEST(DetailPageTexts, BoxCaptionsHeaderAndPageBox) {
  EXPECT_EQ(DetailPageBoxCaption(0), QStringLiteral("Page -1  (Lines 1 to 10)"));
  EXPECT_EQ(DetailPageBoxCaption(4), QStringLiteral("Page -5 (Lines 41 to 50)"));
  EXPECT_EQ(DetailPageBoxCaption(24), QStringLiteral("Page -25  (Lines 241 to 250)"));
  EXPECT_EQ(DetailHeaderText(QStringLiteral("T-12 R"), QDate(2026, 12, 15)),
            QStringLiteral("Model: T-12 R          Date: 12-15-2026    "));
  EXPECT_EQ(DetailHeaderText(QString(), QDate(2027, 3, 4)), QStringLiteral("Model:           Date: 03-04-2027    "));
  EXPECT_EQ(DetailPageText(2, 7), QStringLiteral("3 of 7"));
}

TEST(DetailPageDialog, SelectButtonsFollowTheTicks) {
  // Only the first three boxes are enabled; the others are neither enabled nor ticked. In the
  // results the first value is for the button that ticks all, the second for the one that clears
  // all. Unticked boxes that are disabled do not keep the first button enabled.
  PageBoxes enabled{}, ticked{};
  for (int i = 0; i < 3; ++i) enabled[i] = ticked[i] = true;
  EXPECT_EQ(SelectButtonsFor(enabled, ticked), (SelectButtonsState{false, true})) << "all pages ticked";
  ticked[0] = false;
  EXPECT_EQ(SelectButtonsFor(enabled, ticked), (SelectButtonsState{true, true}));
  ticked[1] = ticked[2] = false;
  EXPECT_EQ(SelectButtonsFor(enabled, ticked), (SelectButtonsState{true, false})) << "nothing ticked";
  PageBoxes none{};
  EXPECT_EQ(SelectButtonsFor(none, none), (SelectButtonsState{false, false}));
}

TEST(PictureFit, WidePicturesFillTheWidthTallOnesTheHeightBelowTheOffset) {
  // A landscape page of 10 x 7 inches.
  const double W = 14400, H = 10080;
  // The sizes are twips, 1440 to the inch. The picture's ratio of 2 is above 14400 / (10080 -
  // 200), about 1.46, so the width decides; the height becomes 7200 and ends at 7400, well inside
  // the page.
  const PictureFit wide = FitPictureToPage(1000, 500, W, H);
  EXPECT_EQ(wide.orientation, PrintOrientation::Landscape);
  EXPECT_DOUBLE_EQ(wide.x, 0);
  EXPECT_DOUBLE_EQ(wide.y, 200);
  EXPECT_DOUBLE_EQ(wide.width, W);
  EXPECT_DOUBLE_EQ(wide.height, W / 2);

  // Taller than the page's shape: it fills the height left under the offset,
  // so its bottom edge is the bottom of the printable area.
  const PictureFit tall = FitPictureToPage(700, 600, W, H);
  EXPECT_EQ(tall.orientation, PrintOrientation::Landscape);
  EXPECT_DOUBLE_EQ(tall.height, H - 200);
  EXPECT_DOUBLE_EQ(tall.y + tall.height, H);
  // The ratio 700 / 600 is below 1.46, so the height decides: 9880 high gives about 11527 wide,
  // which leaves paper free on one side.
  EXPECT_DOUBLE_EQ(tall.width, (H - 200) * 700 / 600);

  // A ratio equal to the page's (below the offset) takes the width branch.
  const PictureFit same = FitPictureToPage(W, H - 200, W, H);
  EXPECT_DOUBLE_EQ(same.width, W);
  EXPECT_DOUBLE_EQ(same.height, H - 200);

  EXPECT_EQ(PictureOrientation(500, 500), PrintOrientation::Portrait) << "square";
  EXPECT_EQ(PictureOrientation(499, 500), PrintOrientation::Portrait);
  // Only a picture strictly wider than high is landscape; a square one is portrait.
  EXPECT_EQ(PictureOrientation(501, 500), PrintOrientation::Landscape);
  // A picture without size must give a width of zero rather than the NaN that dividing zero by
  // zero would produce.
  const PictureFit empty = FitPictureToPage(0, 0, W, H);
  EXPECT_DOUBLE_EQ(empty.width, 0);
}

// A printer whose answers are set through its public fields and which records how far a set-up
// got. The opened orientation stays empty until a document is asked for, so a test can tell "not
// reached" from any orientation.
class FakePrinters : public PrinterAccess {
 public:
  int count = 1;
  Outcome outcome = Outcome::Accepted;
  QString error = QStringLiteral("The printer is jammed.");
  bool openFails = false;
  int dialogs = 0;
  std::optional<PrintOrientation> opened;

  int PrinterCount() const override { return count; }
  Outcome ShowSetupDialog(PrintOrientation, QString* e) override {
    ++dialogs;
    if (outcome == Outcome::Failed) *e = error;
    return outcome;
  }
  std::unique_ptr<PrintSurface> OpenDocument(PrintOrientation o, QString* e) override {
    // Recorded before the failure is decided, so it shows that opening was tried even when it
    // fails.
    opened = o;
    if (openFails) {
      *e = error;
      return nullptr;
    }
    return std::make_unique<RecordingSurface>();
  }
};

// Walks through the set-up in its own order: is there a printer, what did the dialog answer, does
// the document open. One fake serves all the stages, so each changes just the field it needs, and
// the prompts are cleared where an earlier message would be counted again.
TEST(SetupPrinter, NoPrinterCancelFailureAndSuccess) {
  test::ScopedScriptedPrompts prompts;
  FakePrinters printers;

  printers.count = 0;
  EXPECT_EQ(SetupPrinter(printers, prompts, 0, PrintOrientation::Landscape), nullptr);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("No printer is available for printing. Add one from Control Panel."));
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
  EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("Mirvane"));
  EXPECT_EQ(printers.dialogs, 0) << "no set-up dialog without a printer";

  prompts.clear();
  printers.count = 2;
  printers.outcome = PrinterAccess::Outcome::Cancelled;
  EXPECT_EQ(SetupPrinter(printers, prompts, 0, PrintOrientation::Landscape), nullptr);
  EXPECT_TRUE(prompts.shown().empty()) << "a cancelled set-up is silent";
  EXPECT_FALSE(printers.opened);

  printers.outcome = PrinterAccess::Outcome::Failed;
  EXPECT_EQ(SetupPrinter(printers, prompts, 0, PrintOrientation::Landscape), nullptr);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, printers.error);
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);

  prompts.clear();
  printers.outcome = PrinterAccess::Outcome::Accepted;
  EXPECT_NE(SetupPrinter(printers, prompts, 0, PrintOrientation::Portrait), nullptr);
  EXPECT_EQ(printers.opened, PrintOrientation::Portrait) << "the print's orientation, whatever the dialog chose";
  EXPECT_TRUE(prompts.shown().empty());

  // The dialog still accepts here, so the one message comes from opening the document.
  printers.openFails = true;
  EXPECT_EQ(SetupPrinter(printers, prompts, 0, PrintOrientation::Portrait), nullptr);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
}

TEST(PrintTiming, DefaultPausesAreThePrintsOwn) {
  // These values hold only while no other profile has been put in place with SetTiming.
  const TimingProfile& t = Timing();
  EXPECT_EQ(t.PrintLayoutPauseMs, 500);
  EXPECT_EQ(t.PrintCapturePauseMs, 5);
}

TEST(RecordingSurface, APageBreakBeforeTheEndAddsNoPage) {
  RecordingSurface s;
  EXPECT_EQ(s.PageCount(), 0);
  s.PrintText(QStringLiteral("a"));
  s.NewPage();
  // A break alone does not start a page; the next text does. So "b" opens page 2, and the two
  // breaks after it leave the count at two.
  EXPECT_EQ(s.PageCount(), 1);
  s.PrintText(QStringLiteral("b"));
  s.NewPage();
  s.NewPage();
  s.EndDoc();
  EXPECT_EQ(s.PageCount(), 2);
  EXPECT_EQ(s.Texts(1), QStringList{QStringLiteral("b")});
}

}  // namespace
}  // namespace mirvane
